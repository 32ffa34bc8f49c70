// The flash's colour over time, with its exact float arithmetic.
#include <gtest/gtest.h>

#include "render/screen.h"
#include "effects/effects.h"
#include "platform/virtual/virtual_host.h"

namespace {

class Flash : public testing::Test {
protected:
    void SetUp() override {
        qhost::SetCurrent(&host);
        // The device has to exist before flash.Init(), which reports success as 1; startTime 10000
        // is the base that every Render time below adds its elapsed milliseconds to.
        ASSERT_EQ(DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&directDraw), IID_IDirectDraw7, nullptr), DD_OK);
        ASSERT_EQ(flash.Init(), 1);
        flash.red = flash.green = flash.blue = 255;
        flash.startTime = 10000;
    }
    void TearDown() override { qhost::SetCurrent(nullptr); }

    // Reads the first 32-bit pixel of the flash surface, which the checks compare against a
    // 0x00RRGGBB value.
    std::uint32_t Pixel() {
        DDSURFACEDESC2 d;
        EXPECT_EQ(LockWhole(flash.surface, d), DD_OK);
        const std::uint32_t p = *static_cast<std::uint32_t*>(d.lpSurface);
        flash.surface->Unlock(nullptr);
        return p;
    }

    qhost::VirtualHost host;
};

TEST_F(Flash, FadesFromWhiteToBlackOverFifteenHundredMilliseconds) {
    flash.fadeRate = 0.05f;
    const struct {
        int elapsed;
        std::uint32_t grey;
    } cases[] = {{0, 255}, {375, 191}, {750, 127}, {1125, 63}, {1499, 0}};
    for (const auto& c : cases) {
        ASSERT_EQ(flash.Render(10000 + c.elapsed), 1) << c.elapsed;
        EXPECT_EQ(Pixel(), c.grey << 16 | c.grey << 8 | c.grey) << c.elapsed;
    }
}

TEST_F(Flash, EndsAtFifteenHundredMilliseconds) {
    flash.fadeRate = 0.05f;
    // Render returns 0 once the flash is over, with 1500 ms as the first time that counts as over.
    EXPECT_EQ(flash.Render(10000 + 1500), 0);
}

TEST_F(Flash, SlowFlashIsHalfWayAtThirtySevenFiftyAndLastsSeventyFiveHundred) {
    // A fifth of the rate takes five times as long (7500 ms), so 3750 ms is half-way and gives
    // 127.5, truncated to 0x7F.
    flash.fadeRate = 0.01f;
    ASSERT_EQ(flash.Render(10000 + 3750), 1);
    EXPECT_EQ(Pixel(), 0x7F7F7Fu);
    EXPECT_EQ(flash.Render(10000 + 7499), 1);
    EXPECT_EQ(flash.Render(10000 + 7500), 0);
}

// Each channel is multiplied by the strength and truncated: 255 becomes 0x7F, 128 becomes 0x40 and
// 0 stays 0.
TEST(FlashFill, ScalesEachChannelAtHalfStrength) { EXPECT_EQ(FlashFill(255, 128, 0, 0.5f), 0x7F4000u); }

TEST_F(Flash, SecondInitReleasesTheFirstSurface) {
    ASSERT_EQ(flash.Init(), 1);
    EXPECT_NE(flash.surface, nullptr);
    EXPECT_EQ(host.callCount("Surface.Release"), 1);
}

}  // namespace
