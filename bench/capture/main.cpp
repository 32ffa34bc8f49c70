// quendralis-bench-capture: the capture against its encoder alone. The show's frames are rendered
// and scaled first (not timed), exactly as the capture renders them; then, in turn for each round,
// the encoder alone (x264 and AAC with the capture's settings, and the muxer) takes those pictures
// and that sound, and the whole capture (quendralis-capture beside this program, or --capture
// PROGRAM) makes the same video from nothing. Both files must have the same bytes.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
}

#include "capture/frame_loop.h"
#include "capture/options.h"
#include "capture/video_writer.h"
#include "platform/virtual/virtual_host.h"
#include "platform/win32.h"

namespace {

// Printed to standard output for a lone --help and to standard error, with status 2, for any bad
// argument.
const char usage[] =
    "usage: quendralis-bench-capture [--seconds S] [--fps N] [--scale K] [--quality Q] [--rounds R]\n"
    "                                [--capture PROGRAM]\n"
    "Renders and scales the first S seconds of the show (default 20 at 60 fps, scale 3, quality 21), then\n"
    "R times (default 3) times the encoder alone on those pictures and sound, and the whole capture of\n"
    "the same range to the same video (PROGRAM, default quendralis-capture beside this program).\n";

// An empty capture path is filled in by main with quendralis-capture beside this program.
struct Settings {
    double seconds = 20;
    int fps = defaultFps, scale = defaultVideoScale, quality = defaultQuality, rounds = 3;
    std::string capture;
};

// Reads the first field of /proc/loadavg; 0 when it cannot be read.
double LoadAverage() {
    double load = 0;
    std::ifstream("/proc/loadavg") >> load;
    return load;
}

// User plus system time; for example 1 s 500000 µs of user time and 0 s 250000 µs of system time
// give 1 + 750000/1e6 = 1.75.
double CpuSeconds(const rusage& r) {
    return static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
           static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

// Wall-clock and processor seconds (all threads) of one run; wall below 0 on a failure.
struct Took {
    // A default Took (wall -1) is both the failure value returned by `return {}` and the empty
    // starting point for the best rounds.
    double wall = -1, cpu = 0;
};

// The whole file as a string for an exact comparison; a missing file reads as the empty string.
std::string Bytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// What the capture hands its writer, in its order: the sound of frame n, then picture n.
struct Recording {
    // sounds[n] holds frame n's interleaved stereo, two floats per sample frame; the pictures are
    // owned here.
    std::vector<std::vector<float>> sounds;
    std::vector<AVFrame*> pictures;
    // av_frame_free also nulls each pointer.
    ~Recording() {
        for (AVFrame*& p : pictures) av_frame_free(&p);
    }
};

// The capture's own loop (capture/frame_loop.cpp), with each picture scaled by a writer of the same
// size instead of encoded.
bool Record(const Settings& s, long frames, const std::string& scratch, Recording& out) {
    // Opened on a scratch file only for its Scale; Abandon afterwards keeps it from finishing a
    // video.
    VideoWriter scaler;
    std::string error;
    if (!scaler.Open(scratch, s.fps, s.scale, s.quality, error)) {
        std::fprintf(stderr, "quendralis-bench-capture: %s\n", error.c_str());
        return false;
    }
    qhost::VirtualHost host;
    // As in the capture: no host frame limit, so the run ends only when Escape is pressed below.
    host.recordCalls = false;
    host.frameLimit = 0;
    long frame = 0;
    bool prepared = false;
    std::vector<float> audio;
    // Runs once per frame, at the first poll with audio open: PrepareFrame sets the clock and
    // renders the slice, of which the 2 * slice floats are kept.
    host.onPoll = [&](qhost::VirtualHost& h) {
        if (prepared || !h.audioOpen()) return;
        const int slice = PrepareFrame(h, frame, s.fps, audio);
        out.sounds.emplace_back(audio.begin(), audio.begin() + 2 * slice);
        prepared = true;
    };
    // Scales the picture just drawn, moves to the next frame, re-arms the poll, and presses Escape
    // after the last frame.
    host.onFrame = [&](qhost::VirtualHost& h, int) {
        out.pictures.push_back(scaler.Scale(h.lastFrame.data()));
        ++frame;
        prepared = false;
        if (frame >= frames) h.PressKey(VK_ESCAPE);
    };
    host.Run();
    scaler.Abandon();
    // Sounds may outnumber pictures, since a poll after the last frame can prepare one more; any
    // null picture from Scale fails the recording.
    return static_cast<long>(out.pictures.size()) == frames && out.sounds.size() >= out.pictures.size() &&
           std::none_of(out.pictures.begin(), out.pictures.end(), [](AVFrame* p) { return p == nullptr; });
}

// The encoder alone making `path` from the recording.
Took EncoderAlone(const Settings& s, const Recording& r, const std::string& path) {
    // RUSAGE_SELF counts all this process's threads, the encoder's included; the timing covers
    // opening, feeding and finishing.
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    const auto began = std::chrono::steady_clock::now();
    VideoWriter writer;
    std::string error;
    bool ok = writer.Open(path, s.fps, s.scale, s.quality, error);
    // Sound before picture for each frame, as the capture hands them over; the sample-frame count
    // is the float count halved, and the loop stops at the first failure.
    for (std::size_t n = 0; ok && n < r.pictures.size(); ++n)
        ok = writer.Audio(r.sounds[n].data(), static_cast<int>(r.sounds[n].size() / 2)) &&
             writer.ScaledFrame(r.pictures[n]);
    ok = ok && writer.Finish(error);
    if (!ok) {
        std::fprintf(stderr, "quendralis-bench-capture: the encoder alone failed: %s\n", error.c_str());
        return {};
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    getrusage(RUSAGE_SELF, &after);
    return {wall, CpuSeconds(after) - CpuSeconds(before)};
}

// The whole capture program making `path`.
Took WholeCapture(const Settings& s, const std::string& path) {
    // The numbers are made strings before the fork; std::to_string gives a double six decimals, so
    // 20 becomes "20.000000".
    const std::string fps = std::to_string(s.fps), seconds = std::to_string(s.seconds), scale = std::to_string(s.scale),
                      quality = std::to_string(s.quality);
    const auto began = std::chrono::steady_clock::now();
    // The child's standard error goes to /dev/null so that its progress line stays out of the
    // table; _exit(127) is reached only when execl fails.
    const pid_t child = fork();
    if (child == 0) {
        std::freopen("/dev/null", "w", stderr);
        execl(s.capture.c_str(), s.capture.c_str(), "--fps", fps.c_str(), "--seconds", seconds.c_str(), "--scale",
              scale.c_str(), "--quality", quality.c_str(), path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage used{};
    // wait4 returns the child's own resource use, so cpu is the capture's alone; a failed fork, an
    // abnormal end or a nonzero status all count as failure.
    if (child < 0 || wait4(child, &status, 0, &used) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "quendralis-bench-capture: %s failed\n", s.capture.c_str());
        return {};
    }
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count(), CpuSeconds(used)};
}

// Every option takes a value, so an option with nothing after it, or an unknown one, fails; atoi
// and atof give 0 for non-numbers, which the last check rejects for all but quality.
bool ParseArguments(int argc, char** argv, Settings& s) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc) return false;
        const char* v = argv[++i];
        if (a == "--seconds")
            s.seconds = std::atof(v);
        else if (a == "--fps")
            s.fps = std::atoi(v);
        else if (a == "--scale")
            s.scale = std::atoi(v);
        else if (a == "--quality")
            s.quality = std::atoi(v);
        else if (a == "--rounds")
            s.rounds = std::atoi(v);
        else if (a == "--capture")
            s.capture = v;
        else
            return false;
    }
    return s.seconds > 0 && s.fps > 0 && s.scale > 0 && s.rounds > 0;
}

}  // namespace

