// The whole-plane kernels: the exact values of each operation in every kernel set the processor has,
// and every fast set equal to the plain reference byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "render/kernel_sets.h"
#include "render/kernels.h"
#include "tests/dot_projection_cases.h"

// Names the kernel set in test output.
void PrintTo(KernelSet set, std::ostream* out) { *out << KernelSetName(set); }

namespace {

// Exactly one plane on the heap, so that a sanitizer catches any byte read or written beyond it.
using Plane = std::vector<std::uint8_t>;

// A whole plane, planeSize bytes, with every byte set to value.
Plane Filled(std::uint8_t value) { return Plane(planeSize, value); }

// A fixed seed gives the same bytes on every run; each byte is the low 8 bits of one mt19937 draw.
Plane RandomPlane(unsigned seed) {
    std::mt19937 random(seed);
    Plane plane(planeSize);
    for (std::uint8_t& byte : plane) byte = static_cast<std::uint8_t>(random());
    return plane;
}

// Rows are planeWidth bytes each and follow one another with no gap.
std::uint8_t At(const Plane& plane, int row, int column) { return plane[planeWidth * row + column]; }

// Since rows lie back to back, the range firstRow to endRow (end excluded) is compared as one
// span. An empty range compares zero bytes and counts as equal.
bool RowsEqual(const Plane& a, const Plane& b, int firstRow, int endRow) {
    return std::memcmp(a.data() + planeWidth * firstRow, b.data() + planeWidth * firstRow,
                       planeWidth * (endRow - firstRow)) == 0;
}

// Builds a whole zero plane only to compare one row against it.
bool RowIsZero(const Plane& plane, int row) { return RowsEqual(plane, Filled(0), row, row + 1); }

// Gives each parameterised test the set's own name, such as "sse2", in its test name.
std::string SetName(const testing::TestParamInfo<KernelSet>& info) { return KernelSetName(info.param); }

// The set this build and processor should start on: on x86 by the processor, elsewhere by the build.
KernelSet ExpectedBestSet() {
#if defined(QUENDRALIS_AVX_KERNELS)
    // AVX512 is expected only when all three features are present. Otherwise AVX2, and SSE2 as the
    // floor of an AVX build.
    const bool avx512 =
        __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi");
    return avx512 ? KernelSet::AVX512 : __builtin_cpu_supports("avx2") ? KernelSet::AVX2 : KernelSet::SSE2;
#elif defined(QUENDRALIS_SSE2_KERNELS)
    return KernelSet::SSE2;
#else
    return KernelSet::Reference;
#endif
}

TEST(KernelDispatch, StartsOnTheFastestSetTheProcessorHas) {
    EXPECT_EQ(BestKernelSet(), ExpectedBestSet());
    EXPECT_EQ(CurrentKernelSet(), BestKernelSet());
    // The chosen set stays current after this test, which is why each parameterised test picks its
    // own set in SetUp.
    UseKernelSet(KernelSet::Reference);
    EXPECT_EQ(CurrentKernelSet(), KernelSet::Reference);
    EXPECT_STREQ(KernelSetName(KernelSet::SSE2), "sse2");
}

// Runs the public kernels through the set under test, skipping sets the processor lacks.
class EveryKernelSet : public testing::TestWithParam<KernelSet> {
protected:
    void SetUp() override {
        UseKernelSet(GetParam());
        // Where the processor lacks the asked set, UseKernelSet leaves another set current.
        // Skipping here keeps a test from checking that other set under the wrong name.
        if (CurrentKernelSet() != GetParam()) GTEST_SKIP() << "this processor lacks " << KernelSetName(GetParam());
    }
};

// The four sets run every test below once each; the names come from SetName.
INSTANTIATE_TEST_SUITE_P(Kernels, EveryKernelSet,
                         testing::Values(KernelSet::Reference, KernelSet::SSE2, KernelSet::AVX2, KernelSet::AVX512),
                         SetName);

TEST_P(EveryKernelSet, ClearZeroesThePlaneAndNothingElseAtAnyAlignment) {
    constexpr int margin = 64;
    // Each start offset from 0 to 63 lies inside margins of 64 bytes marked 0xC3. Every alignment
    // and vector tail is tried, and a write one byte outside the plane fails.
    for (int offset = 0; offset < margin; ++offset) {
        std::vector<std::uint8_t> memory(planeSize + 2 * margin, 0xC3);
        ClearPlane(memory.data() + offset);
        for (int i = 0; i < static_cast<int>(memory.size()); ++i) {
            const bool inPlane = i >= offset && i < offset + planeSize;
            ASSERT_EQ(memory[i], inPlane ? 0 : 0xC3) << "offset " << offset << ", byte " << i;
        }
    }
}

TEST_P(EveryKernelSet, BlendShiftsEachTermOnItsOwnAndClampsTheSum) {
    struct BlendCase {
        const char* what;
        std::uint8_t dst, src;
        int dstWeight, srcWeight;
        std::uint8_t result;
    };
    // The cases fit clamp((dst * dstWeight >> 8) + (src * srcWeight >> 8)) with each weight's low
    // byte. For example, 200 * 255 >> 8 = 199, then 191 + 254 clamps to 255, 448 acts as 192 so
    // 200 * 192 >> 8 = 150, and 100 * 128 >> 8 plus 101 * 128 >> 8 is 50 + 50.
    const BlendCase cases[] = {
        {"weight 255 loses one from 200", 123, 200, 0, 255, 199},
        {"weight 255 loses one from 1", 123, 1, 0, 255, 0},
        {"191 + 254 clamps", 255, 255, 192, 255, 255},
        {"weight 256 acts as 0", 200, 100, 256, 255, 99},
        {"weight 448 acts as 192", 200, 90, 448, 0, 150},
        {"each term is shifted before the sum", 1, 1, 255, 255, 0},
        {"halves", 100, 101, 128, 128, 100},
    };
    for (const BlendCase& c : cases) {
        Plane dst = Filled(c.dst);
        const Plane src = Filled(c.src);
        BlendPlanes(dst.data(), src.data(), c.dstWeight, c.srcWeight, 0, planeHeight);
        EXPECT_EQ(dst, Filled(c.result)) << c.what;
    }
}

TEST_P(EveryKernelSet, BlendLeavesRowsOutsideItsRangeUntouched) {
    const Plane before = RandomPlane(2);
    Plane dst = before;
    const Plane src = Filled(100);
    // Rows 100 to 139 become 100 * 255 >> 8 = 99; row 140 is the excluded end.
    BlendPlanes(dst.data(), src.data(), 0, 255, 100, 140);
    EXPECT_TRUE(RowsEqual(dst, before, 0, 100));
    EXPECT_TRUE(RowsEqual(dst, Filled(99), 100, 140));
    EXPECT_TRUE(RowsEqual(dst, before, 140, planeHeight));
}

// The whole plane blurred over one of random bytes (from `seed`), with a single 255 at (row, column).
Plane BlurOfOnePixel(int row, int column, unsigned seed) {
    Plane src = Filled(0);
    src[planeWidth * row + column] = 255;
    // The random destination exposes any byte the blur leaves unwritten.
    Plane dst = RandomPlane(seed);
    BlurPlane(dst.data(), src.data(), 0, planeHeight);
    return dst;
}

TEST_P(EveryKernelSet, BlurSpreadsASinglePixelToItsEightNeighbours) {
    Plane expected = Filled(0);
    for (int row = 99; row <= 101; ++row) {
        // Each of the eight neighbours gets 255 >> 3 = 31, and the centre is not its own
        // neighbour, so it stays 0.
        for (int column = 99; column <= 101; ++column) expected[planeWidth * row + column] = 31;
    }
    expected[planeWidth * 100 + 100] = 0;
    EXPECT_EQ(BlurOfOnePixel(100, 100, 3), expected);
}

TEST_P(EveryKernelSet, BlurNeighboursWrapFromARowsEndToTheNextRowsStart) {
    Plane expected = Filled(0);
    // The plane is read as one flat row of bytes. The right neighbour of (10, 319) is (11, 0), the
    // upper right is (10, 0) and the lower right is (12, 0).
    const int blurred[][2] = {{9, 318}, {9, 319}, {11, 318}, {11, 319}, {10, 318}, {10, 0}, {11, 0}, {12, 0}};
    for (const auto& [row, column] : blurred) expected[planeWidth * row + column] = 31;
    EXPECT_EQ(BlurOfOnePixel(10, 319, 4), expected);
}

TEST_P(EveryKernelSet, BlurInPlaceSeesTheBlurredRowAboveAndTheBlurredByteBeforeEachGroup) {
    Plane plane = Filled(80);
    BlurPlane(plane.data(), plane.data(), 0, planeHeight);
    EXPECT_TRUE(RowIsZero(plane, 0));
    EXPECT_TRUE(RowIsZero(plane, planeHeight - 1));
    EXPECT_EQ(At(plane, 1, 0), 40);  // its neighbour before the plane counts as 0
    for (int column = 1; column < 319; ++column) {
        // A column inside a group of 8 reads 0 from row 0 and the unblurred 80 to its left: (0 +
        // 80 + 80 + 240) >> 3 = 50. A column that starts a group reads the blurred 50 to its left:
        // (50 + 80 + 240) >> 3 = 46.
        EXPECT_EQ(At(plane, 1, column), column % 8 == 0 ? 46 : 50) << "column " << column;
    }
    // (40 + 80 + 80 + 240) >> 3 = 55. Its left neighbour, column 318, sits inside a group and
    // still holds 80.
    EXPECT_EQ(At(plane, 1, 319), 55);  // its upper right neighbour is row 1, column 0
}

TEST_P(EveryKernelSet, BlurCountsNeighboursOutsideThePlaneAsZero) {
    const Plane src = Filled(255);
    Plane dst = Filled(0);
    BlurPlane(dst.data(), src.data(), 0, planeHeight);
    // Seven neighbours of 255 give 1785 >> 3 = 223; the eighth, the byte before the plane, counts
    // as 0.
    EXPECT_EQ(At(dst, 1, 0), 7 * 255 >> 3);
    EXPECT_EQ(At(dst, 1, 1), 255);
    EXPECT_EQ(At(dst, 238, 318), 255);
    // Here the missing neighbour is the lower right, which lies past the plane's last byte.
    EXPECT_EQ(At(dst, 238, 319), 7 * 255 >> 3);
}

TEST_P(EveryKernelSet, BlurBlanksTheBandsEdgeRowsAndLeavesTheRestUntouched) {
    const Plane before = RandomPlane(5);
    Plane plane = before;
    // A band of rows 50 to 59: the blur writes only these rows and blanks the first and last of
    // them.
    BlurPlane(plane.data(), plane.data(), 50, 60);
    EXPECT_TRUE(RowsEqual(plane, before, 0, 50));
    EXPECT_TRUE(RowIsZero(plane, 50));
    EXPECT_TRUE(RowIsZero(plane, 59));
    EXPECT_TRUE(RowsEqual(plane, before, 60, planeHeight));
}

// 32-bit surface memory with a row pitch of its own, its padding and trailing bytes marked.
struct Surface {
    // Marks padding and tail bytes, so any write outside a row's pixels shows up.
    static constexpr std::uint8_t mark = 0xEE;
    long pitch;
    std::vector<std::uint8_t> bytes;

