// quendralis-capture: plays the demo on the virtual host at a fixed frame rate and writes every
// frame and the exact sound to PNG files and a WAV, or to a video, or prints their hashes.
#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "capture/frame_loop.h"
#include "capture/frame_sink.h"
#include "capture/image_files.h"
#include "capture/layers.h"
#include "capture/options.h"
#include "platform/player/midas_layer.h"
#include "platform/player/music_player.h"
#include "quendralis_version.h"

namespace {

// With no --module, the file quendralis.xm is read and accepted only when it also parses to a song
// of positive length. A named module is judged by MidasModuleProblem, where an empty answer means
// it can be played. Either failure prints one line and gives false, which Capture turns into exit
// code 1.
bool LoadModule(const Options& o, std::vector<std::uint8_t>& bytes) {
    if (o.module.empty()) {
        if (MidasReadModule("quendralis.xm", bytes) && MidasSongLengthMs(bytes.data(), bytes.size()) > 0) return true;
        std::fprintf(stderr, "quendralis-capture: cannot play the module 'quendralis.xm'\n");
        return false;
    }
    const std::string problem = MidasModuleProblem(o.module.c_str(), bytes);
    if (problem.empty()) return true;
    std::fprintf(stderr, "quendralis-capture: --module '%s': %s\n", o.module.c_str(), problem.c_str());
    return false;
}

// Each cue prints as whole milliseconds, order, row and value. A failed printf stops the loop
// early, and StandardOutputProblem then decides the exit code, so a closed or full standard output
// gives 1 instead of a silent 0.
int ListCues(const std::vector<std::uint8_t>& module) {
    for (const MidasCue& c : MidasListCues(module.data(), module.size()))
        if (std::printf("%.0f %u %u %u\n", c.timeMs, c.order, c.row, c.value) < 0) break;
    const std::string problem = StandardOutputProblem();
    if (problem.empty()) return 0;
    std::fprintf(stderr, "quendralis-capture: cannot write the cue list to standard output: %s\n", problem.c_str());
    return 1;
}

// The checks run in a fixed order: the options, then the module (its length bounds --start and
// --layers), then the modes that end early, then the frame count and the WAV limit, and only then
// is the sink opened. The exit codes are 0 when done, 1 for a failure while working, 2 for a
// refused command line or value, and 130 when stopped.
int Capture(int argc, char** argv) {
#if !defined(__EMSCRIPTEN__)
    // Past the file size limit a write fails and is reported, in every mode, instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    Options o;
    const std::string wrong = ParseOptions(argc, argv, o);
    // --help wins over --version, and only when the command line parsed, so a bad word next to
    // --help is reported instead of the help being printed.
    if (o.help && wrong.empty()) {
        std::fputs(UsageText().c_str(), stdout);
        return StandardOutputProblem().empty() ? 0 : 1;
    }
    if (o.version && !o.help && wrong.empty()) {
        std::printf("quendralis-capture %s\n", QUENDRALIS_VERSION);
        return StandardOutputProblem().empty() ? 0 : 1;
    }
    if (!wrong.empty()) {
        std::fprintf(stderr, "quendralis-capture: %s\n(quendralis-capture --help lists the options)\n", wrong.c_str());
        return 2;
    }
    std::vector<std::uint8_t> module;
    if (!LoadModule(o, module)) return 1;
    if (o.cues) return ListCues(module);
    const double songMs = MidasSongLengthMs(module.data(), module.size());
    // The options cannot know the song, so --start is checked against the module's length here; a
    // start at or past the end is a command line error, code 2.
    if (o.start * 1000.0 >= songMs) {
        std::fprintf(stderr, "quendralis-capture: --start %g is beyond the song, which is %.1f s long\n", o.start,
                     songMs / 1000.0);
        return 2;
    }
    // A named module is handed on as an absolute path when one can be made, else as it was given.
    if (!o.module.empty()) {
        std::error_code error;
        const std::filesystem::path whole = std::filesystem::absolute(o.module, error);
        MidasRedirectModule(error ? o.module.c_str() : whole.c_str());
    }
    if (!o.layers.empty()) {
        // ParseLayerTimes already keeps every time at 0 or above, so only the latest time can fall
        // past the song's end.
        const double last = *std::max_element(o.layers.begin(), o.layers.end());
        if (last * 1000.0 >= songMs) {
            std::fprintf(stderr,
                         "quendralis-capture: --layers %g: times in seconds from 0 to below the song's end, %.1f s\n",
                         last, songMs / 1000.0);
            return 2;
        }
        return CaptureLayers(o.layers, o.fps, o.output);
    }

    // With no --seconds, a 120 s song and --start 30 give 90000 ms; at 50 fps firstFrame is
    // ceil(1500 - 1e-9) = 1500 and frameCount is 4500. The 1e-9 keeps a start of 0.1 s at 30 fps,
    // whose product lands just above 3, on frame 3 instead of 4.
    const double lengthMs = o.seconds >= 0 ? o.seconds * 1000.0 : songMs - o.start * 1000.0;
    const long firstFrame = static_cast<long>(std::ceil(o.start * o.fps - 1e-9));
    const long frameCount = static_cast<long>(lengthMs * o.fps / 1000.0 + 0.5);
    // This catches a --start so near the end that the rest of the song rounds to no frame; too
    // short a --seconds is already refused by ParseOptions.
    if (frameCount < 1) {
        std::fprintf(stderr, "quendralis-capture: from --start %g to the song's end is not one frame at %d fps\n",
                     o.start, o.fps);
        return 2;
    }
    // A WAV file's sizes are 32-bit: a longer sound would be cut short.
    if (!o.hashes && !o.video && frameCount * 1.0 / o.fps > wavMaxSeconds) {
        std::fprintf(stderr,
                     "quendralis-capture: %.0f s of sound do not fit in a WAV file (at most %.0f s): capture "
                     "less, or a video\n",
                     frameCount * 1.0 / o.fps, std::floor(wavMaxSeconds));
        return 2;
    }

    // Stop signals are taken over only when the capture is about to start; RunCapture reports
    // through result.stopped whether one arrived.
    CatchStopSignals();
    FrameSink sink;
    if (!sink.Open(o)) return 1;
    const CaptureResult result = RunCapture(o, sink, firstFrame, frameCount);
    // A failed Close also gives 1, so output that could not be finished is never reported as a
    // success.
    if (!sink.Close(result.failed)) return 1;
    const char* where = o.hashes ? "hashes" : o.output.c_str();
    // A stopped capture keeps what was written, and 130 is the usual code for a process ended by
    // Ctrl-C (128 plus SIGINT's 2).
    if (result.stopped) {
        std::fprintf(stderr, "quendralis-capture: stopped at frame %ld; %s holds the %ld frames so far (%.1f s)\n",
                     result.frames, where, result.frames, result.frames * 1.0 / o.fps);
        return 130;
    }
    std::fprintf(stderr, "quendralis-capture: %ld frames at %d fps (%.1f s) from %.1f s into %s\n", result.frames,
                 o.fps, result.frames * 1.0 / o.fps, o.start, where);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Every path is checked where it is used; should a file system call still throw, its path and
    // reason are told in one line, never an abort.
    try {
        return Capture(argc, argv);
    } catch (const std::filesystem::filesystem_error& e) {
        // Any other std::exception is reported by its message; both cases end with exit code 1.
        std::fprintf(stderr, "quendralis-capture: '%s': %s\n", e.path1().c_str(), e.code().message().c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quendralis-capture: %s\n", e.what());
    }
    return 1;
}
