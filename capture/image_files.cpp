// PNG through libpng and WAV: exact, and byte-identical run after run.
#include "capture/image_files.h"

#if __has_include(<png.h>)
#include "tools/common/png_encode.h"
#endif

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#if __has_include(<png.h>)
namespace {

// The settings are fixed so that the same pixels give the same file on every run: a fixed filter
// (Sub suits the show's horizontal runs and gradients) and a fixed level. channels: 3 for RGB, 1 for grey.
bool EncodePng(std::FILE* file, const std::uint8_t* bytes, int width, int height, int channels) {
    const pngfile::Settings settings{channels == 1 ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB, 6, PNG_FILTER_SUB};
    return pngfile::Encode(file, bytes, width, height,
                           static_cast<std::size_t>(channels) * static_cast<std::size_t>(width), settings);
}

bool WriteFile(const std::string& path, const std::uint8_t* bytes, int width, int height, int channels) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool encoded = EncodePng(file, bytes, width, height, channels);
    const bool closed = std::fclose(file) == 0;
    if (encoded && closed) return true;
    const int reason = errno;
    std::remove(path.c_str());  // no half-written picture under the frame's name
    errno = reason;             // the caller may name it
    return false;
}

}  // namespace

bool WritePng(const std::string& path, const std::uint32_t* pixels, int width, int height) {
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::vector<std::uint8_t> rgb(3 * count);
    for (std::size_t i = 0; i < count; ++i) {
        rgb[3 * i] = static_cast<std::uint8_t>(pixels[i] >> 16);
        rgb[3 * i + 1] = static_cast<std::uint8_t>(pixels[i] >> 8);
        rgb[3 * i + 2] = static_cast<std::uint8_t>(pixels[i]);
    }
    return WriteFile(path, rgb.data(), width, height, 3);
}

bool WriteGreyPng(const std::string& path, const std::uint8_t* grey, int width, int height) {
    return WriteFile(path, grey, width, height, 1);
}
#else
// The WebAssembly capture (under node) has no libpng: it gives hashes, cues and the sound only.
bool WritePng(const std::string&, const std::uint32_t*, int, int) {
    std::fprintf(stderr, "quendralis-capture: this build writes no PNG frames\n");
    return false;
}

bool WriteGreyPng(const std::string&, const std::uint8_t*, int, int) {
    std::fprintf(stderr, "quendralis-capture: this build writes no PNG frames\n");
    return false;
}
#endif

std::int16_t PcmSample(float sample) {
    return static_cast<std::int16_t>(std::lrint(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
}

void WavWriter::Append(const float* samples, int frames) {
    for (int i = 0; i < 2 * frames; ++i) samples_.push_back(PcmSample(samples[i]));
}

std::string WavWriter::Write(const std::string& path) const {
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples_.size() * 2);
    std::vector<std::uint8_t> h;
    auto put16 = [&h](std::uint32_t v) {
        h.push_back(static_cast<std::uint8_t>(v));
        h.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto put32 = [&](std::uint32_t v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    auto tag = [&h](const char* t) {
        for (int i = 0; i < 4; ++i) h.push_back(static_cast<std::uint8_t>(t[i]));
    };
    tag("RIFF");
    put32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(1);  // PCM
    put16(2);  // stereo
    put32(48000);
    put32(48000 * 4);  // bytes per second
    put16(4);          // bytes per frame
    put16(16);
    tag("data");
    put32(dataBytes);
    WholeFile file(path);
    std::string problem = file.Open();
    if (problem.empty()) problem = file.Put(h.data(), h.size());
    // The samples little-endian, a block at a time.
    for (std::size_t first = 0; problem.empty() && first < samples_.size(); first += 32768) {
        h.clear();
        for (std::size_t i = first; i < std::min(samples_.size(), first + 32768); ++i)
            put16(static_cast<std::uint16_t>(samples_[i]));
        problem = file.Put(h.data(), h.size());
    }
    return problem.empty() ? file.Commit() : problem;
}

std::string MakeFolder(const std::string& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return error.message();
    if (!std::filesystem::is_directory(folder, error)) return error ? error.message() : "not a folder";
    if (access(folder.c_str(), W_OK) != 0) return std::strerror(errno);
    return "";
}

WholeFile::~WholeFile() {
    if (fd_ >= 0) close(fd_);
    if (!temporary_.empty()) std::remove(temporary_.c_str());
}

std::string WholeFile::Open() {
    std::string name = path_ + ".XXXXXX";
    fd_ = mkstemp(name.data());
    if (fd_ < 0) return std::strerror(errno);
    temporary_ = name;
    // mkstemp makes the file for its owner alone; the finished file gets the usual permissions.
    const mode_t mask = umask(0);
    umask(mask);
    if (fchmod(fd_, 0666 & ~mask) != 0) return std::strerror(errno);
    return "";
}

std::string WholeFile::Put(const void* bytes, std::size_t size) {
    const auto* at = static_cast<const std::uint8_t*>(bytes);
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = write(fd_, at + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::strerror(n < 0 ? errno : EIO);
        done += static_cast<std::size_t>(n);
    }
    return "";
}

std::string WholeFile::Commit() {
    const int closed = close(fd_);
    fd_ = -1;
    if (closed != 0) return std::strerror(errno);
    if (std::rename(temporary_.c_str(), path_.c_str()) != 0) return std::strerror(errno);
    temporary_.clear();
    return "";
}