    // Pitch is in bytes, and 64 marked bytes follow the last row.
    explicit Surface(long rowPitch) : pitch(rowPitch), bytes(rowPitch * planeHeight + 64, mark) {}
    std::uint32_t Pixel(int row, int column) const {
        std::uint32_t value;
        // Copied through memcpy because a pixel may start at any byte of the vector.
        std::memcpy(&value, bytes.data() + row * pitch + 4 * column, 4);
        return value;
    }
};

TEST_P(EveryKernelSet, ExpandCopiesPaletteEntriesWhole) {
    std::uint32_t palette[256];
    // Each entry has four distinct bytes, the top one 0xAB among them, so a dropped or reordered
    // byte fails.
    for (std::uint32_t i = 0; i < 256; ++i) palette[i] = 0xAB000000u | (i << 16) | ((255 - i) << 8) | (i ^ 0x5A);
    const Plane plane = RandomPlane(6);
    Surface surface(1280 + 3 * 64);
    ExpandPlane(palette, surface.bytes.data(), surface.pitch, plane.data());
    for (int row = 0; row < planeHeight; ++row) {
        for (int column = 0; column < planeWidth; ++column) {
            ASSERT_EQ(surface.Pixel(row, column), palette[At(plane, row, column)]) << row << ", " << column;
        }
        // Every byte between a row's pixels and its pitch must keep the mark.
        for (long b = 4 * planeWidth; b < surface.pitch; ++b) {
            ASSERT_EQ(surface.bytes[row * surface.pitch + b], Surface::mark) << "padding of row " << row;
        }
    }
    for (long b = planeHeight * surface.pitch; b < static_cast<long>(surface.bytes.size()); ++b) {
        ASSERT_EQ(surface.bytes[b], Surface::mark);
    }
}

// Writes only the pixel bytes; padding and the tail keep the mark.
void FillPixels(Surface& surface, std::uint32_t pixel) {
    for (int row = 0; row < planeHeight; ++row) {
        for (int column = 0; column < planeWidth; ++column) {
            std::memcpy(surface.bytes.data() + row * surface.pitch + 4 * column, &pixel, 4);
        }
    }
}

TEST_P(EveryKernelSet, AddRowsSaturatesEveryByteOfTheGivenRowsOnly) {
    Surface back(1280), effect(1280);
    FillPixels(back, 0xF0A0A0A0u);
    FillPixels(effect, 0x10804020u);
    AddRowsSaturated(back.bytes.data(), back.pitch, effect.bytes.data(), effect.pitch, 0, 100);
    for (int row = 0; row < planeHeight; ++row) {
        // Red 128 + 160 and green 64 + 160 and blue 32 + 160, the top byte taking part too.
        const std::uint32_t expected = row < 100 ? 0xFFFFE0C0u : 0xF0A0A0A0u;
        for (int column = 0; column < planeWidth; ++column) ASSERT_EQ(back.Pixel(row, column), expected) << row;
    }
}

TEST_P(EveryKernelSet, AddRowsAddsRowToRowWhenThePitchesDiffer) {
    Surface back(1280), effect(1600);
    FillPixels(back, 0);
    for (int row = 0; row < planeHeight; ++row) {
        // Every byte of effect row r holds r, so a row read at the wrong pitch adds the wrong
        // value.
        std::memset(effect.bytes.data() + row * effect.pitch, row, 4 * planeWidth);
    }
    // From row 140 on, back row r must become 0x01010101 * r; rows before 140 stay zero.
    AddRowsSaturated(back.bytes.data(), back.pitch, effect.bytes.data(), effect.pitch, 140, planeHeight);
    for (int row = 0; row < planeHeight; ++row) {
        const std::uint32_t expected = row < 140 ? 0 : 0x01010101u * static_cast<std::uint32_t>(row);
        for (int column = 0; column < planeWidth; ++column) ASSERT_EQ(back.Pixel(row, column), expected) << row;
    }
}

// The cases fit a term of (point - pole) * 65536 / q on each axis, cut toward zero, with q = (dx²
// + dy²) >> 1. A pole where q is 0 is skipped. For example, a pole two pixels left gives dx = 2
// and q = 2, so 65536.
TEST_P(EveryKernelSet, PoleFieldsTruncateTowardZeroAndSkipPolesOnOrBesideThePoint) {
    struct FieldCase {
        const char* what;
        std::int32_t poleX, poleY, sumX, sumY;
    };
    // The point is (100, 50); each case has one pole.
    const FieldCase cases[] = {
        {"on the point", 100, 50, 0, 0},
        {"one pixel left: q = 0", 99, 50, 0, 0},
        {"one pixel below: q = 0", 100, 51, 0, 0},
        {"two pixels left: q = 2", 98, 50, 65536, 0},
        {"diagonal neighbour: q = 1", 101, 49, -65536, 65536},
        // q = (9 + 1) >> 1 = 5: -196608 / 5 = -39321.6 and 65536 / 5 = 13107.2, both cut toward zero.
        {"negative quotients truncate up", 103, 49, -39321, 13107},
        // q = (90000 + 40000) >> 1 = 65000.
        {"far away", 100 - 300, 50 + 200, 302, -201},
    };
    // Eight copies of the point (100, 50).
    const std::int32_t x[8] = {100, 100, 100, 100, 100, 100, 100, 100}, y[8] = {50, 50, 50, 50, 50, 50, 50, 50};
    for (const FieldCase& c : cases) {
        // Eight points, so that the vector loops run as well as the single point.
        std::int32_t sumX[8], sumY[8];
        SumPoleFields(x, y, 8, &c.poleX, &c.poleY, 1, sumX, sumY);
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(sumX[i], c.sumX) << c.what;
            EXPECT_EQ(sumY[i], c.sumY) << c.what;
        }
    }
    // The poles' terms add up.
    const std::int32_t poleX[] = {98, 101, 100}, poleY[] = {50, 49, 50};
    std::int32_t sumX, sumY;
    // (98, 50) gives (65536, 0), (101, 49) gives (-65536, 65536) and (100, 50) has q = 0, so the
    // sum is (0, 65536).
    SumPoleFields(x, y, 1, poleX, poleY, 3, &sumX, &sumY);
    EXPECT_EQ(sumX, 0);
    EXPECT_EQ(sumY, 65536);
}

