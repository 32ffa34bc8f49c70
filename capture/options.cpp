// Parsing the capture's command line into Options, with messages that name the value and its range.
#include "capture/options.h"

#include "capture/layers.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// 1000000, not 1e+06.
std::string Number(double value) {
    // Ten significant digits print every whole number below 10000000000 without an exponent, so
    // ranges and values read as typed, and 0.5 stays 0.5; 32 bytes hold any double in this format.
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

// How --help and the messages name the values of a range.
std::string Words(const OptionRange& r) {
    // A range marked whole reads "a whole number from L to H", and any other reads "seconds from L
    // to H", so --start and --seconds share one wording in --help and in the messages.
    return std::string(r.whole ? "a whole number" : "seconds") + " from " + Number(r.low) + " to " + Number(r.high);
}

// This is kept apart from Words because the upper bound of --layers is the song's length, known
// only once the module is read; Capture checks that bound with the same wording.
const char layerWords[] = "times in seconds from 0 to below the song's end, separated by commas";

// A value is accepted only when strtod used the whole text: rest must sit at the terminator and
// not at the start, so an empty value fails. It must also be finite, within the range, and without
// a fraction for a whole range. So "30" passes a whole range, while "30.5", "30x" and "inf" do
// not. Leading spaces are skipped by strtod.
bool InRange(const char* text, const OptionRange& r, double& value) {
    char* rest = nullptr;
    value = std::strtod(text, &rest);
    return rest != text && *rest == 0 && std::isfinite(value) && value >= r.low && value <= r.high &&
           (!r.whole || value == std::floor(value));
}

// Only these options carry a numeric range; --module also takes a value but has no range, so the
// caller tests for it by name.
const OptionRange* RangeOf(const std::string& option) {
    if (option == "--fps") return &fpsRange;
    if (option == "--start" || option == "--seconds") return &secondsRange;
    if (option == "--scale") return &scaleRange;
    if (option == "--quality") return &qualityRange;
    return nullptr;
}

}  // namespace

// The defaults and ranges come from the same constants the parser checks against, so the help
// follows any change to them; the sizes shown are 320 by 240 times the default scales.
std::string UsageText() {
    const std::string d = std::to_string(defaultFps), v = std::to_string(defaultVideoScale),
                      f = std::to_string(defaultFrameScale), q = std::to_string(defaultQuality);
    return "usage: quendralis-capture [--fps N] [--start S] [--seconds S] [--scale K] [--quality Q]\n"
           "                          [--module FILE] [--] OUTPUT\n"
           "       quendralis-capture --hashes [--fps N] [--start S] [--seconds S] [--module FILE]\n"
           "       quendralis-capture --cues [--module FILE]\n"
           "       quendralis-capture --layers S[,S...] [--fps N] [--module FILE] FOLDER\n"
           "       quendralis-capture --help | --version\n"
           "\n"
           "Plays the demo on a virtual clock and writes every frame and the exact sound.\n"
           "\n"
           "OUTPUT       a name ending in .mp4, .mkv or .mov (any letter case) is a video: H.264 and AAC\n"
           "             sound; any other name is a folder (made if missing) that receives\n"
           "             frame-000000.png, frame-000001.png ... and audio.wav (48 kHz 16-bit stereo)\n"
           "--fps N      frames per second, " +
           Words(fpsRange) + " (default " + d +
           ")\n"
           "--start S    seconds into the song of the first frame, " +
           Words(secondsRange) +
           "\n"
           "             (default 0: the start)\n"
           "--seconds S  seconds to capture, " +
           Words(secondsRange) +
           "\n"
           "             (default: the whole song from --start on)\n"
           "--scale K    each pixel as K x K pixels, " +
           Words(scaleRange) + " (default " + v +
           " for a\n"
           "             video, " +
           std::to_string(320 * defaultVideoScale) + "x" + std::to_string(240 * defaultVideoScale) + ", and " + f +
           " for PNG frames, " + std::to_string(320 * defaultFrameScale) + "x" +
           std::to_string(240 * defaultFrameScale) +
           ")\n"
           "--quality Q  a video's quality: x264's constant rate factor, " +
           Words(qualityRange) +
           ";\n"
           "             lower is better and larger, 0 is lossless (default " +
           q +
           ")\n"
           "--module F   the music to play (default: quendralis.xm in the current directory, else the copy\n"
           "             built into the program)\n"
           "--hashes     writes nothing: prints 'frame N HASH' for every frame and last 'audio HASH' over\n"
           "             the float samples, to compare builds\n"
           "--cues       prints the sync commands the song plays, one line each: time_ms order row value\n"
           "--layers S,S at the first frame at or after each time S (seconds from 0 to below the song's end)\n"
           "             writes every drawing effect's planes, palette and surface and the frame after each\n"
           "             layer into FOLDER, with FOLDER/index.json\n"
           "--version    prints the program's version\n"
           "--           ends the options: the next word is OUTPUT, even one that starts with '-'\n"
           "\n"
           "An option that the chosen mode does not use is refused. A video is written under a\n"
           "temporary name beside OUTPUT and takes its name when it is complete.\n"
           "Ctrl-C (or SIGTERM, or SIGHUP) stops the capture at the current frame and keeps what is\n"
           "written so far (exit code 130).\n";
}

// Only the last four characters count, lowered one at a time, so "clip.MP4" and ".mkv" alone are
// videos, while "mp4" (three characters) names a folder.
bool IsVideoName(const std::string& name) {
    if (name.size() < 4) return false;
    std::string end = name.substr(name.size() - 4);
    std::transform(end.begin(), end.end(), end.begin(), [](unsigned char c) { return std::tolower(c); });
    return end == ".mp4" || end == ".mkv" || end == ".mov";
}

