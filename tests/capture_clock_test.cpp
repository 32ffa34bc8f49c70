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

// 7 frames a second for 3 s: 21 frames, and a WAV of exactly 3 s of sound.
TEST(CaptureClock, AFrameRateThatDoesNotDivideTheMixingRateStillGivesTheWholeSound) {
    const std::string folder = testing::TempDir() + "fps7/";
    std::filesystem::remove_all(folder);
    Options o;
    o.fps = 7;
    o.seconds = 3;
    o.scale = 1;
    o.output = folder;
    FrameSink sink;
    ASSERT_TRUE(sink.Open(o));
    const CaptureResult result = RunCapture(o, sink, 0, 21);
    ASSERT_TRUE(sink.Close(result.failed));
    EXPECT_EQ(result.frames, 21);
    EXPECT_TRUE(std::filesystem::exists(folder + "frame-000020.png"));
    EXPECT_FALSE(std::filesystem::exists(folder + "frame-000021.png"));
    // 44 bytes of header, then 16-bit stereo: 4 bytes a sample frame.
    EXPECT_EQ(std::filesystem::file_size(folder + "audio.wav"), 44u + 3u * 48000u * 4u);
}

}  // namespace
