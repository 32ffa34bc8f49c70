// The capture's command line: each bad value is named with the values it may take, and the
// defaults follow from the output's kind.
#include "capture/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Puts a program name in front as argv[0] and passes pointers into args, which lives until
// ParseOptions returns. The result is the parser's message, and the tests expect an empty string
// when the arguments are accepted.
std::string Parse(std::vector<std::string> args, Options& o) {
    args.insert(args.begin(), "quendralis-capture");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    return ParseOptions(static_cast<int>(argv.size()), argv.data(), o);
}

// A value out of its range: each option with the values tried and the words that name its range.
struct RangeCase {
    const char* option;
    std::vector<const char*> values;
    const char* words;
};

// A value that does not read as a whole number, such as "2.5" or "nope", is out of range just like
// "0" or "1001". "1,,2" fails because of its empty middle time.
const RangeCase rangeCases[] = {
    {"--fps", {"0", "1001", "2.5", "nope"}, "a whole number from 1 to 1000"},
    {"--scale", {"17"}, "a whole number from 1 to 16"},
    {"--start", {"-1"}, "seconds from 0 to 1000000"},
    {"--seconds", {"inf"}, "seconds from 0 to 1000000"},
    {"--quality", {"52", "-1", "20.5"}, "a whole number from 0 to 51"},
    {"--layers", {"x", "1,,2"}, "times in seconds from 0 to below the song's end, separated by commas"},
};

TEST(CaptureOptions, AValueOutOfRangeIsNamedWithTheValuesItMayTake) {
    for (const RangeCase& c : rangeCases)
        for (const char* value : c.values) {
            Options o;
            // --quality is only accepted with a video output; with "out" it would give the
            // video-only error, not its range.
            const std::string output = std::string(c.option) == "--quality" ? "x.mp4" : "out";
            // For example "--fps 0: a whole number from 1 to 1000".
            EXPECT_EQ(Parse({c.option, value, output}, o), std::string(c.option) + " " + value + ": " + c.words);
        }
}

// Every other mistake, with the one message that names it.
struct BadCase {
    std::vector<std::string> args;
    const char* message;
};

// Each argument list has exactly one message. In the --seconds cases, 0.4 s at 1 fps is 0.4 of a
// frame, so an in-range value still fails for giving no whole frame.
const BadCase badCases[] = {
    {{"out", "--fps"}, "--fps: needs a value, a whole number from 1 to 1000"},
    {{"out", "--module"}, "--module: needs a value, a file name"},
    {{"--cues", "out"}, "--cues prints the cue list and writes no OUTPUT ('out')"},
    {{"--hashes", "out"}, "--hashes writes no OUTPUT ('out')"},
    {{"--cues", "--hashes"}, "--cues and --hashes: one or the other"},
    {{}, "no OUTPUT given"},
    {{"a", "b"}, "'b': one OUTPUT only ('a' is given already)"},
    {{"--frames", "out"}, "'--frames': no such option"},
    {{"--quality", "20", "frames"}, "--quality is a video's; 'frames' is a folder of PNG frames"},
    {{"--quality", "20", "--hashes"}, "--quality is a video's; --hashes writes none"},
    {{"--quality", "20", "--cues"}, "--quality is a video's; --cues writes none"},
    {{"--layers", "1", "x.mp4"}, "--layers writes into a FOLDER, not a video ('x.mp4')"},
    {{"--layers", "1", "--cues"}, "--layers and --cues: one or the other"},
    {{"--layers", "1", "--hashes"}, "--layers and --hashes: one or the other"},
    {{"--layers", "1"}, "no FOLDER given"},
    // No frame at all.
    {{"--seconds", "0", "x.mp4"}, "--seconds 0: not one frame at 60 fps"},
    {{"--fps", "1", "--seconds", "0.4", "out"}, "--seconds 0.4: not one frame at 1 fps"},
    // After --, every word is an OUTPUT.
    {{"--", "-a", "-b"}, "'-b': one OUTPUT only ('-a' is given already)"},
};

TEST(CaptureOptions, EachMistakeIsNamed) {
    for (const BadCase& c : badCases) {
        Options o;
        // The size of the argument list tells which case failed.
        EXPECT_EQ(Parse(c.args, o), c.message) << c.args.size();
    }
}

