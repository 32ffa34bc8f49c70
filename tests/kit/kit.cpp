// The test kit's show loop, child process and data files.
#include "tests/kit/kit.h"

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "platform/player/midas_layer.h"
#include "platform/win32.h"

namespace kit {

// The virtual host's player mixes at the layer's rate.
constexpr long soundRate = midasMixRate;

// Installs a per-frame callback on the host and runs it, returning whatever Run returns. Each
// frame calls the look step, renders one frame's sound, moves the clock to the end of that frame
// and presses Escape once goOn answers false.
int PlayShow(qhost::VirtualHost& host, int framesPerSecond, ShowSteps steps) {
    host.recordCalls = false;
    // Sound frames per video frame, truncated: a rate of 48000 at 60 frames per second gives 800.
    const int slice = static_cast<int>(soundRate / framesPerSecond);
    // Two floats per sound frame, allocated once and reused by every frame's RenderAudio.
    std::vector<float> sound(static_cast<std::size_t>(2 * slice));  // one buffer for every frame's sound
    host.onFrame = [framesPerSecond, slice, steps = std::move(steps), audio = std::move(sound)](qhost::VirtualHost& h,
                                                                                                int frame) mutable {
        if (steps.look) steps.look(h, frame);
        h.RenderAudio(audio.data(), slice);
        // The clock shows the end of the frame just played: at 50 frames per second frame 0 sets
        // 20 ms and frame 1 sets 40 ms. The multiply is done in long.
        h.clock = static_cast<std::uint32_t>((frame + 1) * 1000L / framesPerSecond);
        // Without a goOn step Escape is never pressed here.
        if (steps.goOn && !steps.goOn(h, frame)) h.PressKey(VK_ESCAPE);
    };
    return host.Run();
}

namespace {

// Loops because write may take fewer bytes than asked. An error or a zero-byte write gives false,
// and an empty string gives true at once.
bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

// Runs `work` in a forked child and sends its string back through a pipe. The parent reads until
// end of file and then reaps the child. A failed pipe or fork, a read error, or a child that does
// not exit with status 0 gives nullopt.
std::optional<std::string> InChildProcess(const std::function<std::string()>& work) {
    int fds[2];
    if (pipe(fds) != 0) return std::nullopt;
    const pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return std::nullopt;
    }
    if (child == 0) {
        close(fds[0]);
        // _exit skips the atexit handlers and stdio buffers copied from the parent. A failed write
        // gives exit status 1.
        _exit(WriteAll(fds[1], work()) ? 0 : 1);
    }
    // Without closing its own write end, the parent's read would never see end of file.
    close(fds[1]);
    std::string bytes;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    // waitpid runs before `n` is checked, so the child is reaped even after a read error.
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || n < 0)
        return std::nullopt;
    return bytes;
}

// A file that cannot be opened yields an empty vector, because the failed stream's iterator equals
// the end iterator.
std::vector<std::uint8_t> DataFile(const std::string& name) {
    std::ifstream in(QUENDRALIS_SOURCE_DIR "/data/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace kit
