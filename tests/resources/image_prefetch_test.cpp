#include "resources/image_prefetch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "resources/resource_test_util.h"
#include "support/recording_store.h"

namespace vellumo {
namespace {

using testing::SolidImage;

// Pictures of different widths, so a result shows which source it came from; every fifth
// one damaged.
std::vector<SharedBytes> Pictures(std::uint32_t count) {
    std::vector<SharedBytes> pictures;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (i % 5 == 3)
            pictures.push_back({'B', 'M', 0, 1, 2});
        else
            pictures.push_back(SolidImage(i + 1, 2, 0xFF000000u | i));
    }
    return pictures;
}

TEST(ImagePrefetchTest, ResultsComeInTheOrderOfTheSourcesWithAnyNumberOfWorkers) {
    const auto pictures = Pictures(23);
    for (unsigned workers : {0u, 1u, 3u, 8u}) {
        SCOPED_TRACE("workers " + std::to_string(workers));
        ImagePrefetch prefetch(pictures, workers);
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
    ImagePrefetch prefetch(pictures, 3);
    EXPECT_EQ(prefetch.Take(10).image->width, 11u);
    EXPECT_EQ(prefetch.Take(11).image->width, 12u);
    // Going back is refused rather than waited for.
    const ImagePrefetch::Result back = prefetch.Take(2);
    EXPECT_FALSE(back.image);
    EXPECT_NE(back.error, "");
    EXPECT_FALSE(prefetch.Take(40).image);
    // Leaving now, with workers still decoding ahead, joins them.
}

TEST(ImagePrefetchTest, PicturesInAStoreLetTheirPagesGoOnceEachWhenDecoded) {
    // Three pictures laid end to end in one store, the middle one damaged, and one of their
    // own: only the store's are let go, whether a worker or the taker decodes them.
    std::vector<std::vector<std::uint8_t>> parts = {
        SolidImage(3, 2, 0xFF102030u), {'B', 'M', 0, 1, 2}, SolidImage(5, 2, 0xFF405060u)};
    std::vector<std::uint8_t> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    for (unsigned workers : {0u, 2u}) {
        SCOPED_TRACE("workers " + std::to_string(workers));
        auto store = std::make_shared<testing::RecordingStore>(all);
        std::vector<SharedBytes> sources;
        std::size_t at = 0;
        for (const auto& part : parts) {
            sources.emplace_back(store->Bytes().subspan(at, part.size()), store);
            at += part.size();
        }
        sources.push_back(SolidImage(7, 2, 0xFF708090u));
        ImagePrefetch prefetch(sources, workers, ImagePrefetch::Start::Always);
        std::vector<std::uint32_t> widths;
        for (std::size_t i = 0; i < sources.size(); ++i) {
            const ImagePrefetch::Result result = prefetch.Take(i);
            widths.push_back(result.image ? result.image->width : 0);
        }
        EXPECT_EQ(widths, (std::vector<std::uint32_t>{3, 0, 5, 7}));
        for (std::size_t i = 0; i < parts.size(); ++i)
            EXPECT_EQ(store->Releases(sources[i]), 1u) << i;
        EXPECT_EQ(store->AllReleases(), parts.size());
    }
}

}  // namespace
}  // namespace vellumo