// An option that a mode would not use is refused, not ignored: each mode with the words that choose
// it and the output it needs, and the options it has no use for.
struct UnusedCase {
    std::vector<std::string> mode;
    const char* output;
    std::vector<std::string> unused;
};

// A null output means the mode needs none, and --layers takes the folder "f".
const UnusedCase unusedCases[] = {
    {{"--cues"}, nullptr, {"--fps", "--start", "--seconds", "--scale"}},
    {{"--hashes"}, nullptr, {"--scale"}},
    {{"--layers", "1"}, "f", {"--start", "--seconds", "--scale"}},
};

TEST(CaptureOptions, AnOptionTheModeDoesNotUseIsRefused) {
    for (const UnusedCase& c : unusedCases)
        for (const std::string& option : c.unused) {
            std::vector<std::string> args = c.mode;
            // "2" is a valid value for each of these options, so only the mode can refuse it.
            args.insert(args.end(), {option, "2"});
            if (c.output) args.push_back(c.output);
            Options o;
            EXPECT_EQ(Parse(args, o), option + " means nothing to " + c.mode[0]);
        }
}

TEST(CaptureOptions, AfterTwoDashesAWordThatStartsWithADashIsTheOutput) {
    Options o;
    // Without the --, "--hashes" would choose the hashes mode instead.
    ASSERT_EQ(Parse({"--fps", "25", "--", "--hashes"}, o), "");
    EXPECT_EQ(o.output, "--hashes");
    EXPECT_FALSE(o.hashes);
    EXPECT_EQ(o.fps, 25);
}

struct KindCase {
    const char* output;
    bool video;
    int scale;  // the default for that kind
};

// The ending is matched in any case. A trailing slash, or "mp4" with no dot, makes a folder of PNG
// frames.
const KindCase kindCases[] = {
    {"show.mp4", true, 3}, {"show.MKV", true, 3},   {"Show.Mov", true, 3},
    {"frames", false, 1},  {"show.mp4/", false, 1}, {"mp4", false, 1},
};

TEST(CaptureOptions, TheOutputsEndingInAnyCaseChoosesVideoAndItsDefaultScale) {
    for (const KindCase& c : kindCases) {
        Options o;
        ASSERT_EQ(Parse({c.output}, o), "") << c.output;
        EXPECT_EQ(o.video, c.video) << c.output;
        EXPECT_EQ(o.scale, c.scale) << c.output;
        EXPECT_EQ(o.fps, 60) << c.output;
        // The default length is negative when no --seconds is given.
        EXPECT_LT(o.seconds, 0) << c.output;
        EXPECT_EQ(o.quality, defaultQuality) << c.output;
    }
}

// --help states each range and default as the parser has them.
TEST(CaptureOptions, HelpStatesTheRangesAndDefaultsThatTheParserUses) {
    const std::string help = UsageText();
    for (const char* words : {"frames per second, a whole number from 1 to 1000 (default 60)",
                              "seconds to capture, seconds from 0 to 1000000",
                              "each pixel as K x K pixels, a whole number from 1 to 16 (default 3 for a",
                              "video, 960x720, and 1 for PNG frames, 320x240)",
                              "x264's constant rate factor, a whole number from 0 to 51;", "(default 21)"})
        EXPECT_NE(help.find(words), std::string::npos) << words;
    // Pins the default that the help text names, so the text and the value change together.
    EXPECT_EQ(defaultQuality, 21);
}

TEST(CaptureOptions, GivenValuesAreKept) {
    Options o;
    // Quality 0 is the bottom of its range and must be kept, not taken as "unset".
    ASSERT_EQ(Parse({"--fps", "25", "--start", "19.5", "--seconds", "0.6", "--scale", "2", "--quality", "0", "--module",
                     "m.xm", "x.mp4"},
                    o),
              "");
    EXPECT_EQ(o.quality, 0);
    EXPECT_EQ(o.fps, 25);
    EXPECT_EQ(o.start, 19.5);
    EXPECT_EQ(o.seconds, 0.6);
    EXPECT_EQ(o.scale, 2);
    EXPECT_EQ(o.module, "m.xm");
    EXPECT_EQ(o.output, "x.mp4");
}

}  // namespace
