// The relief scene: its light map, the palette through fade-in and fade-out, the cross-fade of the
// two height pictures, the lit spot and its displacement by slopes, and the picture resources.
#include "effects/bumped_surface.h"

#include <gtest/gtest.h>

#include "tests/effect_fixture.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "data/resource_ids.h"
#include "render/screen.h"
#include "effects/effects.h"
#include "platform/virtual/virtual_host.h"
#include "render/tables.h"

namespace {

using Picture = std::vector<std::uint8_t>;

// Fixture that puts both height pictures into the virtual host's resources and runs Init, so each
// test picks the relief it draws.
class BumpedSurfaceTest : public EffectTest {
protected:
    // Both resource slots are filled before Init runs, so neither picture is left over from an
    // earlier case. The value returned is Init's own: 1 when it succeeds and 0 when a picture is
    // missing or short, as the tests below show.
    int InitWith(const Picture& a, const Picture& b) {
        host.resources[IDR_RELIEF_A] = a;
        host.resources[IDR_RELIEF_B] = b;
        return bump.Init();
    }

    // The failure text the host kept. The resource test compares it word for word.
    std::string LastMessage() const { return KeptFailure(host); }
};

// Every byte is at the same height, so no slope shifts any light lookup.
Picture Flat(std::uint8_t height) { return Picture(planeSize, height); }

// Puts the origin at the centre of the 256 by 256 light map, so i and j run from -128 to 127. (0,
// 0) is byte 128 * 256 + 128, and (-128, -128) is byte 0.
std::uint8_t LightAt(int i, int j) { return bump.lightMap[(j + 128) * 256 + i + 128]; }

// Example: at time 19199 palette[255] is 0xFDFEFF, so this reads 0xFF, which is 255, and 19199 /
// 75 rounded down is also 255.
std::uint32_t Level() { return bump.palette[255] & 0xFF; }  // entry 255's blue is the level itself

TEST_F(BumpedSurfaceTest, LightMapFallsBy2Point5PerPixelOfDistanceFromItsCentre) {
    ASSERT_EQ(InitWith(Flat(0), Flat(0)), 1);
    struct Case {
        int i, j, light;
    };
    // Each expected value is 255 - 2.5 × distance, rounded down and never below 0. (3, 4) lies 5
    // away, giving 242.5, so 242. (101, 0) gives 2.5, so 2. (-102, 0) gives exactly 0.
    for (const Case& c :
         {Case{0, 0, 255}, Case{1, 0, 252}, Case{0, -1, 252}, Case{3, 4, 242}, Case{-4, 3, 242}, Case{100, 0, 5},
          Case{0, -100, 5}, Case{101, 0, 2}, Case{-102, 0, 0}, Case{-128, -128, 0}, Case{127, 127, 0}})
        EXPECT_EQ(LightAt(c.i, c.j), c.light) << c.i << "," << c.j;
    // This pins the whole map, not only the sampled points. The count is close to π × 101.6², the
    // disc inside which 255 - 2.5 × distance stays at least 1.
    EXPECT_EQ(std::count_if(bump.lightMap, bump.lightMap + 65536, [](std::uint8_t v) { return v != 0; }), 32441);
}

TEST_F(BumpedSurfaceTest, PaletteRisesOneLevelPer75MillisecondsAndStaysFrom19200) {
    ASSERT_EQ(InitWith(Flat(0), Flat(0)), 1);
    // Time 0 is level 0, so all 256 entries are black.
    ASSERT_EQ(bump.Render(0), 1);
    EXPECT_TRUE(std::all_of(bump.palette, bump.palette + 256, [](std::uint32_t e) { return e == 0; }));
    bump.Render(75);
    EXPECT_EQ(Level(), 1u);
    EXPECT_EQ(bump.palette[127], 0x000000u);  // (127 * 1) >> 7 is still 0
    bump.Render(19199);
    EXPECT_EQ(bump.palette[0], 0x000000u);
    // At level 255, blue of entry 127 is (127 × 255) >> 7 = 253, which is 0xFD. This is the same
    // rule that left the entry at 0 at level 1.
    EXPECT_EQ(bump.palette[127], 0x007EFDu);
    EXPECT_EQ(bump.palette[128], 0x007FFFu);
    EXPECT_EQ(bump.palette[255], 0xFDFEFFu);
    // The clock may go backwards here. The level is set from the time alone, so 150 ms gives level
    // 2 whatever came before.
    bump.Render(150);
    EXPECT_EQ(Level(), 2u);
    // 19200 / 75 would be level 256. From 19200 on the palette is not rebuilt, so the level 2 set
    // at 150 stays.
    bump.Render(19200);
    EXPECT_EQ(Level(), 2u);
    bump.Render(40000);
    EXPECT_EQ(Level(), 2u);
}

TEST_F(BumpedSurfaceTest, ClockBeforeZeroKeepsThePaletteBlack) {
    ASSERT_EQ(InitWith(Flat(0), Flat(0)), 1);
    bump.Render(19199);
    // Render still returns 1 for a negative time, and it clears a palette that 19199 had
    // brightened.
    ASSERT_EQ(bump.Render(-1000), 1);
    EXPECT_TRUE(std::all_of(bump.palette, bump.palette + 256, [](std::uint32_t e) { return e == 0; }));
}

TEST_F(BumpedSurfaceTest, FadeOutLowersTheLevelBy8Per75MillisecondsThenStopsDrawing) {
    ASSERT_EQ(InitWith(Flat(0), Flat(0)), 1);
    bump.fadeOutStart = 30000;
    struct Case {
        std::int32_t time;
        int drawn;
        std::uint32_t level;
    };
    // Each frame starts from level 100, which only a fade-out frame replaces.
    for (const Case& c : {Case{30000, 1, 100}, Case{30001, 1, 255}, Case{30075, 1, 248}, Case{32400, 1, 0},
                          Case{32401, 0, 100}, Case{40000, 0, 100}}) {
        bump.BuildPalette(100);
        // At 30000 nothing fades yet. At 30075, one 75 ms step in, the level is 255 - 8 = 248. At
        // 32400, 32 steps take 256 off 255 and the level stops at 0. One millisecond later Render
        // returns 0 and leaves the palette at 100.
        EXPECT_EQ(bump.Render(c.time), c.drawn) << c.time;
        EXPECT_EQ(Level(), c.level) << c.time;
    }
}

TEST_F(BumpedSurfaceTest, FadeOutPaletteReplacesTheFadeInOfTheSameFrame) {
    ASSERT_EQ(InitWith(Flat(0), Flat(0)), 1);
    bump.fadeOutStart = 1000;
    // Fade-in alone would give level 14 here (1075 / 75, rounded down). The fade-out's 75 ms step
    // gives 248 instead.
    ASSERT_EQ(bump.Render(1075), 1);
    EXPECT_EQ(Level(), 248u);
}

TEST_F(BumpedSurfaceTest, CrossFadeBlendsTheHeightsOver9600Milliseconds) {
    ASSERT_EQ(InitWith(Flat(200), Flat(100)), 1);
    struct Case {
        std::uint32_t time;
        int height;  // the weights (255, 0), (128, 128), (0, 255) on 200 and 100
    };
    // Even the largest time leaves picture A alone while no cross-fade has started.
    const Case before[] = {{0, 200}, {4999, 200}, {0x7FFFFFFF, 200}};
    for (const Case& c : before) {  // crossfadeStart still -1: pictureA for ever
        bump.ComposeHeights(c.time);
        EXPECT_EQ(bump.accum[0], c.height) << c.time;
    }
    bump.crossfadeStart = 5000;
    // 4999 is still before the start, so A is alone. At 5000 the weights (255, 0) give 200 × 255
    // >> 8 = 199. At 9800, halfway through, they give (200 + 100) × 128 >> 8 = 150. At 14599 they
    // give 100 × 255 >> 8 = 99. From 14600 on, B stands alone at 100.
    for (const Case& c :
         {Case{4999, 200}, Case{5000, 199}, Case{9800, 150}, Case{14599, 99}, Case{14600, 100}, Case{99999, 100}}) {
        bump.ComposeHeights(c.time);
        EXPECT_EQ(bump.accum[0], c.height) << c.time;
        // The last byte is checked too, so the whole plane is blended, not just its start.
        EXPECT_EQ(bump.accum[planeSize - 1], c.height) << c.time;
    }
}

TEST_F(BumpedSurfaceTest, EveryFrameEndsWithAnEmptyAccum) {
    ASSERT_EQ(InitWith(Flat(200), Flat(100)), 1);
    ASSERT_EQ(bump.Render(5000), 1);
    // The accum plane holds heights only during a frame; after Render it is zero again.
    EXPECT_TRUE(std::all_of(bump.accum, bump.accum + planeSize, [](std::uint8_t v) { return v == 0; }));
}

// The light offsets by the table entries that time selects: (t / 2) mod 3600 and (t / 3) mod 3600.
TEST_F(BumpedSurfaceTest, FlatPictureShowsTheUndisturbedSpotOneRowUp) {
    ASSERT_EQ(InitWith(Flat(77), Flat(77)), 1);
    struct Case {
        std::int32_t time;
        int cosIndex, sinIndex;
    };
    // For 10000: 5000 mod 3600 = 1400 and 3333 mod 3600 = 3333. For -1000: -500 and -333 wrap to
    // 3100 and 3267.
    for (const Case& c : {Case{0, 0, 0}, Case{10000, 1400, 3333}, Case{-1000, 3100, 3267}}) {
        std::memset(bump.canvas, 0, planeSize);
        ASSERT_EQ(bump.Render(c.time), 1);
        // Shifting by 2 turns table entries into light offsets; cosTable[0] gives 63, as the next
        // test asserts.
        const int lx = cosTable[c.cosIndex] >> 2;
        const int ly = sinTable[c.sinIndex] >> 2;
        int mismatches = 0;
        for (int y = 1; y < 239; ++y) {
            for (int x = 0; x < 320; ++x) {
                // Pixel (x, y) reads light map column (x >> 1) - lx + 64 and row (y >> 1) - ly +
                // 64. An index outside 0..255 means black.
                const int u = (x >> 1) - lx + 64;
                const int w = (y >> 1) - ly + 64;
                const int expected = u >= 0 && u <= 255 && w >= 0 && w <= 255 ? bump.lightMap[w * 256 + u] : 0;
                // Picture row y lands in canvas row y - 1, which is the one-row-up shift.
                mismatches += bump.canvas[(y - 1) * 320 + x] != expected;
            }
        }
        EXPECT_EQ(mismatches, 0) << c.time;
        // Everything from canvas row 238 to the end of the plane stays 0.
        EXPECT_TRUE(
            std::all_of(bump.canvas + 238 * 320, bump.canvas + planeSize, [](std::uint8_t v) { return v == 0; }));
    }
    DDSURFACEDESC2 description;
    ASSERT_EQ(LockWhole(bump.surface, description), DD_OK);
    const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(description.lpSurface) +
                                                             100 * description.lPitch);
    // The surface holds 32-bit palette colours, not indices. lPitch is the row length in bytes,
    // hence the cast to bytes before the row offset.
    EXPECT_EQ(row[200], bump.palette[bump.canvas[100 * 320 + 200]]);
    bump.surface->Unlock(nullptr);
}