// Gives the empty string when the command line is usable, else one message. The first bad word
// ends the scan, and after it the rules on combinations run in order. o is filled as the words are
// read, so after an error it may be partly set.
std::string ParseOptions(int argc, char** argv, Options& o) {
    // The defaults cannot show whether a value was typed, so the mode rules below ask this list
    // through named().
    std::vector<std::string> given;  // the value options named, in order
    auto named = [&given](const char* option) { return std::find(given.begin(), given.end(), option) != given.end(); };
    bool optionsEnd = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // After "--" no word is looked up as an option.
        const OptionRange* range = optionsEnd ? nullptr : RangeOf(a);
        // An empty word counts as positional, since it has no first character to test, so it can
        // become OUTPUT and then fail later.
        const bool positional = optionsEnd || a.empty() || a[0] != '-';
        if (positional && o.output.empty()) {
            o.output = a;
        } else if (positional) {
            return "'" + a + "': one OUTPUT only ('" + o.output + "' is given already)";
        } else if (a == "--") {
            optionsEnd = true;  // every word after it is an OUTPUT, even one that starts with '-'
        } else if (range || a == "--module") {
            const std::string words = range ? Words(*range) : "a file name";
            // The next word is taken as the value whatever it looks like, so "--module --fps"
            // plays a file named "--fps".
            if (i + 1 >= argc) return a + ": needs a value, " + words;
            const char* text = argv[++i];
            double v = 0;
            // --module has no range, so v stays 0 and only o.module is set for it.
            if (range && !InRange(text, *range, v)) return a + " " + text + ": " + words;
            if (a == "--fps") o.fps = static_cast<int>(v);
            if (a == "--start") o.start = v;
            if (a == "--seconds") o.seconds = v;
            if (a == "--scale") o.scale = static_cast<int>(v);
            if (a == "--quality") o.quality = static_cast<int>(v);
            if (a == "--module") o.module = text;
            given.push_back(a);
        } else if (a == "--layers") {
            const std::string words = layerWords;
            if (i + 1 >= argc) return a + ": needs a value, " + words;
            // A repeated --layers replaces the earlier list, since ParseLayerTimes clears it
            // first.
            if (!ParseLayerTimes(argv[++i], o.layers)) return a + " " + argv[i] + ": " + words;
        } else if (a == "--help") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--cues") {
            o.cues = true;
        } else if (a == "--hashes") {
            o.hashes = true;
        } else {
            return "'" + a + "': no such option";
        }
    }
    // --help or --version skips every rule below, so "--help --cues --hashes" still prints the
    // help.
    if (o.help || o.version) return "";
    if (o.cues && o.hashes) return "--cues and --hashes: one or the other";
    if (o.cues && !o.output.empty()) return "--cues prints the cue list and writes no OUTPUT ('" + o.output + "')";
    if (o.hashes && !o.output.empty()) return "--hashes writes no OUTPUT ('" + o.output + "')";
    if (!o.layers.empty() && (o.cues || o.hashes))
        return std::string("--layers and ") + (o.cues ? "--cues" : "--hashes") + ": one or the other";
    // In --layers mode the positional word is a folder of pictures, hence the other wording.
    if (!o.cues && !o.hashes && o.output.empty()) return o.layers.empty() ? "no OUTPUT given" : "no FOLDER given";
    // o.video can be decided only now that OUTPUT is final.
    o.video = IsVideoName(o.output);
    if (!o.layers.empty() && o.video) return "--layers writes into a FOLDER, not a video ('" + o.output + "')";
    // --quality is refused whenever no video is written, so it is missing from every list of
    // unused options below.
    if (named("--quality") && !o.video)
        return "--quality is a video's; " + (o.output.empty()
                                                 ? std::string(o.cues ? "--cues" : "--hashes") + " writes none"
                                                 : "'" + o.output + "' is a folder of PNG frames");
    // An option the mode would not use is refused rather than ignored.
    const char* mode = o.cues ? "--cues" : o.hashes ? "--hashes" : !o.layers.empty() ? "--layers" : nullptr;
    // --cues refuses every timing and size option, --hashes refuses only --scale, and --layers
    // refuses --start, --seconds and --scale because it picks its own frames. The last list is
    // used only under --layers, since mode is null for a plain capture.
    const std::vector<const char*> unused = o.cues
                                                ? std::vector<const char*>{"--fps", "--start", "--seconds", "--scale"}
                                            : o.hashes ? std::vector<const char*>{"--scale"}
                                                       : std::vector<const char*>{"--start", "--seconds", "--scale"};
    if (mode)
        for (const char* option : unused)
            if (named(option)) return std::string(option) + " means nothing to " + mode;
    // A negative o.seconds means the whole song. --seconds 0.01 at 30 fps rounds 0.3 to no frame
    // and is refused, while 0.02 rounds 0.6 to one frame, the same rounding Capture uses for
    // frameCount.
    if (o.seconds >= 0 && std::lround(o.seconds * o.fps) < 1)
        return "--seconds " + Number(o.seconds) + ": not one frame at " + std::to_string(o.fps) + " fps";
    // A scale still 0 takes the default of the output kind, chosen only now that o.video is known.
    if (o.scale == 0) o.scale = o.video ? defaultVideoScale : defaultFrameScale;
    return "";
}
