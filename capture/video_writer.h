// A video written in this process through FFmpeg's libraries: H.264 pictures and AAC sound in
// .mp4, .mkv or .mov, in one pass.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class WholeFile;

struct AVFormatContext;
struct AVCodecContext;
struct AVStream;
struct AVFrame;
struct AVPacket;
struct SwsContext;

// Frame and Audio return at once: the picture is scaled to YUV on the calling thread, and a thread of
// the writer's own encodes and writes pictures and sound in the order they were given, while the
// caller renders the next frames. The bytes are those of encoding each in turn on one thread.
class VideoWriter {
public:
    // ownThread false: everything is encoded on the calling thread, in the call (the tests compare).
    explicit VideoWriter(bool ownThread = true);
    ~VideoWriter();
    // False with the reason in `error` when the file cannot be begun. `quality` is x264's constant
    // rate factor.
    bool Open(const std::string& path, int fps, int scale, int quality, std::string& error);
    bool Frame(const std::uint32_t* pixels);       // 320x240 0x00RRGGBB
    bool Audio(const float* samples, int frames);  // 48 kHz stereo, interleaved
    // A picture already scaled by Scale, encoded as Frame's would be (the benchmark of the encoder
    // alone); the writer takes a reference of its own.
    bool ScaledFrame(const AVFrame* picture);
    // A new YUV picture at the video's size from 320x240 pixels, as Frame scales them; the caller
    // frees it with av_frame_free.
    AVFrame* Scale(const std::uint32_t* pixels);
    // Flushes both encoders, ends the file and gives it its name; false with the reason when it
    // cannot. Until then the video is written under a temporary name beside it.
    bool Finish(std::string& error);
    // Closes and removes the temporary file after a failure: nothing half-written stays, and a file
    // that had the name before stays as it was.
    void Abandon();
    // Why a Frame or Audio failed; read it once one has returned false.
    std::string Error() const;

private:
    struct Job;
    struct Pipeline;  // the encoding thread and what it shares with the caller (video_writer.cpp)
    bool Send(AVCodecContext* codec, AVStream* stream, AVFrame* frame);
    bool SendAudio(int count);
    bool EncodeAudio(const float* samples, int frames);
    bool Run(Job& job);
    bool Queue(Job& job);
    void Encode();       // the encoding thread
    void StopEncoder();  // waits until every queued job is done and the thread has ended
    void Close();

    const bool ownThread_;
    std::string path_;
    std::string error_;
    AVFormatContext* format_ = nullptr;
    AVCodecContext* video_ = nullptr;
    AVCodecContext* audio_ = nullptr;
    AVStream* videoStream_ = nullptr;
    AVStream* audioStream_ = nullptr;
    AVFrame* sound_ = nullptr;
    AVPacket* packet_ = nullptr;
    SwsContext* scaler_ = nullptr;
    std::int64_t pictures_ = 0, samples_ = 0;
    std::vector<float> left_, right_;  // sound not yet a whole AAC frame
    bool headerWritten_ = false;
    std::unique_ptr<WholeFile> file_;  // the temporary file until it takes the name

    std::unique_ptr<Pipeline> pipeline_;
};
