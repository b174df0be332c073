// The computing core: first contour, levels, label, plot-request check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mastelvoran/contours.h"

namespace mastelvoran {
namespace {

TEST(FirstContour, OneThirdOfTheMaximumToOneDecimalIn4ByteArithmetic) {
    struct row {
        float max_value, expected;
    };
    const row rows[] = {
        {2.0f, 0.7f},   // 6.6666... rounds to 7
        {1.5f, 0.5f},   // t = 5.0000001 is 5.0 as a 4-byte real
        {0.14f, 0.0f},  // 0.4666... rounds to 0
        {1.05f, 0.4f},  // t = 3.5 rounds away from zero to 4
        {-1.05f, -0.4f},
        {300.0f, 100.0f},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.max_value);
        // The expected values are float literals and the check is exact, so the result must be the
        // same 4-byte value, not merely close; for 2.0 a third is 0.666..., ten times that rounds
        // to 7, giving 0.7f.
        EXPECT_EQ(initial_first_contour(r.max_value), r.expected);
    }
}

// From 0.5 to a maximum of 2.5 in 10 steps the spacing is (2.5 - 0.5) / 10 = 0.2, so the last
// level is 2.3 and none reaches the maximum; each level must equal its literal exactly.
TEST(ContourLevels, EqualStepsFromTheFirstContourBelowTheMaximum) {
    std::vector<float> levels(10);
    compute_contour_levels(0.5f, 2.5f, 10, levels.data());
    const std::vector<float> expected{0.5f, 0.7f, 0.9f, 1.1f, 1.3f, 1.5f, 1.7f, 1.9f, 2.1f, 2.3f};
    EXPECT_EQ(levels, expected);
}

TEST(ContourLevels, EdgeCounts) {
    float one[2] = {-1.0f, -1.0f};
    // A count of 1 must fill only the first slot; the second slot holds a sentinel to catch a
    // write past the end.
    compute_contour_levels(0.5f, 2.5f, 1, one);
    EXPECT_EQ(one[0], 0.5f);
    EXPECT_EQ(one[1], -1.0f) << "wrote past a one-level list";

    float untouched[1] = {-7.0f};
    // Zero and negative counts must write nothing at all.
    compute_contour_levels(0.5f, 2.5f, 0, untouched);
    compute_contour_levels(0.5f, 2.5f, -999, untouched);
    EXPECT_EQ(untouched[0], -7.0f);

    // First contour at the maximum: every level equal (the kit draws none).
    std::vector<float> flat(3);
    // With the first contour equal to the maximum the spacing is zero, so all three levels are
    // 2.0.
    compute_contour_levels(2.0f, 2.0f, 3, flat.data());
    EXPECT_EQ(flat, (std::vector<float>{2.0f, 2.0f, 2.0f}));
}

// Every expected label is 80 characters: the path with its trailing blanks dropped, cut or padded
// to 68 columns, one blank, "Section=" and the section in 3 columns, with *** once it needs four
// digits.
TEST(SectionLabel, PathCutOrPaddedTo68ColumnsThenSectionIn3) {
    struct row {
        std::string file_name;
        int section;
        std::string expected;
    };
    // 100 characters, so only its first 68 survive; the fourth row instead pads 243 trailing
    // blanks out to a 256-wide name and expects them dropped.
    const std::string long_path = "/" + std::string(99, 'x');
    const row rows[] = {
        {"/tmp/abcd.dat", 3, "/tmp/abcd.dat" + std::string(56, ' ') + "Section=  3"},
        {"/data/volume0001.dat", 5, "/data/volume0001.dat" + std::string(49, ' ') + "Section=  5"},
        {"/tmp/abcd.dat", 1000, "/tmp/abcd.dat" + std::string(56, ' ') + "Section=***"},
        {"/tmp/abcd.dat" + std::string(243, ' '), 999, "/tmp/abcd.dat" + std::string(56, ' ') + "Section=999"},
        {long_path, 12, long_path.substr(0, 68) + " Section= 12"},
        {std::string(256, ' '), 1, std::string(69, ' ') + "Section=  1"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.file_name + " / " + std::to_string(r.section));
        const std::string label = section_label(r.file_name, r.section);
        EXPECT_EQ(label.size(), section_label_width);
        EXPECT_EQ(label, r.expected);
    }
}

// An empty message means accepted; otherwise the message must start with the name of the refused
// field. The last argument is the slice count, 64, so sections run from 1 to 64 and steps from 1
// to 256.
TEST(PlotRequest, RefusesSectionsOutsideTheVolumeAndStepsTheKitCannotDraw) {
    struct row {
        int first, last, steps;
        std::string starts_with;  // empty: accepted
    };
    const row rows[] = {
        {1, 64, 10, ""},
        {64, 64, 1, ""},
        {5, 3, 10, ""},  // first > last: an empty browser, no voxel read
        {1, 64, 256, ""},
        {0, 64, 10, "First section"},
        {-999, 64, 10, "First section"},
        {65, 64, 10, "First section"},
        {1, 65, 10, "Last section"},
        {1, -999, 10, "Last section"},
        {1, 64, 0, "Contour steps"},
        {1, 64, -999, "Contour steps"},
        {1, 64, 257, "Contour steps"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::to_string(r.first) + " " + std::to_string(r.last) + " " + std::to_string(r.steps));
        const std::string message = check_plot_request(r.first, r.last, r.steps, 64);
        if (r.starts_with.empty())
            EXPECT_EQ(message, "");
        else
            EXPECT_EQ(message.rfind(r.starts_with, 0), 0u) << message;
    }
    // With no slices even section 1 is outside the volume, and the first section is the one
    // reported.
    EXPECT_EQ(check_plot_request(1, 1, 10, 0).rfind("First section", 0), 0u) << "no volume loaded";
}

}  // namespace
}  // namespace mastelvoran