// ---- Every fast set against the reference ----

struct PlaneKind {
    const char* name;
    Plane dst, src;
};

PlaneKind RandomPlanes() { return {"random", RandomPlane(7), RandomPlane(8)}; }

// All 0 and all 255 are the two ends of the byte range.
std::vector<PlaneKind> EvenPlanes() { return {{"all 0", Filled(0), Filled(0)}, {"all 255", Filled(255), Filled(255)}}; }

// Runs of equal bytes, 1 to 40 long, starting anywhere: the dark and flat parts of a real plane.
Plane RunsPlane(unsigned seed) {
    std::mt19937 random(seed);
    Plane plane(planeSize);
    for (int p = 0; p < planeSize;) {
        // About one run in three takes a random byte; the rest are 0.
        const auto value = static_cast<std::uint8_t>(random() % 3 == 0 ? random() : 0);
        // Each run is 1 to 40 bytes long and is cut short at the plane's end.
        for (int end = std::min(planeSize, p + 1 + static_cast<int>(random() % 40)); p < end; ++p) plane[p] = value;
    }
    return plane;
}

// In order: random, all 0, all 255, runs.
std::vector<PlaneKind> PlaneKinds() {
    std::vector<PlaneKind> kinds = EvenPlanes();
    kinds.insert(kinds.begin(), RandomPlanes());
    kinds.push_back({"runs", RunsPlane(16), RunsPlane(17)});
    return kinds;
}

