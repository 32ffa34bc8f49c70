// Scene markers that arrive within one frame each do their action: two W00 on one row, and the
// show's own song at one and two frames a second, still run every scene to the black end.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "effects/effects.h"
#include "music/music.h"
#include "music/timeline.h"
#include "platform/player/midas_layer.h"
#include "platform/virtual/virtual_host.h"
#include "tests/kit/kit.h"
#include "tests/midas_test_module.h"

namespace {

using qhost::VirtualHost;

bool Black(const std::vector<std::uint32_t>& frame) {
    return !frame.empty() &&
           std::all_of(frame.begin(), frame.end(), [](std::uint32_t p) { return (p & 0xFFFFFF) == 0; });
}

struct Ending {
    int lastCountFrame = -1;  // the first frame at which count 31 had been handled
    bool blackAtTheEnd = false;
};

// Plays the show at `fps` until 10 s after count 31 (or `limitSeconds` of demo time).
Ending PlayToTheEnd(int fps, int limitSeconds) {
    VirtualHost host;
    Ending ending;
    const auto look = [&](VirtualHost&, int frame) {
        if (handledSync >= 31 && ending.lastCountFrame < 0) ending.lastCountFrame = frame;
    };
    const auto goOn = [&](VirtualHost& h, int frame) {
        const bool done = ending.lastCountFrame >= 0 && frame >= ending.lastCountFrame + 10 * fps;
        if (done) ending.blackAtTheEnd = Black(h.lastFrame);
        return !done && frame < limitSeconds * fps;
    };
    EXPECT_EQ(kit::PlayShow(host, fps, {look, goOn}), 0);
    return ending;
}

// Count 28 starts the second sweep run after count 3 ended the first, and count 31 ends it.
void ExpectEveryMarkerApplied() {
    EXPECT_GE(handledSync, 31);
    EXPECT_GT(sweep.startTime, field.startTime) << "count 28 was not applied";
    EXPECT_EQ(sweep.endTime, static_cast<std::uint32_t>(dotCube.endTime));
    EXPECT_EQ(flash.fadeRate, 0.01f) << "count 31 was not applied";
}

TEST(SceneMarkers, TwoOnOneRowEachDoTheirActionToTheBlackEnd) {
    // 16 rows, each with W00 on both channels: 32 markers in 1.92 s, two at a time.
    xmtest::Builder b(2);
    const int p = b.AddPattern(16);
    for (int row = 0; row < 16; ++row)
        for (int channel = 0; channel < 2; ++channel) b.Set(p, row, channel, xmtest::Sync(0));
    b.SetOrders({0});
    const std::vector<std::uint8_t> bytes = b.Build();
    const std::string path = testing::TempDir() + "two-markers-a-row.xm";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    MidasUseFallbackModule(false);
    MidasRedirectModule(path.c_str());
    const Ending ending = PlayToTheEnd(25, 60);
    MidasRedirectModule("");
    std::filesystem::remove(path);
    EXPECT_GE(ending.lastCountFrame, 0) << "count 31 never came";
    EXPECT_TRUE(ending.blackAtTheEnd);
    ExpectEveryMarkerApplied();
}

// At one frame a second several markers fall within a frame; at two, markers 27 and 28 do.
TEST(SceneMarkers, TheSongAtOneFrameASecondRunsEveryScene) {
    const Ending ending = PlayToTheEnd(1, 400);
    EXPECT_GE(ending.lastCountFrame, 0);
    EXPECT_TRUE(ending.blackAtTheEnd);
    ExpectEveryMarkerApplied();
}

TEST(SceneMarkers, TheSongAtTwoFramesASecondRunsEveryScene) {
    const Ending ending = PlayToTheEnd(2, 400);
    EXPECT_GE(ending.lastCountFrame, 0);
    EXPECT_TRUE(ending.blackAtTheEnd);
    ExpectEveryMarkerApplied();
}

}  // namespace