// At t = 0 the light stands at lx = 63 (cos 255 >> 2), ly = 0, so pixel (x, 120) reads lightMap row 124,
// column (x >> 1) + 1 plus its slope's shift.
TEST_F(BumpedSurfaceTest, SteepestSlopesShiftTheLookupBy63AndMinus64Columns) {
    Picture ridge = Flat(0);
    // A single spike at column 250 of row 120, so its two horizontal neighbours see the steepest
    // possible slope, 255.
    ridge[120 * 320 + 250] = 255;
    ASSERT_EQ(InitWith(ridge, ridge), 1);
    ASSERT_EQ(cosTable[0] >> 2, 63);
    ASSERT_EQ(bump.Render(0), 1);
    // Pixel 251 reads column (251 >> 1) + 1 = 126, pushed 63 further by its left neighbour.
    EXPECT_EQ(bump.canvas[119 * 320 + 251], bump.lightMap[124 * 256 + 126 + 63]);  // left neighbour 255 higher
    // Pixel 249 reads column (249 >> 1) + 1 = 125, pulled back 64 by its right neighbour.
    EXPECT_EQ(bump.canvas[119 * 320 + 249], bump.lightMap[124 * 256 + 125 - 64]);  // right neighbour 255 higher
    EXPECT_NE(bump.canvas[119 * 320 + 251], bump.lightMap[124 * 256 + 126]);
    EXPECT_NE(bump.canvas[119 * 320 + 249], bump.lightMap[124 * 256 + 125]);
}