// Runs SSE2, AVX2 and AVX512 against reference::kernels. It keeps EveryKernelSet's SetUp, so sets
// the processor lacks are skipped.
class FastKernelSet : public EveryKernelSet {
protected:
    void ExpectBlurMatchesTheReference(const PlaneKind& kind, int firstRow, int endRow);

    // Reused, so that the thousands of comparisons do not allocate.
    Plane fastPlane = Filled(0), plainPlane = Filled(0), expected = Filled(0);
};

INSTANTIATE_TEST_SUITE_P(Kernels, FastKernelSet, testing::Values(KernelSet::SSE2, KernelSet::AVX2, KernelSet::AVX512),
                         SetName);

// The plain blend and row add work row by row, and the plain blur of a band in place reads the rows
// below the one it writes as they were, so a band's rows are those of the band that runs on to the
// plane's end. The tests over every range therefore take the plain kernel's result from one longer
// run instead of running it for each range. Every few ranges the plain kernel runs on its own as
// well, which keeps that shortcut honest.
void CopyRows(Plane& expected, const Plane& result, int firstRow, int endRow) {
    // Copies rows firstRow to endRow (end excluded) of result into expected, leaving its other
    // rows as they were.
    std::copy(result.begin() + planeWidth * firstRow, result.begin() + planeWidth * endRow,
              expected.begin() + planeWidth * firstRow);
}

