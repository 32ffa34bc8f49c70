// The video writer: its encoding thread gives the bytes of encoding each picture and sound in turn
// on the caller's thread, and a write that fails part way leaves the old file of that name.
#include "capture/video_writer.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
}

namespace {

std::string Bytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Frame n: a gradient that moves, so that every picture differs; its sound a rising tone.
std::vector<std::uint32_t> Picture(int n) {
    std::vector<std::uint32_t> pixels(320 * 240);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
            pixels[static_cast<std::size_t>(y * 320 + x)] =
                static_cast<std::uint32_t>(((x + 3 * n) & 0xFF) << 16 | ((y + n) & 0xFF) << 8 | ((x ^ y) & 0xFF));
    return pixels;
}

std::vector<float> Sound(int n) {
    std::vector<float> samples(2 * 1920);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(((static_cast<int>(i) * (n + 1)) % 200) - 100) / 200.0f;
    return samples;
}

// 50 frames at 25 fps with their sound; the writer's Finish result.
bool Write(VideoWriter& writer, const std::string& path, int frames = 50) {
    std::string error;
    if (!writer.Open(path, 25, 2, 23, error)) return false;
    for (int n = 0; n < frames; ++n) {
        const std::vector<float> sound = Sound(n);
        if (!writer.Audio(sound.data(), 1920) || !writer.Frame(Picture(n).data())) {
            writer.Abandon();
            return false;
        }
    }
    return writer.Finish(error);
}

// MP4: a Matroska file carries random ids of its own, so two runs differ there anyway.
TEST(CaptureVideo, TheEncodingThreadGivesTheBytesOfEncodingInTurn) {
    const std::string threaded = testing::TempDir() + "threaded.mp4", inTurn = testing::TempDir() + "in-turn.mp4";
    VideoWriter withThread(true), withoutThread(false);
    ASSERT_TRUE(Write(withThread, threaded));
    ASSERT_TRUE(Write(withoutThread, inTurn));
    const std::string a = Bytes(threaded), b = Bytes(inTurn);
    EXPECT_GT(a.size(), 1000u);
    EXPECT_TRUE(a == b) << a.size() << " and " << b.size() << " bytes";
    std::filesystem::remove(threaded);
    std::filesystem::remove(inTurn);
}

// Scaled first, then encoded: the benchmark's encoder alone makes the same file.
TEST(CaptureVideo, PicturesScaledBeforehandGiveTheSameBytes) {
    const std::string direct = testing::TempDir() + "direct.mp4", scaled = testing::TempDir() + "scaled.mp4";
    VideoWriter first;
    ASSERT_TRUE(Write(first, direct, 20));
    VideoWriter second;
    std::string error;
    ASSERT_TRUE(second.Open(scaled, 25, 2, 23, error)) << error;
    for (int n = 0; n < 20; ++n) {
        AVFrame* picture = second.Scale(Picture(n).data());
        ASSERT_NE(picture, nullptr);
        const std::vector<float> sound = Sound(n);
        EXPECT_TRUE(second.Audio(sound.data(), 1920));
        EXPECT_TRUE(second.ScaledFrame(picture));
        av_frame_free(&picture);
    }
    ASSERT_TRUE(second.Finish(error)) << error;
    EXPECT_TRUE(Bytes(direct) == Bytes(scaled));
    std::filesystem::remove(direct);
    std::filesystem::remove(scaled);
}

// The file size limit stands in for a full disk: the failure comes back from a later Frame or from
// Finish, with its reason, and the file that had the name stays as it was.
TEST(CaptureVideo, AWriteThatFailsLeavesTheOldFile) {
    const std::string path = testing::TempDir() + "kept.mp4";
    std::ofstream(path) << "an older show";
    rlimit old{}, small{};
    getrlimit(RLIMIT_FSIZE, &old);
    small = old;
    small.rlim_cur = 20000;
    std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    VideoWriter writer;
    const bool written = Write(writer, path, 200);
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_FALSE(written);
    EXPECT_EQ(Bytes(path), "an older show");
    for (const auto& entry : std::filesystem::directory_iterator(testing::TempDir()))
        EXPECT_EQ(entry.path().filename().string().rfind("kept.mp4.", 0), std::string::npos) << entry.path();
    std::filesystem::remove(path);
}

}  // namespace