TEST_F(BumpedSurfaceTest, MissingOrShortPictureIsReportedAndEndsInit) {
    struct Case {
        int id;
        std::optional<Picture> bytes;
        const char* message;
    };
    const Case cases[] = {{IDR_RELIEF_A, std::nullopt, "BumpedSurface> FindResource FAILED"},
                          {IDR_RELIEF_B, std::nullopt, "BumpedSurface> FindResource FAILED"},
                          {IDR_RELIEF_A, Picture(planeSize - 1, 9), "BumpedSurface> LoadResource FAILED"},
                          {IDR_RELIEF_B, Picture(), "BumpedSurface> LoadResource FAILED"}};
    for (const Case& c : cases) {
        // Both slots are refilled on every pass, so only the case's own id is bad.
        host.resources[IDR_RELIEF_A] = Flat(1);
        host.resources[IDR_RELIEF_B] = Flat(2);
        // A nullopt leaves the id with no data, which gives the FindResource failure. A picture
        // one byte short, or an empty one, gives the LoadResource failure instead.
        host.resources[c.id] = c.bytes;
        EXPECT_EQ(bump.Init(), 0) << c.id;
        EXPECT_EQ(LastMessage(), c.message) << c.id;
        // A failed Init leaves no surface behind.
        EXPECT_EQ(bump.surface, nullptr);
    }
}

TEST_F(BumpedSurfaceTest, SecondInitRenewsSurfaceAndTimesButKeepsThePictures) {
    ASSERT_EQ(InitWith(Flat(11), Flat(22)), 1);
    bump.crossfadeStart = 5;
    bump.fadeOutStart = 6;
    // Blanking the light map shows that the second Init builds it again, as the check on
    // LightAt(0, 0) confirms.
    std::memset(bump.lightMap, 0, sizeof bump.lightMap);
    ASSERT_EQ(InitWith(Flat(33), Flat(44)), 1);
    // The pictures still hold 11 and 22, not 33 and 44, and FindResourceA ran only twice over both
    // Inits, so the second Init does not read the pictures again.
    EXPECT_EQ(bump.pictureA[0], 11);
    EXPECT_EQ(bump.pictureB[planeSize - 1], 22);
    EXPECT_EQ(bump.crossfadeStart, never);
    EXPECT_EQ(bump.fadeOutStart, never);
    EXPECT_EQ(LightAt(0, 0), 255);
    EXPECT_NE(bump.surface, nullptr);
    EXPECT_EQ(host.callCount("CreateSurface"), 2);
    EXPECT_EQ(host.callCount("FindResourceA"), 2);
}

}  // namespace