void ZeroRow(Plane& plane, int row) { std::fill_n(plane.begin() + planeWidth * row, planeWidth, 0); }

// Mixes both ends, so that about one range in 97 also runs the plain kernel, spread over starts
// and lengths.
bool AlsoRunThePlainKernel(int firstRow, int endRow) { return (7 * firstRow + endRow) % 97 == 0; }

TEST_P(FastKernelSet, BlendMatchesTheReferenceOverEveryRowRange) {
    // Weights of 256, 448, -1 and 0x1FF lie outside 0 to 255, so every set must reduce them as the
    // reference does.
    const int weights[][2] = {{192, 255}, {255, 255}, {0, 0}, {1, 254}, {128, 77}, {448, 256}, {-1, 0x1FF}, {240, 64}};
    int round = 0;
    for (const PlaneKind& kind : PlaneKinds()) {
        std::vector<Plane> wholePlane;
        for (const auto& [dstWeight, srcWeight] : weights) {
            wholePlane.push_back(kind.dst);
            // One whole-plane run per weight pair, done once for each kind of plane and reused for
            // every range.
            reference::kernels.blendPlanes(wholePlane.back().data(), kind.src.data(), dstWeight, srcWeight, 0,
                                           planeHeight);
        }
        for (int firstRow = 0; firstRow < planeHeight; ++firstRow) {
            for (int endRow = firstRow + 1; endRow <= planeHeight; ++endRow) {
                // Each range takes the next weight pair in turn, so every pair covers many starts
                // and lengths.
                const int weight = round++ % static_cast<int>(std::size(weights));
                const auto& [dstWeight, srcWeight] = weights[weight];
                expected = kind.dst;
                // Only the blended rows change; the rest keep kind.dst.
                CopyRows(expected, wholePlane[weight], firstRow, endRow);
                if (AlsoRunThePlainKernel(firstRow, endRow)) {
                    plainPlane = kind.dst;
                    reference::kernels.blendPlanes(plainPlane.data(), kind.src.data(), dstWeight, srcWeight, firstRow,
                                                   endRow);
                    ASSERT_EQ(plainPlane, expected) << "plain, " << kind.name << " rows " << firstRow << "-" << endRow;
                }
                fastPlane = kind.dst;
                BlendPlanes(fastPlane.data(), kind.src.data(), dstWeight, srcWeight, firstRow, endRow);
                ASSERT_EQ(fastPlane, expected) << kind.name << " rows " << firstRow << "-" << endRow;
            }
        }
    }
}

