// The sequencer on the virtual host: the event table, counts that arrive together, the render table, its
// compositing and the clock.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "effects/effects.h"
#include "music/music.h"
#include "music/timeline.h"
#include "platform/virtual/virtual_host.h"
#include "render/screen.h"

namespace {

using qhost::VirtualHost;

// Runs the demo; the counts are delivered one per frame from frame 0 at demo time 1000 ms, then
// `check` runs on the frame after the last one and the demo ends.
template <typename Check>
void RunCounts(std::vector<std::int32_t> counts, Check check) {
    VirtualHost host;
    host.audioBufferFrames = 4800;  // a 100 ms mixing buffer
    host.onFrame = [&](VirtualHost& h, int frame) {
        h.clock = 1000 + static_cast<std::uint32_t>(frame);
        if (frame < static_cast<int>(counts.size())) {
            syncCount.store(counts[static_cast<std::size_t>(frame)]);
        } else {
            check();
            h.PressKey(VK_ESCAPE);
        }
    };
    ASSERT_EQ(host.Run(), 0);
}

TEST(Timeline, EventTableSetsTheFieldsOfEachCount) {
    // Each count handled on its own frame: the frame after frame k runs at 1000 + k ms, and its event
    // time adds the 100 ms mixing buffer.
    std::vector<std::int32_t> counts;
    for (int n = 1; n <= 6; ++n) counts.push_back(n);
    RunCounts(counts, [] {
        EXPECT_EQ(bump.crossfadeStart, 1100u);
        EXPECT_EQ(bump.fadeOutStart, 1101u);
        EXPECT_EQ(sweep.startTime, 1101);
        EXPECT_EQ(sweep.endTime, 1102u);
        EXPECT_EQ(field.startTime, 1102);
        EXPECT_EQ(flash.startTime, 1102);
        EXPECT_EQ(flash.red + flash.green + flash.blue, 3 * 255);
        EXPECT_EQ(flash.fadeRate, 0.05f);
        EXPECT_EQ(dotCube.startTime.load(), 1103);
        EXPECT_EQ(topText.startTime.load(), 1104);
        EXPECT_EQ(bottomText.startTime.load(), 1105);
        EXPECT_STREQ(topText.nextText, "Greetz");
        EXPECT_STREQ(bottomText.nextText, "To");
        EXPECT_EQ(handledSync, 6);
    });
}

struct TextCase {
    std::int32_t count;
    const char* top;  // nextText of each text object once every count up to `count` is applied
    const char* bottom;
};

class GreetingCounts : public testing::TestWithParam<TextCase> {};

// The counts 1 to `count` arrive within one frame: each hands over its text, so the newest text of
// each object is that of the last count that was its.
TEST_P(GreetingCounts, HandOverTheirTexts) {
    const TextCase c = GetParam();
    RunCounts({c.count}, [&] {
        EXPECT_EQ(handledSync, c.count);
        EXPECT_STREQ(topText.nextText, c.top);
        EXPECT_STREQ(bottomText.nextText, c.bottom);
    });
}

INSTANTIATE_TEST_SUITE_P(EveryTextCount, GreetingCounts,
                         testing::Values(TextCase{5, "Greetz", ""}, TextCase{6, "Greetz", "To"},
                                         TextCase{7, greetTexts[1], "To"}, TextCase{8, greetTexts[1], greetTexts[12]},
                                         TextCase{23, greetTexts[9], greetTexts[19]},
                                         TextCase{24, greetTexts[9], "and"}, TextCase{25, "finally", "and"},
                                         TextCase{26, "finally", "you"}, TextCase{27, "", "you"}, TextCase{28, "", ""},
                                         TextCase{31, "", ""}, TextCase{40, "", ""}));

TEST(Timeline, SecondSweepAndTheEnd) {
    RunCounts({28}, [] {
        EXPECT_EQ(sweep.startTime, 1100);
        EXPECT_EQ(sweep.endTime, never);
    });
}

TEST(Timeline, CountThirtyOneEndsEverythingWithASlowFlash) {
    RunCounts({31}, [] {
        EXPECT_EQ(flash.startTime, 1100);
        EXPECT_EQ(flash.fadeRate, 0.01f);
        EXPECT_EQ(flash.red, 255);
        EXPECT_EQ(sweep.endTime, 1100u);
        EXPECT_EQ(dotCube.endTime, 1100u);
        EXPECT_EQ(field.endTime, 1100u);
    });
}

TEST(Timeline, AJumpFromTwoToFourAppliesCountThreeToo) {
    RunCounts({2, 4}, [] {
        EXPECT_EQ(handledSync, 4);
        EXPECT_EQ(sweep.endTime, 1101u);
        EXPECT_EQ(field.startTime, 1101);
        EXPECT_EQ(flash.fadeRate, 0.05f);
        EXPECT_EQ(flash.startTime, 1101);
        EXPECT_EQ(dotCube.startTime.load(), 1101);
    });
}

// Markers that arrive within one frame (two on one row, or a low frame rate) each do their action,
// in order, all stamped with that frame's event time.
TEST(Timeline, EveryCountOfAJumpIsAppliedInOrder) {
    RunCounts({0, 6}, [] {
        EXPECT_EQ(handledSync, 6);
        EXPECT_EQ(bump.crossfadeStart, 1101u);
        EXPECT_EQ(bump.fadeOutStart, 1101u);
        EXPECT_EQ(topText.startTime.load(), 1101);
        EXPECT_EQ(bottomText.startTime.load(), 1101);
        EXPECT_STREQ(topText.nextText, "Greetz");
        EXPECT_STREQ(bottomText.nextText, "To");
    });
}

// 28 opens the second sweep with no end and 31 ends it: applied in order, the end stays.
TEST(Timeline, AJumpOverTheSecondSweepEndsItAtTheLastCount) {
    RunCounts({27, 31}, [] {
        EXPECT_EQ(handledSync, 31);
        EXPECT_EQ(sweep.startTime, 1101);
        EXPECT_EQ(sweep.endTime, 1101u);
        EXPECT_EQ(flash.fadeRate, 0.01f);
        EXPECT_EQ(dotCube.endTime, 1101u);
    });
}

// Which effects each handled count calls, in drawing order.
TEST(Timeline, RenderTableCallsTheEffectsOfEachScene) {
    const Effect* b = &bump;
    const Effect* f = &field;
    const Effect* d = &dotCube;
    const Effect* s = &sweep;
    const Effect* x = &flash;
    const Effect* top = &topText;
    const Effect* bottom = &bottomText;
    struct Row {
        std::int32_t h;
        std::vector<const Effect*> effects;
    };
    const Row rows[] = {
        {0, {b}},
        {1, {b}},
        {2, {b, s}},
        {3, {f, s, x}},
        {4, {f, d}},
        {5, {f, d, top}},
        {6, {f, d, top, bottom}},
        {26, {f, d, top, bottom}},
        {27, {f, d, bottom}},
        {28, {f, d}},
        {29, {f, d, s}},
        {30, {f, d, s}},
        {31, {f, d, s, x}},
        {32, {f, s, x}},
        {100, {f, s, x}},
    };
    for (const Row& row : rows) {
        std::vector<const Effect*> called;
        for (const SceneLayer& layer : sceneLayers)
            if (LayerActive(layer, row.h)) called.push_back(layer.effect);
        EXPECT_EQ(called, row.effects) << "h = " << row.h;
    }
}

TEST(Timeline, LayersAreCopiedOrAddedOverTheirRows) {
    struct Rows {
        const Effect* effect;
        int first, end;
    };
    const Rows expected[] = {{&bump, 0, 0},    {&field, 0, 0},     {&dotCube, 0, 240},     {&sweep, 0, 240},
                             {&flash, 0, 240}, {&topText, 0, 100}, {&bottomText, 140, 240}};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(sceneLayers[i].effect, expected[i].effect);
        EXPECT_EQ(sceneLayers[i].firstRow, expected[i].first);
        EXPECT_EQ(sceneLayers[i].endRow, expected[i].end);
    }
}