int main(int argc, char** argv) {
    Settings s;
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(usage, stdout);
        return 0;
    }
    if (!ParseArguments(argc, argv, s)) {
        std::fputs(usage, stderr);
        return 2;
    }
    // /proc/self/exe names this program's own file, so the default capture is looked for in the
    // same folder.
    if (s.capture.empty())
        s.capture = (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "quendralis-capture").string();
    // The process id in the name keeps runs at the same time from sharing files.
    const std::filesystem::path work =
        std::filesystem::temp_directory_path() / ("bench-capture-" + std::to_string(getpid()));
    std::filesystem::create_directories(work);
    // Rounded to the nearest frame: 20 s at 60 fps gives 1200, and 2.5 s at 25 fps gives 62.5 +
    // 0.5, so 63.
    const long frames = static_cast<long>(s.seconds * s.fps + 0.5);

    const double loadBefore = LoadAverage();
    Recording recording;
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    // The recording is outside the table's timings; only its processor time is printed.
    if (!Record(s, frames, (work / "scratch.mp4").string(), recording)) return 1;
    getrusage(RUSAGE_SELF, &after);
    std::printf(
        "%ld frames (%g s at %d fps, scale %d, quality %d) rendered and scaled in %.2f s of processor time; "
        "load average %.2f\n",
        frames, s.seconds, s.fps, s.scale, s.quality, CpuSeconds(after) - CpuSeconds(before), loadBefore);
    std::printf("        encoder alone              whole capture\n");
    std::printf("round  wall s    fps  cpu s     wall s    fps  cpu s   capture/encoder (wall, cpu)  load\n");
    Took bestEncoder, bestCapture;
    bool same = true;
    // Each round writes both videos under the same two names, overwriting the previous round's.
    for (int round = 1; round <= s.rounds; ++round) {
        const std::string alone = (work / "alone.mp4").string(), whole = (work / "capture.mp4").string();
        const Took e = EncoderAlone(s, recording, alone);
        const Took c = WholeCapture(s, whole);
        if (e.wall < 0 || c.wall < 0) return 1;
        // One differing round marks the whole run.
        same = same && Bytes(alone) == Bytes(whole);
        // The best round is the fastest by wall time, and its processor time is reported with it.
        if (bestEncoder.wall < 0 || e.wall < bestEncoder.wall) bestEncoder = e;
        if (bestCapture.wall < 0 || c.wall < bestCapture.wall) bestCapture = c;
        // The fps columns are frames over wall seconds, for example 1200 frames in 8 s give 150;
        // the ratios divide the capture's figures by the encoder's.
        std::printf("%5d  %6.2f %6.0f %6.2f     %6.2f %6.0f %6.2f   %6.2f %6.2f                %5.2f\n", round, e.wall,
                    frames / e.wall, e.cpu, c.wall, frames / c.wall, c.cpu, c.wall / e.wall, c.cpu / e.cpu,
                    LoadAverage());
    }
    std::printf("best   %6.2f %6.0f %6.2f     %6.2f %6.0f %6.2f   %6.2f %6.2f\n", bestEncoder.wall,
                frames / bestEncoder.wall, bestEncoder.cpu, bestCapture.wall, frames / bestCapture.wall,
                bestCapture.cpu, bestCapture.wall / bestEncoder.wall, bestCapture.cpu / bestEncoder.cpu);
    std::printf("the two videos have %s\n", same ? "the same bytes" : "DIFFERENT BYTES");
    std::filesystem::remove_all(work);
    // Differing bytes give exit status 1 even when every round ran.
    return same ? 0 : 1;
}
