/*
 * Checks the text StateWriter produces: a brace-delimited object indented two spaces per level,
 * with commas only between members, empty objects as {}, and number arrays on a single line.
 * Finish closes any objects still open, NaN and infinity become quoted strings, and strings have
 * quotes and newlines escaped.
 */
#include "scene/state_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace vellumo {
namespace {

TEST(StateWriter, NestsObjectsWithCommasBetweenMembersOnly) {
    StateWriter out;
    out.Number("time", 2.5);
    out.BeginObject("water");
    out.Integer("width", 3);
    // Whole floats print without a fraction: -1.0f becomes -1 and 0.0f becomes 0, while 2.5 keeps
    // its fraction.
    const std::vector<float> heights = {0.5f, -1.0f, 0.0f};
    out.Numbers("heights", heights);
    out.BeginObject("empty");
    out.EndObject();
    out.EndObject();
    out.Bool("raining", false);
    EXPECT_EQ(out.Finish(),
              "{\n"
              "  \"time\": 2.5,\n"
              "  \"water\": {\n"
              "    \"width\": 3,\n"
              "    \"heights\": [0.5, -1, 0],\n"
              "    \"empty\": {}\n"
              "  },\n"
              "  \"raining\": false\n"
              "}\n");
}

TEST(StateWriter, ClosesWhatIsOpenAndKeepsBrokenNumbersReadable) {
    StateWriter out;
    // "cells" is never ended, so Finish must close it and the root.
    out.BeginObject("cells");
    const std::vector<std::int32_t> glyphs = {7, -1};
    out.Integers("glyphs", glyphs);
    const std::vector<float> odd = {std::nanf(""), std::numeric_limits<float>::infinity()};
    out.Numbers("odd", odd);
    out.String("name", "a \"quoted\"\nname");
    EXPECT_EQ(out.Finish(),
              "{\n"
              "  \"cells\": {\n"
              "    \"glyphs\": [7, -1],\n"
              "    \"odd\": [\"NaN\", \"Infinity\"],\n"
              "    \"name\": \"a \\\"quoted\\\"\\nname\"\n"
              "  }\n"
              "}\n");
}

TEST(StateWriter, AnEmptyStateIsAnEmptyObject) {
    EXPECT_EQ(StateWriter().Finish(), "{}\n");
}

}  // namespace
}  // namespace vellumo
