// The capture's output files: PNG frames (deflated through libpng) and 16-bit WAV.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes 0x00RRGGBB pixels as an 8-bit RGB PNG, the same bytes every time for the same pixels;
// false when the file cannot be written whole.
bool WritePng(const std::string& path, const std::uint32_t* pixels, int width, int height);

// Writes one byte a pixel as an 8-bit grey PNG (colour type 0), a third of the RGB bytes before
// deflating; the same guarantees as WritePng.
bool WriteGreyPng(const std::string& path, const std::uint8_t* grey, int width, int height);

// Makes `folder` and its parents when missing: the empty string when it is a folder this process
// can write into, else the reason it is not.
std::string MakeFolder(const std::string& folder);

// A file written whole or not at all: into a new file beside `path` (same folder) that takes its
// name only once every byte is written, so that a failure (a full disk, the file size limit) leaves
// any old file of that name as it was. Each step gives the empty string, or the reason it failed;
// a file that is not committed is removed.
class WholeFile {
public:
    explicit WholeFile(std::string path) : path_(std::move(path)) {}
    ~WholeFile();
    std::string Open();
    std::string Put(const void* bytes, std::size_t size);
    std::string Commit();
    const std::string& temporaryName() const { return temporary_; }

private:
    std::string path_, temporary_;
    int fd_ = -1;
};

// A float sample as 16-bit PCM: clamped to -1..1 and rounded.
std::int16_t PcmSample(float sample);

// The longest sound a WAV file holds: its sizes are 32-bit, and 48 kHz 16-bit stereo is 192 000
// bytes a second.
constexpr double wavMaxSeconds = (4294967295.0 - 36) / (48000 * 4);

// Collects stereo float samples and writes them as 48 kHz 16-bit stereo PCM.
class WavWriter {
public:
    void Append(const float* samples, int frames);
    // The empty string when the file is written whole (through WriteWhole), else the reason.
    std::string Write(const std::string& path) const;

private:
    std::vector<std::int16_t> samples_;
};
