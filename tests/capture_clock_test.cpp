// The capture's clock: the sound of each frame is the slice of the song that the virtual clock puts
// under it, whole sample frames that add up to the song at any frame rate, also one that does not
// divide the mixing rate.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "capture/frame_loop.h"
#include "capture/frame_sink.h"
#include "capture/options.h"
#include "platform/virtual/virtual_host.h"

namespace {

TEST(CaptureClock, EachFrameGetsTheSoundFromItsStartToTheNextFramesStart) {
    const struct {
        int fps;
        long frame, from, to;
    } cases[] = {
        {7, 0, 0, 6857},           {7, 1, 6857, 13714}, {7, 6, 41142, 48000},
        {7, 20, 137142, 144000},   {60, 0, 0, 800},     {60, 59, 47200, 48000},
        {1000, 999, 47952, 48000}, {1, 0, 0, 48000},    {30, 1000000, 1600000000, 1600001600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fps << " fps, frame " << c.frame);
        const SoundSlice s = SliceOfFrame(c.frame, c.fps);
        EXPECT_EQ(s.from, c.from);
        EXPECT_EQ(s.to, c.to);
        EXPECT_EQ(SliceOfFrame(c.frame + 1, c.fps).from, s.to);  // no sample twice, none left out
    }
}

// Frames first .. first + count - 1 at `fps` as PNG frames and audio.wav into a fresh `folder`, on
// `host`; the result, or frames -1 when the sink cannot open or close.
CaptureResult CaptureInto(const std::string& folder, int fps, long first, long count, qhost::VirtualHost& host) {
    std::filesystem::remove_all(folder);
    Options o;
    o.fps = fps;
    o.scale = 1;
    o.output = folder;
    FrameSink sink;
    CaptureResult result;
    result.frames = -1;
    if (!sink.Open(o)) return result;
    result = RunCapture(o, sink, first, count, host);
    if (!sink.Close(result.failed)) result.frames = -1;
    return result;
}

// 7 frames a second for 3 s: 21 frames, and a WAV of exactly 3 s of sound.
TEST(CaptureClock, AFrameRateThatDoesNotDivideTheMixingRateStillGivesTheWholeSound) {
    const std::string folder = testing::TempDir() + "fps7/";
    qhost::VirtualHost host;
    EXPECT_EQ(CaptureInto(folder, 7, 0, 21, host).frames, 21);
    EXPECT_TRUE(std::filesystem::exists(folder + "frame-000020.png"));
    EXPECT_FALSE(std::filesystem::exists(folder + "frame-000021.png"));
    // 44 bytes of header, then 16-bit stereo: 4 bytes a sample frame.
    EXPECT_EQ(std::filesystem::file_size(folder + "audio.wav"), 44u + 3u * 48000u * 4u);
}

// The range is counted from its first frame, however late in the show: a host that would stop the
// show after 8 frames (as the virtual host stops any run after its frame limit) cuts nothing.
TEST(CaptureClock, NoFrameLimitCutsARangeShort) {
    const std::string folder = testing::TempDir() + "late/";
    qhost::VirtualHost host;
    host.frameLimit = 8;
    const CaptureResult result = CaptureInto(folder, 60, 5, 10, host);
    EXPECT_FALSE(result.failed);
    EXPECT_EQ(result.frames, 10);
    EXPECT_TRUE(std::filesystem::exists(folder + "frame-000009.png"));
    EXPECT_EQ(std::filesystem::file_size(folder + "audio.wav"), 44u + 10u * 800u * 4u);
}

}  // namespace
