// The capture's command line: what to capture, how, and where to; every bad value is named with
// the values it may take, and --help states the same ranges and defaults from the values below.
#pragma once

#include <string>
#include <vector>

// The values a numeric option may take: whole numbers, or seconds, from `low` to `high`.
struct OptionRange {
    double low, high;
    bool whole;
};

constexpr OptionRange fpsRange{1, 1000, true};
constexpr OptionRange secondsRange{0, 1e6, false};
constexpr OptionRange scaleRange{1, 16, true};
constexpr OptionRange qualityRange{0, 51, true};  // x264's constant rate factor: 0 is lossless

constexpr int defaultFps = 60;
constexpr int defaultVideoScale = 3;  // 960x720
constexpr int defaultFrameScale = 1;  // 320x240
// About 6 Mbit/s for the whole show at 960x720 and 60 fps, with no banding in the flashes or the
// field lines' glow.
constexpr int defaultQuality = 21;

struct Options {
    int fps = defaultFps;
    double start = 0;     // seconds into the song
    double seconds = -1;  // below 0: to the song's end
    int scale = 0;        // 0 until parsed: the default for the output's kind
    int quality = defaultQuality;
    std::string module, output;
    std::vector<double> layers;  // --layers: the moments, in seconds
    bool cues = false, hashes = false, video = false, help = false, version = false;
};

// What --help prints.
std::string UsageText();

// Fills the options; the empty string when they are sound, else the one message saying what is wrong.
std::string ParseOptions(int argc, char** argv, Options& o);

// An output name ending in .mp4, .mkv or .mov, in any letter case, is a video.
bool IsVideoName(const std::string& name);
