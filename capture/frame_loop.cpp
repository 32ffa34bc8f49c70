// Frame n shows demo time n*1000/fps, and exactly the sound up to that frame's end is rendered
// before it on the same thread, so every sync lands on the same frame in every run.
#include "capture/frame_loop.h"

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>

#include "platform/player/midas_layer.h"
#include "platform/virtual/virtual_host.h"
#include "platform/win32.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;

// Ctrl-C, SIGTERM and SIGHUP (the terminal closed) end the capture at the current frame, so that
// what is written is finished whole. Past the file size limit (ulimit -f) a write fails instead of
// the signal ending the process, and the failure is reported like a full disk's. The web build's
// runtime has none of these signals.
#if !defined(__EMSCRIPTEN__)
void RequestStop(int) { stopRequested = 1; }
#endif

void CatchStop() {
#if !defined(__EMSCRIPTEN__)
    struct sigaction action {};
    action.sa_handler = RequestStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

}  // namespace

SoundSlice SliceOfFrame(long frame, int fps) {
    return {frame * long{midasMixRate} / fps, (frame + 1) * long{midasMixRate} / fps};
}

int PrepareFrame(qhost::VirtualHost& host, long frame, int fps, std::vector<float>& audio) {
    const SoundSlice s = SliceOfFrame(frame, fps);
    const int frames = static_cast<int>(s.to - s.from);
    host.clock = static_cast<std::uint32_t>(frame * 1000L / fps);
    host.audioBufferFrames = static_cast<std::uint32_t>(frames);
    audio.assign(static_cast<std::size_t>(2 * frames), 0.0f);
    host.RenderAudio(audio.data(), frames);
    return frames;
}

void CatchStopSignals() { CatchStop(); }

CaptureResult RunCapture(const Options& o, FrameSink& sink, long firstFrame, long frameCount) {
    qhost::VirtualHost host;
    return RunCapture(o, sink, firstFrame, frameCount, host);
}

CaptureResult RunCapture(const Options& o, FrameSink& sink, long firstFrame, long frameCount,
                         qhost::VirtualHost& host) {
    CaptureResult result;
    if (frameCount <= 0) return result;
    CatchStop();
    host.recordCalls = false;
    host.frameLimit = 0;  // the capture ends itself, after its last frame
    const bool terminal = isatty(2);
    const auto began = std::chrono::steady_clock::now();
    long frame = 0;
    std::vector<float> audio;
    auto prepare = [&](qhost::VirtualHost& h) {
        const int slice = PrepareFrame(h, frame, o.fps, audio);
        if (frame < firstFrame || frame - firstFrame >= frameCount || result.stopped || result.failed) return;
        if (!sink.WriteAudio(audio.data(), slice)) result.failed = true;
    };
    bool prepared = false;
    host.onPoll = [&](qhost::VirtualHost& h) {
        if (!prepared && h.audioOpen()) {
            prepare(h);
            prepared = true;
        }
    };
    host.onFrame = [&](qhost::VirtualHost& h, int) {
        if (frame >= firstFrame) {
            if (!sink.Write(h.lastFrame, static_cast<int>(frame - firstFrame)))
                result.failed = true;
            else
                ++result.frames;
        }
        ++frame;
        prepared = false;
        if (terminal && frame % 30 == 0) {
            const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
            const double rate = spent > 0 ? frame / spent : 0;
            std::fprintf(stderr, "\rframe %ld/%ld  demo time %.1f s  %.0f fps  %.0f s left   ", frame - firstFrame,
                         frameCount, frame * 1.0 / o.fps, rate,
                         rate > 0 ? (firstFrame + frameCount - frame) / rate : 0);
        }
        if (stopRequested && !result.failed) result.stopped = true;
        if (result.failed || result.stopped || frame - firstFrame >= frameCount) h.PressKey(VK_ESCAPE);
    };
    host.Run();
    if (terminal) std::fputc('\n', stderr);
    // The show ends only when the capture presses Esc: a shorter one is a failure, never a silent cut.
    if (!result.failed && !result.stopped && result.frames < frameCount) {
        std::fprintf(stderr, "quendralis-capture: the show ended after %ld of %ld frames\n", result.frames, frameCount);
        result.failed = true;
    }
    return result;
}