void FastKernelSet::ExpectBlurMatchesTheReference(const PlaneKind& kind, int firstRow, int endRow) {
    // Compares in place first, then apart, each against the reference run on the same rows.
    fastPlane = kind.src;
    plainPlane = kind.src;
    BlurPlane(fastPlane.data(), fastPlane.data(), firstRow, endRow);
    reference::kernels.blurPlane(plainPlane.data(), plainPlane.data(), firstRow, endRow);
    ASSERT_EQ(fastPlane, plainPlane) << kind.name << " in place, rows " << firstRow << "-" << endRow;
    fastPlane = kind.dst;
    plainPlane = kind.dst;
    BlurPlane(fastPlane.data(), kind.src.data(), firstRow, endRow);
    reference::kernels.blurPlane(plainPlane.data(), kind.src.data(), firstRow, endRow);
    ASSERT_EQ(fastPlane, plainPlane) << kind.name << " apart, rows " << firstRow << "-" << endRow;
}

// A band's edge rows are blanked; in between, in place, the rows read the blurred rows above them and
// the untouched rows below, as they do in the band that runs on to the plane's end, and apart they
// read only the source.
TEST_P(FastKernelSet, BlurMatchesTheReferenceOverEveryBandInPlaceAndApart) {
    const PlaneKind kind = RandomPlanes();
    Plane apart = kind.dst;
    // Apart, a blurred row depends only on the source, so one whole-plane run serves every band.
    reference::kernels.blurPlane(apart.data(), kind.src.data(), 0, planeHeight);
    // The smallest band, 3 rows, has one blurred row between its two blanked edges.
    for (int firstRow = 0; firstRow + 3 <= planeHeight; ++firstRow) {
        Plane inPlace = kind.src;
        // In place, rows above the band stay unblurred, so the band running on to the plane's end
        // is rerun for each firstRow.
        reference::kernels.blurPlane(inPlace.data(), inPlace.data(), firstRow, planeHeight);
        const struct {
            const char* name;
            const Plane& before;
            const Plane& blurred;
            bool inPlace;
        } ways[] = {{"in place", kind.src, inPlace, true}, {"apart", kind.dst, apart, false}};
        for (int endRow = firstRow + 3; endRow <= planeHeight; ++endRow) {
            for (const auto& way : ways) {
                expected = way.before;
                CopyRows(expected, way.blurred, firstRow + 1, endRow - 1);
                ZeroRow(expected, firstRow);
                ZeroRow(expected, endRow - 1);
                // A null source stands for blurring in place, where the plane under test is its
                // own source.
                const std::uint8_t* src = way.inPlace ? nullptr : kind.src.data();
                if (AlsoRunThePlainKernel(firstRow, endRow)) {
                    plainPlane = way.before;
                    reference::kernels.blurPlane(plainPlane.data(), src ? src : plainPlane.data(), firstRow, endRow);
                    ASSERT_EQ(plainPlane, expected) << "plain, " << way.name << ", rows " << firstRow << "-" << endRow;
                }
                fastPlane = way.before;
                BlurPlane(fastPlane.data(), src ? src : fastPlane.data(), firstRow, endRow);
                ASSERT_EQ(fastPlane, expected) << way.name << ", rows " << firstRow << "-" << endRow;
            }
        }
    }
}

// On an even plane only the band's edges and the plane's edges make a difference.
TEST_P(FastKernelSet, BlurMatchesTheReferenceOnEvenPlanes) {
    for (const PlaneKind& kind : EvenPlanes()) {
        for (int firstRow = 0; firstRow < planeHeight; ++firstRow) {
            for (int endRow = firstRow + 3; endRow <= planeHeight; ++endRow) {
                // Bands that start at row 0, end at the plane's end or are at most 5 rows long.
                if (firstRow == 0 || endRow == planeHeight || endRow - firstRow <= 5) {
                    ASSERT_NO_FATAL_FAILURE(ExpectBlurMatchesTheReference(kind, firstRow, endRow));
                }
            }
        }
    }
}

