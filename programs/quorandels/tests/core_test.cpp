// The numbers behind the pictures: binning, bounds, the console line, angle
// wrapping, the record-count text and the reading of both configurations.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "quorandels/alignment_document.h"
#include "quorandels/binning.h"
#include "quorandels/resource.h"
#include "test_support.h"

namespace quorandels {
namespace {

using testing::record;

// Copies the first count entries of a table so a whole prefix can be compared in one EXPECT_EQ;
// count must not exceed the table size.
std::vector<int> labels_of(const label_table& labels, int count) {
    return {labels.begin(), labels.begin() + count};
}
std::vector<float> bars_of(const bar_table& bars, int count) { return {bars.begin(), bars.begin() + count}; }

// ---------------------------------------------------------------------------
// X- and Y-shift histograms
// ---------------------------------------------------------------------------
struct shift_case {
    const char* name;
    std::vector<float> shifts;
    int half_bars;        // l
    float x1, x2;
    // Pairs of one-based bar number and expected count; bars not listed are not checked.
    std::vector<std::pair<int, float>> bars;  // bar number, count
    // The expected text of xshift_console_line: the largest shift magnitude, then l.
    const char* console;
};

TEST(ShiftHistogram, BinsAndConsoleLine) {
    // As the cases show, l is one more than the whole half-pixels in the largest magnitude (3.5
    // gives 7 + 1 = 8, 3.3 gives 6 + 1 = 7, 0 gives 1), x1 is -l/2, x2 is l/2 and bar k is centred
    // at x1 + (k - 1)/2, so -3.5, 0 and 3.5 land in bars 2, 9 and 16. A value halfway between two
    // bars goes to the higher one: 0.25 to bar 3, -0.25 to bar 2.
    const shift_case cases[] = {
        {"no records", {}, 1, -0.5f, 0.5f, {{1, 0}, {2, 0}, {3, 0}}, " 0.00000000E+00 1"},
        {"all zero", {0, 0, 0}, 1, -0.5f, 0.5f, {{1, 0}, {2, 3}, {3, 0}}, " 0.00000000E+00 1"},
        {"largest 3.5", {-3.5f, 3.5f, 0}, 8, -4, 4, {{1, 0}, {2, 1}, {9, 1}, {16, 1}, {17, 0}}, " 3.50000000 8"},
        {"largest 3.3", {-3.3f, 1}, 7, -3.5f, 3.5f, {{1, 1}, {10, 1}}, " 3.29999995 7"},
        {"half pixel edges", {0.25f, -0.25f, 0.2f}, 1, -0.5f, 0.5f, {{2, 2}, {3, 1}}, " 0.250000000 1"},
    };
    for (const shift_case& c : cases) {
        SCOPED_TRACE(c.name);
        bar_table bars;
        bars.fill(-1.0f);  // stale counts of an earlier call must not survive
        label_table labels{};
        const shift_bins b = bin_shifts(c.shifts, bars, labels);
        EXPECT_EQ(b.half_bars, c.half_bars);
        EXPECT_EQ(b.bar_total, 2 * c.half_bars + 1);
        EXPECT_FLOAT_EQ(b.x1, c.x1);
        EXPECT_FLOAT_EQ(b.x2, c.x2);
        // bar is one-based, the table zero-based.
        for (auto [bar, count] : c.bars) EXPECT_EQ(bars[bar - 1], count) << "bar " << bar;
        float total = 0;
        for (int k = 0; k < b.bar_total; ++k) total += bars[k];
        // Every shift in these cases lands in a kept bar, so the counts add up to the number of
        // shifts; with no records all three bars are 0.
        EXPECT_EQ(total, static_cast<float>(c.shifts.size()));
        EXPECT_EQ(xshift_console_line(b), c.console);
        // Every second bar from the first, the last bar unlabelled.
        ASSERT_EQ(b.label_count, c.half_bars);
        for (int k = 0; k < b.label_count; ++k) EXPECT_EQ(labels[k], 2 * k + 1);
    }
}

TEST(ShiftHistogram, HugeAndInvalidShiftsStayInsideTheTables) {
    bar_table bars{};
    label_table labels{};
    // Magnitudes of a million would need about two million bars, so the bar count stops at
    // max_bars and the label count at max_labels; the NaN is there to show it pushes no count
    // outside the tables.
    const std::vector<float> shifts{1.0e6f, -1.0e6f, 0.0f, std::numeric_limits<float>::quiet_NaN()};
    const shift_bins b = bin_shifts(shifts, bars, labels);
    EXPECT_EQ(b.bar_total, max_bars);
    EXPECT_EQ(b.label_count, max_labels);
    // x2 is the centre of the last bar kept, half a pixel per bar from x1.
    EXPECT_FLOAT_EQ(b.x2 - b.x1, 0.5f * (max_bars - 1));
    EXPECT_EQ(bars[1], 1.0f);  // -1e6 sits in bar 2; +1e6 and 0 lie beyond bar 10,000

    // l is exact wherever a 4-byte integer holds it, and the console line
    // shows it; beyond that it stops at the largest integer.
    const std::pair<float, const char*> far[] = {{999999936.0f, " 999999936. 1999999873"},
                                                 {3.0e38f, " 3.00000001E+38 2147483647"}};
    for (auto [shift, line] : far) {
        const std::vector<float> one{shift};
        EXPECT_EQ(xshift_console_line(bin_shifts(one, bars, labels)), line);
    }

    // An infinite largest magnitude puts the centre bar, and with it the shift 1.0, beyond the
    // kept bars, so every kept bar is empty and hmax, the tallest count, is 0.
    const std::vector<float> infinite{std::numeric_limits<float>::infinity(), 1.0f};
    const shift_bins i = bin_shifts(infinite, bars, labels);
    EXPECT_EQ(i.bar_total, max_bars);
    EXPECT_EQ(i.hmax, 0.0f);
}

// ---------------------------------------------------------------------------
// Total-shift, coefficient and angle histograms
// ---------------------------------------------------------------------------
TEST(TotalShiftHistogram, BarsLabelsAndStoredTotals) {
    std::vector<float> total(8);
    bar_table bars{};
    label_table labels{};

    // With no totals there is one bar and no label, both ends sit at the first bar centre 0.25,
    // and there is nothing to count.
    const histogram_bins empty = bin_total_shifts({}, {}, total, bars, labels);
    EXPECT_EQ(empty.bar_total, 1);
    EXPECT_EQ(empty.label_count, 0);
    EXPECT_FLOAT_EQ(empty.x1, 0.25f);
    EXPECT_FLOAT_EQ(empty.x2, 0.25f);  // equal ends: the kit's unit range
    EXPECT_EQ(empty.hmax, 0.0f);

    // Totals 2.4, 0.3, 0.8 and 1.2: bars 5, 1, 2 and 3.
    const std::vector<float> x{1.44f, 0.3f, 0.0f, 0.0f}, y{1.92f, 0.0f, 0.8f, 1.2f};
    // Bars are 0.5 wide with centres 0.25, 0.75, 1.25, 1.75 and 2.25; each total goes to the
    // nearest centre, so 2.4, the length of (1.44, 1.92), lands in bar 5 and 0.3, 0.8, 1.2 in bars
    // 1, 2, 3. The totals are also written into the given span in record order.
    const histogram_bins b = bin_total_shifts(x, y, total, bars, labels);
    EXPECT_FLOAT_EQ(total[0], 2.4f);
    EXPECT_EQ(b.bar_total, 5);
    EXPECT_FLOAT_EQ(b.x1, 0.25f);
    EXPECT_FLOAT_EQ(b.x2, 2.25f);
    // Labels fall on every second bar from bar 2.
    EXPECT_EQ(labels_of(labels, b.label_count), (std::vector<int>{2, 4}));
    EXPECT_EQ(bars_of(bars, 5), (std::vector<float>{1, 1, 1, 0, 1}));
    EXPECT_EQ(b.hmax, 1.0f);
}

TEST(CoefficientHistogram, TwentyBarsOverTheRange) {
    bar_table bars{};
    label_table labels{};
    const std::vector<float> cc{0.2f, 0.4f, 0.6f, 0.21f};
    // The range 0.2 to 0.6 is split into 20 steps of 0.02, step n at 0.2 + 0.02n counted in bar n:
    // 0.4 is step 10, 0.6 step 20.
    const histogram_bins b = bin_coefficients(cc, bars, labels);
    EXPECT_EQ(b.bar_total, 20);
    EXPECT_EQ(bars[10 - 1], 1.0f);  // 0.4
    EXPECT_EQ(bars[20 - 1], 1.0f);  // 0.6, the maximum
    EXPECT_EQ(bars[1 - 1], 0.0f);   // 0.21 rounds to bin 0 with the minimum
    float total = 0;
    for (int k = 0; k < 20; ++k) total += bars[k];
    EXPECT_EQ(total, 2.0f);  // the minimum and its bin belong to no bar
    // The ends lie half a step, 0.01, outside the smallest and the largest coefficient.
    EXPECT_NEAR(b.x1, 0.19f, 1e-6);
    EXPECT_NEAR(b.x2, 0.61f, 1e-6);
    // Ten labels, one on each even bar.
    EXPECT_EQ(labels_of(labels, b.label_count), (std::vector<int>{2, 4, 6, 8, 10, 12, 14, 16, 18, 20}));
}

TEST(CoefficientHistogram, NoRangeGivesTheEmptyUnitPicture) {
    // Both inputs have zero range, one by being empty and one by three equal values; the first 20
    // bars, preset to 5, must come back as 0.
    const std::vector<std::vector<float>> inputs{{}, {0.7f, 0.7f, 0.7f}};
    for (const auto& cc : inputs) {
        SCOPED_TRACE(cc.size());
        bar_table bars;
        bars.fill(5.0f);
        label_table labels{};
        const histogram_bins b = bin_coefficients(cc, bars, labels);
        EXPECT_EQ(b.hmax, 0.0f);
        EXPECT_EQ(b.x1, b.x2);
        for (int k = 0; k < 20; ++k) EXPECT_EQ(bars[k], 0.0f);
    }
}

TEST(AngleHistogram, FiveDegreeBars) {
    bar_table bars{};
    label_table labels{};
    // -40 is what the reading leaves of -400: below bar 1, dropped.
    const std::vector<float> angles{-30.0f, 0.0f, 330.0f, 2.4f, -40.0f, 700.0f};
    // Bars are 5 degrees apart, bar k centred at -30 + 5(k - 1), so -30 is bar 1, 0 and 2.4 go to
    // bar 7 and 330 is bar 73; 700 lies past bar 73 and is dropped like -40.
    const histogram_bins b = bin_angles(angles, bars, labels);
    EXPECT_EQ(b.bar_total, 73);
    EXPECT_EQ(bars[1 - 1], 1.0f);
    EXPECT_EQ(bars[7 - 1], 2.0f);  // 0 and 2.4
    EXPECT_EQ(bars[73 - 1], 1.0f);
    EXPECT_EQ(b.hmax, 2.0f);
    EXPECT_FLOAT_EQ(b.x1, -30.0f);
    EXPECT_FLOAT_EQ(b.x2, 330.0f);
    // Every tenth bar from bar 7 is labelled, that is the angles 0, 50, ..., 300.
    EXPECT_EQ(labels_of(labels, b.label_count), (std::vector<int>{7, 17, 27, 37, 47, 57, 67}));
}

// ---------------------------------------------------------------------------
// Reference histogram
// ---------------------------------------------------------------------------
TEST(ReferenceHistogram, OneToTenWithBinThree) {
    std::vector<float> refs;
    for (int v = 1; v <= 10; ++v) refs.push_back(static_cast<float>(v));
    // r is the largest reference rounded to the nearest whole number, and never below 0, as
    // UndrawableBinSizes shows.
    const int r = largest_reference(refs);
    ASSERT_EQ(r, 10);
    bar_table bars{};
    label_table labels{};
    // With bin size 3, bar k covers [3(k - 1), 3k) and there are r / 3 = 3 whole bars, so 1 and 2
    // fall in bar 1, 3 to 5 in bar 2 and 6 to 8 in bar 3.
    const histogram_bins b = bin_references(refs, r, 3, bars, labels);
    EXPECT_EQ(b.bar_total, 3);
    EXPECT_EQ(bars_of(bars, 3), (std::vector<float>{2, 3, 3}));  // 9 and 10 lie in bar 4, not drawn
    EXPECT_EQ(bars[3], 0.0f);
    EXPECT_EQ(labels_of(labels, b.label_count), (std::vector<int>{0, 1, 2}));
    // The x range runs half a bar beyond the first and the last bar, the bars being drawn at 1, 2
    // and 3.
    EXPECT_FLOAT_EQ(b.x1, 0.5f);
    EXPECT_FLOAT_EQ(b.x2, 3.5f);
}

TEST(ReferenceHistogram, UpToFortyFiveWithBinOne) {
    std::vector<float> refs;
    for (int v = 1; v <= 45; ++v) refs.push_back(static_cast<float>(v));
    refs.push_back(44.6f);  // rounds to 45
    const int r = largest_reference(refs);
    ASSERT_EQ(r, 45);
    // The count is right-aligned after the fixed text, so 45 follows three spaces.
    EXPECT_EQ(reference_count_text(r), "Number of References =    45");
    bar_table bars{};
    label_table labels{};
    const histogram_bins b = bin_references(refs, r, 1, bars, labels);
    EXPECT_EQ(b.bar_total, 45);
    // With bin size 1 every fourth bar from bar 2 carries a label.
    EXPECT_EQ(labels_of(labels, b.label_count), (std::vector<int>{2, 6, 10, 14, 18, 22, 26, 30, 34, 38, 42}));
    EXPECT_EQ(bars[0], 0.0f);   // bar 1 holds 0 up to 1
    EXPECT_EQ(bars[44], 2.0f);  // 44 and 44.6; 45 falls beyond
}

TEST(ReferenceHistogram, ReciprocalOfTheBinSizeIsExact) {
    // A 4-byte 1/25 would put 25 into bar 1.
    const std::vector<float> refs{25.0f, 50.0f, 24.9f};
    bar_table bars{};
    label_table labels{};
    // r is 50 and the bin size 25, so there are two bars: [0, 25) holding 24.9 and [25, 50)
    // holding 25; 50 falls beyond them.
    const histogram_bins b = bin_references(refs, largest_reference(refs), 25, bars, labels);
    EXPECT_EQ(b.bar_total, 2);
    EXPECT_EQ(bars[0], 1.0f);
    EXPECT_EQ(bars[1], 1.0f);
}

TEST(ReferenceHistogram, UndrawableBinSizes) {
    // A bin size is drawable only from 1 up to r inclusive, so r = 0 rules out every size.
    EXPECT_FALSE(reference_bins_drawable(10, 0));
    EXPECT_FALSE(reference_bins_drawable(10, -999));
    EXPECT_FALSE(reference_bins_drawable(0, 1));   // no reference rounds to 1
    EXPECT_FALSE(reference_bins_drawable(10, 11));
    EXPECT_TRUE(reference_bins_drawable(10, 10));
    bar_table bars{};
    label_table labels{};
    EXPECT_EQ(bin_references(std::vector<float>{3.0f}, 3, 0, bars, labels).bar_total, 0);

    EXPECT_EQ(largest_reference(std::vector<float>{}), 0);
    EXPECT_EQ(largest_reference(std::vector<float>{-5.0f, 0.4f}), 0);
    // 2.5 rounds up to 3, and the NaN does not count.
    EXPECT_EQ(largest_reference(std::vector<float>{2.5f, std::nanf("")}), 3);
    // A number too wide for its columns shows as five asterisks.
    EXPECT_EQ(reference_count_text(123456), "Number of References = *****");
}

TEST(ReferenceHistogram, NegativeAndFarReferencesAreDropped) {
    // -3 lies below bar 1 and is dropped, 1 falls in bar 2, [1, 2), and 2e7 would need 2e7 bars,
    // so the bar count stops at max_bars with x2 half a bar past the last one.
    const std::vector<float> refs{-3.0f, 1.0f, 2.0e7f};
    bar_table bars{};
    label_table labels{};
    const int r = largest_reference(refs);
    const histogram_bins b = bin_references(refs, r, 1, bars, labels);
    EXPECT_EQ(b.bar_total, max_bars);
    EXPECT_FLOAT_EQ(b.x2, max_bars + 0.5f);
    EXPECT_EQ(bars[1], 1.0f);
    EXPECT_EQ(b.hmax, 1.0f);
    EXPECT_LE(b.label_count, max_labels);
}

// ---------------------------------------------------------------------------
// Scatter bounds
// ---------------------------------------------------------------------------
TEST(ScatterBounds, EachPlot) {
    const std::vector<float> x{1.5f, -1.0f}, y{-2.5f, 2.0f};
    const std::vector<float> cc{-0.2f, 0.5f}, refs{3.0f, 7.0f}, negative{-0.5f, -0.1f};
    struct row {
        const char* name;
        scatter_bounds got, want;
    };
    // Shift axes run symmetric about 0 out to the largest magnitude (1.5 here, 2.5 over both x and
    // y for the square frame), angle axes here run -30 to 330, and coefficient and reference axes
    // run from 0 to the largest value, ending at 0 when none is positive. shift_angle_bounds gets
    // a first element passed separately, which with no records is whatever the caller hands it.
    const row rows[] = {
        {"x against y: a square frame", xyscatter_bounds(x, y, x[0]), {-2.5f, -2.5f, 2.5f, 2.5f}},
        {"x against angle", shift_angle_bounds(x, x[0]), {-1.5f, -30, 1.5f, 330}},
        {"no record: the stale first element", shift_angle_bounds({}, 0.0f), {0, -30, 0, 330}},
        {"angle against cc", angle_cc_bounds(cc), {0, -30, 0.5f, 330}},
        {"no positive cc", angle_cc_bounds(negative), {0, -30, 0, 330}},
        {"cc against reference", cc_reference_bounds(refs, cc), {0, 0, 0.5f, 7}},
        {"x against reference", reference_xshift_bounds(refs, x), {-1.5f, 0, 1.5f, 7}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.got.x1, r.want.x1);
        EXPECT_EQ(r.got.y1, r.want.y1);
        EXPECT_EQ(r.got.x2, r.want.x2);
        EXPECT_EQ(r.got.y2, r.want.y2);
    }
}

// ---------------------------------------------------------------------------
// Reading the document
// ---------------------------------------------------------------------------
TEST(AngleWrapping, OneTurnEachWay) {
    // Angles in [-30, 330] stay; others move by exactly one turn of 360, so -30.5 becomes 329.5
    // and 700 becomes 340, while -400 only reaches -40 and stays outside the range.
    const std::pair<float, float> cases[] = {{-30.0f, -30.0f}, {330.0f, 330.0f}, {-30.5f, 329.5f},
                                             {330.5f, -29.5f}, {-400.0f, -40.0f}, {700.0f, 340.0f},
                                             {12.0f, 12.0f}};
    for (auto [in, out] : cases) EXPECT_EQ(wrap_angle(in), out) << in;
}

TEST(RecordCountText, FiveColumnsOrAsterisks) {
    // The text is 24 characters whatever the count; 100000 needs a sixth digit and shows as
    // asterisks.
    EXPECT_EQ(record_count_text(0), "Number of Records=     0");
    EXPECT_EQ(record_count_text(99999), "Number of Records= 99999");
    EXPECT_EQ(record_count_text(100000), "Number of Records= *****");
    EXPECT_EQ(record_count_text(0).size(), 24u);
}

// Holds the five arrays the reader fills; view() hands them over in the order reference,
// coefficient, angle, x, y, the order open takes them in.
struct module_arrays {
    explicit module_arrays(std::size_t size) : ref(size), cc(size), angle(size), x(size), y(size) {}
    alignment_arrays view() { return {ref, cc, angle, x, y}; }
    std::vector<float> ref, cc, angle, x, y;
};

// Records are number, reference, coefficient, angle, x-shift and y-shift, going by what
// expect_sample checks.
const std::vector<record> sample{
    {1, 3.0f, 0.512f, 12.5f, -1.25f, 0.75f},
    {2, 17.0f, 0.48f, 345.0f, 2.0f, -3.125f},  // wraps to -15
    {3, 1.0f, 0.9f, -45.5f, 0.0f, 0.5f},       // wraps to 314.5
};

// Capacity 10 leaves room for all three records, so nothing is left over and records_left is
// false.
void expect_sample(const module_arrays& a, const read_result& r) {
    ASSERT_EQ(r.outcome, read_outcome::ok);
    ASSERT_EQ(r.record_count, 3);
    EXPECT_FALSE(r.records_left);
    EXPECT_EQ(a.ref[1], 17.0f);
    EXPECT_FLOAT_EQ(a.cc[0], 0.512f);
    EXPECT_EQ(a.angle[0], 12.5f);
    EXPECT_EQ(a.angle[1], -15.0f);
    EXPECT_EQ(a.angle[2], 314.5f);
    EXPECT_EQ(a.x[0], -1.25f);
    EXPECT_EQ(a.y[1], -3.125f);
}

// Both documents are in the fixed-column form; they differ in their header lines, two for the
// current configuration and one for the earlier.
TEST(ReadDocument, BothConfigurationsReadTheFixedColumnForm) {
    testing::scratch_dir dir;
    testing::write_file("two.dat", testing::document(sample, 2, true));
    testing::write_file("one.dat", testing::document(sample, 1, true));
    {
        module_arrays a(10);
        expect_sample(a, read_alignment_document("two.dat", current_configuration, a.view()));
    }
    {
        module_arrays a(10);
        expect_sample(a, read_alignment_document("one.dat", earlier_configuration, a.view()));
    }
}

TEST(ReadDocument, FreeFormatOnlyForTheCurrentConfiguration) {
    testing::scratch_dir dir;
    // Records split over lines, commas, surplus values, a blank line.
    const std::string text =
        " ;header one\n ;header two\n"
        "1 6 3.0 0.512 12.5\n -1.25, 0.75 0\n"
        "\n"
        "2,6, 17 0.48 345 2 -3.125 0 99 99\n"
        "3 6 1 0.9 -45.5 0 0.5 0\n";
    // Record 1 runs over two lines, and record 2 uses commas and carries two values past its
    // eighth; those are dropped at the end of their line, since record 3 still reads as written.
    testing::write_file("free.dat", text);
    module_arrays a(10);
    expect_sample(a, read_alignment_document("free.dat", current_configuration, a.view()));

    // The same values in one header line and free format: the earlier
    // configuration reads columns, not values.
    testing::write_file("free1.dat", testing::document(sample, 1, false));
    module_arrays e(10);
    const read_result r = read_alignment_document("free1.dat", earlier_configuration, e.view());
    // Either the read fails or the values come out different; only a full match would break the
    // rule.
    EXPECT_FALSE(r.outcome == read_outcome::ok && e.angle[0] == 12.5f && e.x[0] == -1.25f);
}

TEST(ReadDocument, EarlierConfigurationReadsLineByLine) {
    testing::scratch_dir dir;
    // 12500 without a point has three implied decimals; a blank line is a
    // record of zeros.
    testing::write_file("fixed.dat",
                        " ;header\n"
                        "    1 6       12500       0.500\n"
                        "\n");
    module_arrays a(10);
    // Two records are counted: the data line and the blank line after it.
    const read_result r = read_alignment_document("fixed.dat", earlier_configuration, a.view());
    ASSERT_EQ(r.outcome, read_outcome::ok);
    EXPECT_EQ(r.record_count, 2);
    EXPECT_EQ(a.ref[0], 12.5f);
    EXPECT_EQ(a.cc[0], 0.5f);
    EXPECT_EQ(a.ref[1], 0.0f);
}

TEST(ReadDocument, CapacityAndShortRecords) {
    testing::scratch_dir dir;
    std::vector<record> five;
    for (int k = 1; k <= 5; ++k) five.push_back({k, float(k), 0.5f, 0, 0, 0});
    testing::write_file("five.dat", testing::document(five, 2, true));

    // A capacity of 3 stops after the third record and reports that more remain; at capacity 5 the
    // file ends right after the fifth, so nothing is left.
    module_arrays three(3);
    read_result r = read_alignment_document("five.dat", current_configuration, three.view());
    EXPECT_EQ(r.outcome, read_outcome::ok);
    EXPECT_EQ(r.record_count, 3);
    EXPECT_TRUE(r.records_left);
    EXPECT_EQ(three.ref[2], 3.0f);

    module_arrays exact(5);
    r = read_alignment_document("five.dat", current_configuration, exact.view());
    EXPECT_EQ(r.record_count, 5);
    EXPECT_FALSE(r.records_left);

    // A record cut short by the end of the file is not counted.
    testing::write_file("cut.dat", " ;a\n ;b\n1 6 1 0.5 0 0 0 0\n2 6 2 0.5\n");
    module_arrays cut(5);
    r = read_alignment_document("cut.dat", current_configuration, cut.view());
    EXPECT_EQ(r.outcome, read_outcome::ok);
    EXPECT_EQ(r.record_count, 1);

    // Header lines only.
    testing::write_file("empty.dat", " ;a\n ;b\n");
    r = read_alignment_document("empty.dat", current_configuration, cut.view());
    EXPECT_EQ(r.outcome, read_outcome::ok);
    EXPECT_EQ(r.record_count, 0);
}

TEST(ReadDocument, Failures) {
    testing::scratch_dir dir;
    testing::write_file("short.dat", " ;only one header line\n");
    // The third value of record 2 is a letter, so the failure names record 2 after record 1 has
    // read correctly.
    testing::write_file("letter.dat", " ;a\n ;b\n1 6 1 0.5 0 0 0 0\n2 6 x 0.5 0 0 0 0\n");
    testing::write_file("stars.dat", " ;a\n    1 6***********       0.500\n");
    const std::string endless(70000, '1');
    testing::write_file("endless.dat", " ;a\n ;b\n1 6 1 0.5 0 0 0 0\n" + endless);
    testing::write_file("endless_header.dat", endless);
    struct row {
        const char* file;
        const configuration& config;
        read_outcome outcome;
        const char* text;
    };
    const row rows[] = {
        {"missing.dat", current_configuration, read_outcome::cannot_open,
         "quorandels: missing.dat: cannot open the document"},
        {"short.dat", current_configuration, read_outcome::header_cut,
         "quorandels: short.dat: the file ends inside its header lines"},
        {"letter.dat", current_configuration, read_outcome::bad_value,
         "quorandels: letter.dat: record 2 holds a value that is not a number"},
        {"stars.dat", earlier_configuration, read_outcome::bad_value,
         "quorandels: stars.dat: record 1 holds a value that is not a number"},
        // A device or an endless line is cut off and named, not blamed on a number.
        {"endless.dat", current_configuration, read_outcome::bad_value,
         "quorandels: endless.dat: line 4 is longer than 65536 characters"},
        {"endless_header.dat", current_configuration, read_outcome::header_cut,
         "quorandels: endless_header.dat: line 1 is longer than 65536 characters"},
    };
    // Each file gets fresh arrays of capacity 5, and both the outcome and the text of
    // read_failure_text are checked.
    for (const row& r : rows) {
        SCOPED_TRACE(r.file);
        module_arrays a(5);
        const read_result result = read_alignment_document(r.file, r.config, a.view());
        EXPECT_EQ(result.outcome, r.outcome);
        EXPECT_EQ(read_failure_text(r.file, result), r.text);
    }
}

// ---------------------------------------------------------------------------
// Resource tables
// ---------------------------------------------------------------------------
TEST(Resource, TheTwoConfigurationsDiffer) {
    const auto& current = resource_for(current_configuration);
    const auto& earlier = resource_for(earlier_configuration);
    ASSERT_EQ(current.dialogs.size(), 2u);
    ASSERT_EQ(earlier.dialogs.size(), 2u);
    EXPECT_FALSE(current.has_program_icon);

    // Finds a field by identifier; nullptr when the dialog lacks it.
    auto field = [](const gui::rc::dialog_def& d, int id) -> const gui::rc::field_def* {
        for (const auto& f : d.fields)
            if (f.id == id) return &f;
        return nullptr;
    };
    const auto& c101 = current.dialogs[0];
    const auto& e101 = earlier.dialogs[0];
    EXPECT_EQ(c101.id, plots_dialog);
    EXPECT_EQ(c101.fields.size(), 19u);
    EXPECT_EQ(e101.fields.size(), 18u);
    EXPECT_EQ(field(e101, yshift_angle_button), nullptr);
    // The two configurations place xshift_angle_button and angle_cc_button differently, taking
    // those positions from the configuration.
    EXPECT_EQ(field(c101, xshift_angle_button)->x, 36);
    EXPECT_EQ(field(c101, xshift_angle_button)->y, 156);
    EXPECT_EQ(field(e101, xshift_angle_button)->x, 35);
    EXPECT_EQ(field(e101, xshift_angle_button)->y, 160);
    EXPECT_EQ(field(c101, angle_cc_button)->y, 200);
    EXPECT_EQ(field(e101, angle_cc_button)->y, 188);

    // Four colour entries in all; one default button per dialog.
    int colours = 0;
    // Counts colour entries over both dialogs and default push buttons in each: the histograms,
    // scatter and record-count labels of dialog 101 and the reference-count label of dialog 102
    // are the coloured ones.
    for (const auto& d : current.dialogs) {
        int defaults = 0;
        for (const auto& f : d.fields) {
            colours += f.colour.present;
            defaults += f.kind == gui::rc::push_button && (f.style & gui::rc::style_default_button);
        }
        EXPECT_EQ(defaults, 1) << d.id;
    }
    EXPECT_EQ(colours, 4);
    EXPECT_EQ(field(current.dialogs[1], bin_size_field)->option, gui::rc::option_spinner);
}

}  // namespace
}  // namespace quorandels
