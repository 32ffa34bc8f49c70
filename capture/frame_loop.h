// The capture's frame loop: the demo on the virtual host at a fixed frame rate, every frame and its
// sound handed to the sink, until the range is done, a write fails, or Ctrl-C stops it.
#pragma once

#include <vector>

#include "capture/frame_sink.h"
#include "capture/options.h"

namespace qhost {
class VirtualHost;
}

struct CaptureResult {
    long frames = 0;       // frames written
    bool failed = false;   // a write failed
    bool stopped = false;  // SIGINT, SIGTERM or SIGHUP ended it early
};

// Frames firstFrame .. firstFrame + frameCount - 1 of the show at o.fps, however far into the show
// they are: no frame limit of the host applies.
CaptureResult RunCapture(const Options& o, FrameSink& sink, long firstFrame, long frameCount);
// The same on a given host (tests give one with a frame limit).
CaptureResult RunCapture(const Options& o, FrameSink& sink, long firstFrame, long frameCount, qhost::VirtualHost& host);
// SIGINT, SIGTERM and SIGHUP stop the capture at the current frame; SIGXFSZ is ignored, so that a
// write past the file size limit fails and is reported.
void CatchStopSignals();

// The sound of frame n at `fps`: the song's sample frames [from, to), whole frames of the mixing
// rate that together are the whole song, whatever the frame rate.
struct SoundSlice {
    long from, to;
};
SoundSlice SliceOfFrame(long frame, int fps);
// Every capture's step before frame n: the virtual clock at n*1000/fps ms, and exactly the sound up
// to that frame's end rendered into `audio` (interleaved stereo); its sample frames.
int PrepareFrame(qhost::VirtualHost& host, long frame, int fps, std::vector<float>& audio);
