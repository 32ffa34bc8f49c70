// The capture's outputs: a PNG folder with audio.wav, a video through FFmpeg's libraries, or hashes.
#include "capture/frame_sink.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// Nearest-neighbour scaling of the PNG frames into a buffer that lives as long as the capture.
const std::vector<std::uint32_t>& Scaled(const std::vector<std::uint32_t>& frame, int k,
                                         std::vector<std::uint32_t>& out) {
    // At scale 1 the frame itself is returned and `out` is left untouched.
    if (k == 1) return frame;
    // Each frame has the same size, so the buffer is allocated once; at k = 3 it is 960 x 720, and
    // output pixel (5, 7) is taken from source pixel (1, 2).
    out.resize(static_cast<std::size_t>(320 * k) * static_cast<std::size_t>(240 * k));
    for (int y = 0; y < 240 * k; ++y)
        for (int x = 0; x < 320 * k; ++x)
            out[static_cast<std::size_t>(y) * static_cast<std::size_t>(320 * k) + static_cast<std::size_t>(x)] =
                frame[static_cast<std::size_t>(y / k) * 320 + static_cast<std::size_t>(x / k)];
    return out;
}

}  // namespace

void Fnv1a::Add(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    // XOR then multiply by the 64-bit FNV prime, wrapping modulo 2^64.
    for (std::size_t i = 0; i < size; ++i) hash_ = (hash_ ^ bytes[i]) * 0x100000001b3ull;
}

bool Fnv1a::Print(const char* label, long index) const {
    const int written = index >= 0
                            ? std::printf("%s %ld %016llx\n", label, index, static_cast<unsigned long long>(hash_))
                            : std::printf("%s %016llx\n", label, static_cast<unsigned long long>(hash_));
    // ferror also catches failures of earlier buffered writes to standard output.
    return written >= 0 && !std::ferror(stdout);
}

std::string StandardOutputProblem() {
    // errno is cleared so that an old value is not reported; a failure without errno is "write
    // failed".
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return "";
    return errno != 0 ? std::strerror(errno) : "write failed";
}

// Only a pointer to the options is kept, so they must outlive the sink; hashes need nothing
// opened, the folder mode makes and checks the folder, and the video mode opens the writer.
bool FrameSink::Open(const Options& o) {
    options_ = &o;
    if (o.hashes) return true;
    if (!o.video) {
        const std::string problem = MakeFolder(o.output);
        if (problem.empty()) return true;
        std::fprintf(stderr, "quendralis-capture: cannot write into '%s': %s\n", o.output.c_str(), problem.c_str());
        return false;
    }
    std::string error;
    if (!video_.Open(o.output, o.fps, o.scale, o.quality, error)) {
        std::fprintf(stderr, "quendralis-capture: cannot write '%s': %s\n", o.output.c_str(), error.c_str());
        return false;
    }
    return true;
}

// Hashes come first, then the folder, then the video, the same order as in Write and Close.
bool FrameSink::WriteAudio(const float* samples, int frames) {
    if (options_->hashes) {
        // Little-endian IEEE floats on every target we build for, so the bytes are the values.
        audioHash_.Add(samples, sizeof(float) * 2 * static_cast<std::size_t>(frames));
        return true;
    }
    if (!options_->video) {
        // The WAV stays in memory until Close writes it.
        wav_.Append(samples, frames);
        return true;
    }
    return video_.Audio(samples, frames);
}

// Each pixel is hashed as four bytes, lowest first, so the hash does not depend on the CPU's byte
// order.
bool FrameSink::Write(const std::vector<std::uint32_t>& frame, int index) {
    if (options_->hashes) {
        Fnv1a hash;
        for (const std::uint32_t pixel : frame) {
            const unsigned char bytes[4] = {static_cast<unsigned char>(pixel), static_cast<unsigned char>(pixel >> 8),
                                            static_cast<unsigned char>(pixel >> 16),
                                            static_cast<unsigned char>(pixel >> 24)};
            hash.Add(bytes, 4);
        }
        if (hash.Print("frame", index)) return true;
        // Kept for Close, which reports it instead of printing the audio line.
        outputProblem_ = StandardOutputProblem();
        return false;
    }
    // The writer, opened with the scale, receives the unscaled frame.
    if (options_->video) return video_.Frame(frame.data());
    const auto& pixels = Scaled(frame, options_->scale, scaled_);
    char name[32];
    // Six digits, zero-padded: index 42 gives frame-000042.png.
    std::snprintf(name, sizeof name, "frame-%06d.png", index);
    errno = 0;
    if (WritePng(options_->output + "/" + name, pixels.data(), 320 * options_->scale, 240 * options_->scale))
        return true;
    outputProblem_ = std::string(name) + ": " + (errno != 0 ? std::strerror(errno) : "write failed");
    return false;
}

// The hashes' audio line is printed only when nothing failed, so a list cut short never ends like
// a whole one.
bool FrameSink::Close(bool failed) {
    const char* name = options_->output.c_str();
    if (options_->hashes) {
        // Standard output may be a full disk or /dev/full: a list cut short is an error.
        std::string problem = outputProblem_;
        if (problem.empty() && !failed) {
            audioHash_.Print("audio", -1);
            problem = StandardOutputProblem();
        }
        if (problem.empty() && !failed) return true;
        std::fprintf(stderr, "quendralis-capture: cannot write the hashes to standard output: %s\n",
                     problem.empty() ? "write failed" : problem.c_str());
        return false;
    }
    if (!options_->video) {
        // After a failure the WAV is not written, and the kept frame problem is reported.
        std::string problem = failed ? (outputProblem_.empty() ? "write failed" : outputProblem_)
                                     : wav_.Write(options_->output + "/audio.wav");
        if (problem.empty()) return true;
        std::fprintf(stderr, "quendralis-capture: cannot write the frames and audio.wav into '%s': %s\n", name,
                     problem.c_str());
        return false;
    }
    // Taken before Finish, which may fill it in with its own reason.
    std::string error = video_.Error();
    if (failed) {
        // The half-written video is abandoned so that no incomplete file stays.
        video_.Abandon();
    } else if (video_.Finish(error)) {
        return true;
    }
    std::fprintf(stderr, "quendralis-capture: cannot write '%s': %s\n", name,
                 error.empty() ? "write failed" : error.c_str());
    return false;
}
