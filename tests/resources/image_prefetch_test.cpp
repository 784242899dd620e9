#include "resources/image_prefetch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "resources/resource_test_util.h"

namespace vellumo {
namespace {

using testing::SolidImage;

// Pictures of different widths, so a result shows which source it came from; every fifth
// one damaged.
std::vector<std::vector<std::uint8_t>> Pictures(std::uint32_t count) {
    std::vector<std::vector<std::uint8_t>> pictures;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (i % 5 == 3)
            pictures.push_back({'B', 'M', 0, 1, 2});
        else
            pictures.push_back(SolidImage(i + 1, 2, 0xFF000000u | i));
    }
    return pictures;
}

std::vector<std::span<const std::uint8_t>> Spans(const std::vector<std::vector<std::uint8_t>>& v) {
    return {v.begin(), v.end()};
}

TEST(ImagePrefetchTest, ResultsComeInTheOrderOfTheSourcesWithAnyNumberOfWorkers) {
    const auto pictures = Pictures(23);
    for (unsigned workers : {0u, 1u, 3u, 8u}) {
        SCOPED_TRACE("workers " + std::to_string(workers));
        ImagePrefetch prefetch(Spans(pictures), workers);
        ASSERT_EQ(prefetch.Size(), pictures.size());
        for (std::uint32_t i = 0; i < pictures.size(); ++i) {
            ImagePrefetch::Result result = prefetch.Take(i);
            if (i % 5 == 3) {
                EXPECT_FALSE(result.image);
                EXPECT_NE(result.error, "");
                continue;
            }
            ASSERT_TRUE(result.image) << i << ": " << result.error;
            EXPECT_EQ(result.image->width, i + 1);
            EXPECT_EQ(result.image->texels.at(0), i);  // the blue byte of the colour
        }
    }
}

TEST(ImagePrefetchTest, SkippedAndUntakenPicturesDoNotHoldUpTheLoad) {
    const auto pictures = Pictures(40);
    ImagePrefetch prefetch(Spans(pictures), 3);
    EXPECT_EQ(prefetch.Take(10).image->width, 11u);
    EXPECT_EQ(prefetch.Take(11).image->width, 12u);
    // Going back is refused rather than waited for.
    const ImagePrefetch::Result back = prefetch.Take(2);
    EXPECT_FALSE(back.image);
    EXPECT_NE(back.error, "");
    EXPECT_FALSE(prefetch.Take(40).image);
    // Leaving now, with workers still decoding ahead, joins them.
}

}  // namespace
}  // namespace vellumo