TEST_P(FastKernelSet, ExpandMatchesTheReferenceAtEveryPitch) {
    std::mt19937 random(10);
    std::uint32_t palette[256];
    for (std::uint32_t& entry : palette) entry = static_cast<std::uint32_t>(random());
    for (const PlaneKind& kind : PlaneKinds()) {
        // 1280 leaves no padding. 1284 is not a multiple of 16, so row starts fall off vector
        // alignment. 2560 leaves half of each row as padding.
        for (const long pitch : {1280L, 1284L, 1296L, 1344L, 2560L}) {
            Surface fastSurface(pitch), plainSurface(pitch);
            ExpandPlane(palette, fastSurface.bytes.data(), pitch, kind.src.data());
            reference::kernels.expandPlane(palette, plainSurface.bytes.data(), pitch, kind.src.data());
            // Whole buffers are compared, padding and tail included, so a fast set must leave them
            // exactly as the reference does.
            ASSERT_EQ(fastSurface.bytes, plainSurface.bytes) << kind.name << " pitch " << pitch;
        }
    }
}

TEST_P(FastKernelSet, AddRowsMatchesTheReferenceOverEveryRowRange) {
    std::mt19937 random(11);
    // Both surfaces have padding, with pitches of 1312 and 1440 bytes that differ from each other.
    Surface back(1280 + 32), effect(1280 + 160), fastSurface(back.pitch), plainSurface(back.pitch),
        wholeSurface(back.pitch), expectedSurface(back.pitch);
    // Padding bytes are random too, so the comparison shows whatever a kernel does to them.
    for (std::uint8_t& byte : back.bytes) byte = static_cast<std::uint8_t>(random());
    for (std::uint8_t& byte : effect.bytes) byte = static_cast<std::uint8_t>(random());
    wholeSurface.bytes = back.bytes;
    reference::kernels.addRowsSaturated(wholeSurface.bytes.data(), back.pitch, effect.bytes.data(), effect.pitch, 0,
                                        planeHeight);
    for (int firstRow = 0; firstRow < planeHeight; ++firstRow) {
        for (int endRow = firstRow + 1; endRow <= planeHeight; ++endRow) {
            expectedSurface.bytes = back.bytes;
            // Takes rows firstRow to endRow (end excluded), padding included, from the
            // whole-surface run.
            std::copy(wholeSurface.bytes.begin() + firstRow * back.pitch,
                      wholeSurface.bytes.begin() + endRow * back.pitch,
                      expectedSurface.bytes.begin() + firstRow * back.pitch);
            if (AlsoRunThePlainKernel(firstRow, endRow)) {
                plainSurface.bytes = back.bytes;
                reference::kernels.addRowsSaturated(plainSurface.bytes.data(), back.pitch, effect.bytes.data(),
                                                    effect.pitch, firstRow, endRow);
                ASSERT_EQ(plainSurface.bytes, expectedSurface.bytes) << "plain, rows " << firstRow << "-" << endRow;
            }
            fastSurface.bytes = back.bytes;
            AddRowsSaturated(fastSurface.bytes.data(), back.pitch, effect.bytes.data(), effect.pitch, firstRow, endRow);
            ASSERT_EQ(fastSurface.bytes, expectedSurface.bytes) << "rows " << firstRow << "-" << endRow;
        }
    }
}

}  // namespace

// Points and poles anywhere the kernel allows (every difference at most 32767 in size) and crowded
// together, where q is 0 or small; any count, so the lanes left over after the vectors count too.
TEST_P(FastKernelSet, PoleFieldsMatchTheReferenceForAnyPointsAndPoles) {
    std::mt19937 random(12);
    // Wide values keep every difference within 32766. Crowded values put points on or beside
    // poles, where q is 0 or small. onPlane covers the plane's columns and a little beyond.
    std::uniform_int_distribution<std::int32_t> wide(-16383, 16383), crowded(-3, 3), onPlane(-10, 330);
    constexpr int most = 40;
    for (int round = 0; round < 3000; ++round) {
        const int kind = round % 3;
        const auto coordinate = [&] {
            return kind == 0 ? wide(random) : kind == 1 ? crowded(random) : onPlane(random);
        };
        // From 0 to 40 points, so an empty call and every leftover lane count both occur.
        const int count = static_cast<int>(random() % (most + 1));
        // From 0 to 12 poles, so the case with no pole occurs too.
        const int poles = static_cast<int>(random() % 13);
        std::int32_t x[most], y[most], poleX[12], poleY[12];
        for (int i = 0; i < count; ++i) x[i] = coordinate(), y[i] = coordinate();
        for (int k = 0; k < poles; ++k) poleX[k] = coordinate(), poleY[k] = coordinate();
        std::int32_t fastX[most], fastY[most], plainX[most], plainY[most];
        SumPoleFields(x, y, count, poleX, poleY, poles, fastX, fastY);
        reference::kernels.sumPoleFields(x, y, count, poleX, poleY, poles, plainX, plainY);
        for (int i = 0; i < count; ++i) {
            ASSERT_EQ(fastX[i], plainX[i]) << "round " << round << ", point " << i;
            ASSERT_EQ(fastY[i], plainY[i]) << "round " << round << ", point " << i;
        }
    }
}