// A 320x240 surface of the screen's kind with `value` in every byte.
IDirectDrawSurface7* FilledSurface(std::uint8_t value) {
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof d;
    d.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    d.dwWidth = 320;
    d.dwHeight = 240;
    d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    IDirectDrawSurface7* surface = nullptr;
    if (directDraw->CreateSurface(&d, &surface, nullptr) != DD_OK || LockWhole(surface, d) != DD_OK) return nullptr;
    for (int y = 0; y < 240; ++y) std::memset(static_cast<std::uint8_t*>(d.lpSurface) + y * d.lPitch, value, 1280);
    surface->Unlock(nullptr);
    return surface;
}

// Every scene's compositing as the back buffer receives it: each layer's surface holds a bit of its
// own (bump 1, field 2, dots 4, sweep 8, flash 16, top text 32, bottom text 64), and the back buffer
// starts at 128, which only a copy takes away. So a byte shows which layer was copied last and
// which were added over its row.
TEST(Timeline, EachSceneCopiesOneBaseLayerAndAddsTheRestOverTheirRows) {
    VirtualHost host;
    qhost::SetCurrent(&host);
    ASSERT_EQ(DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&directDraw), IID_IDirectDraw7, nullptr), DD_OK);
    for (int i = 0; i < 7; ++i) ASSERT_NE(sceneLayers[i].effect->surface = FilledSurface(1 << i), nullptr);
    struct Scene {
        std::int32_t first, last;  // handled counts
        int top, middle, bottom;   // the bytes at rows 50, 120 and 200
    };
    const Scene scenes[] = {
        {0, 1, 1, 1, 1},      {2, 2, 9, 9, 9},      {3, 3, 26, 26, 26},   {4, 4, 6, 6, 6},
        {5, 5, 38, 6, 6},     {6, 26, 38, 6, 70},   {27, 27, 6, 6, 70},   {28, 28, 6, 6, 6},
        {29, 30, 14, 14, 14}, {31, 31, 30, 30, 30}, {32, 40, 26, 26, 26},
    };
    for (const Scene& scene : scenes) {
        for (std::int32_t h = scene.first; h <= scene.last; ++h) {
            backBuffer = FilledSurface(128);
            ASSERT_NE(backBuffer, nullptr);
            for (const SceneLayer& layer : sceneLayers)
                if (LayerActive(layer, h)) CompositeLayer(layer);
            DDSURFACEDESC2 d;
            ASSERT_EQ(LockWhole(backBuffer, d), DD_OK);
            const auto* bytes = static_cast<const std::uint8_t*>(d.lpSurface);
            EXPECT_EQ(bytes[50 * d.lPitch], scene.top) << "h = " << h;
            EXPECT_EQ(bytes[120 * d.lPitch + 640], scene.middle) << "h = " << h;
            EXPECT_EQ(bytes[200 * d.lPitch + 1279], scene.bottom) << "h = " << h;
            backBuffer->Unlock(nullptr);
            backBuffer->Release();
        }
    }
    for (const SceneLayer& layer : sceneLayers) {
        layer.effect->surface->Release();
        layer.effect->surface = nullptr;
    }
    backBuffer = nullptr;
    directDraw->Release();
    directDraw = nullptr;
    qhost::SetCurrent(nullptr);
}

TEST(Timeline, DemoTimeCountsFromTheStartTick) {
    VirtualHost host;
    host.clock = 5000;
    host.onFrame = [](VirtualHost& h, int frame) {
        if (frame == 0) {
            EXPECT_EQ(demoTime.load(), 0.0f);
        }
        if (frame == 1) {
            EXPECT_EQ(demoTime.load(), 250.0f);
        }
        h.clock += 250;
        if (frame == 1) h.PressKey(VK_ESCAPE);
    };
    ASSERT_EQ(host.Run(), 0);
    EXPECT_EQ(startTick, 5000.0f);
}

TEST(Timeline, BeforeTheFirstCountOnlyTheBumpSceneDrawsAndTheFrameStartsBlack) {
    VirtualHost host;
    host.onFrame = [](VirtualHost& h, int frame) {
        if (frame == 2) h.PressKey(VK_ESCAPE);
    };
    ASSERT_EQ(host.Run(), 0);
    EXPECT_EQ(handledSync, 0);
    EXPECT_GE(host.callCount("Blt"), 3);  // the colour fill of every frame
}

}  // namespace