// Differences up to the largest the kernel takes, and poles on, beside and near the points.
TEST_P(FastKernelSet, PoleFieldsMatchTheReferenceAtTheExtremes) {
    // With poles from -5 to 5, the points at ±32762 reach differences of 32762 + 5 = 32767.
    const std::int32_t x[8] = {0, 1, 2, 3, 32762, -32762, 16384, -16385}, y[8] = {0, -1, 32762, -32762, 0, 5, 7, -9};
    for (std::int32_t poleX = -5; poleX <= 5; ++poleX) {
        for (std::int32_t poleY = -5; poleY <= 5; ++poleY) {
            std::int32_t fastX[8], fastY[8], plainX[8], plainY[8];
            SumPoleFields(x, y, 8, &poleX, &poleY, 1, fastX, fastY);
            reference::kernels.sumPoleFields(x, y, 8, &poleX, &poleY, 1, plainX, plainY);
            for (int i = 0; i < 8; ++i) {
                ASSERT_EQ(fastX[i], plainX[i]) << "pole " << poleX << ", " << poleY << ", point " << i;
                ASSERT_EQ(fastY[i], plainY[i]) << "pole " << poleX << ", " << poleY << ", point " << i;
            }
        }
    }
}

// Random, flat and extreme reliefs under lights all over the map and beyond it, onto a plane whose old
// bytes must survive wherever the map is missed.
TEST_P(FastKernelSet, LightingMatchesTheReferenceForAnyReliefAndLight) {
    Plane lightMap = RandomPlane(13);
    // Cut or padded to 256 × 256 bytes.
    lightMap.resize(256 * 256);
    Plane ridges = Filled(0);
    // Alternates three bytes of 0 with three of 255, for the steepest relief.
    for (int p = 0; p < planeSize; ++p) ridges[p] = (p / 3) % 2 ? 255 : 0;
    const Plane reliefs[] = {RandomPlane(14), Filled(0), Filled(255), ridges};
    const Plane before = RandomPlane(15);
    const int lights[][2] = {{0, 0},     {63, 0},   {-64, 63},       {-64, -64},      {17, -33},
                             {200, 100}, {-300, 5}, {-16384, 16383}, {16383, -16384}, {128, -128}};
    for (const Plane& relief : reliefs) {
        for (const auto& [lightX, lightY] : lights) {
            fastPlane = before;
            plainPlane = before;
            // Both planes start from the same old bytes, so any difference in which bytes a kernel
            // leaves untouched fails.
            LightPlane(relief.data(), lightMap.data(), lightX, lightY, fastPlane.data());
            reference::kernels.lightPlane(relief.data(), lightMap.data(), lightX, lightY, plainPlane.data());
            ASSERT_EQ(fastPlane, plainPlane) << "light " << lightX << ", " << lightY;
        }
    }
}

// Dots anywhere in the cube under any turn and pulse (tests/dot_projection_cases.h).
TEST_P(FastKernelSet, DotProjectionMatchesTheReference) {
    std::mt19937 random(18);
    constexpr int most = DotProjectionCase::most;
    for (int round = 0; round < 2000; ++round) {
        // A fixed seed and the round number choose each case, so a failure repeats.
        const DotProjectionCase c = NextDotProjectionCase(random, round);
        std::int32_t fast[4][most], plain[4][most];
        ProjectDots(c.bytes(), c.count, c.turns, c.pulse, c.lengths, fast[0], fast[1], fast[2], fast[3]);
        reference::kernels.projectDots(c.bytes(), c.count, c.turns, c.pulse, c.lengths, plain[0], plain[1], plain[2],
                                       plain[3]);
        // Only the first c.count entries of each of the four outputs are compared.
        for (int a = 0; a < 4; ++a)
            for (int i = 0; i < c.count; ++i) ASSERT_EQ(fast[a][i], plain[a][i]) << "round " << round << ", dot " << i;
    }
}
