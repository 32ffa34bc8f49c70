// The program's entry on systems without WinMain: run the demo on the SDL host, or answer --help and
// --version (the package's manual page is made from both).
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/player/midas_layer.h"
#include "platform/sdl/sdl_host.h"
#include "platform/win32.h"
#include "quendralis_version.h"

namespace {

const char usageText[] =
    "Usage: quendralis [--help | --version]\n"
    "\n"
    "Plays the quendralis demo: scenes of 320x240 pixels drawn in software, in step with a tracker\n"
    "module and its echo, full screen over the whole desktop.\n"
    "Warning: the show has full-screen white flashes and pulsing lights.\n"
    "\n"
    "Options:\n"
    "  --help     print this text and exit\n"
    "  --version  print the version and exit\n"
    "\n"
    "Keys:\n"
    "  Esc        end the demo (exit code 0)\n"
    "  Space      move the music on to its next song position; held, it runs the show through its\n"
    "             scenes to the black end\n"
    "\n"
    "Environment:\n"
    "  QUENDRALIS_WINDOWED=1  play in a window instead of full screen\n"
    "  QUENDRALIS_VSYNC=0     render as fast as possible instead of in step with the display\n"
    "\n"
    "Files:\n"
    "  quendralis.xm  the music, read from the directory the demo is started in (a plain file of\n"
    "                 at most 64 MiB); without one the demo plays the copy built into it\n"
    "\n"
    "Without a display the demo says so and ends with exit code 0; without a sound device it plays\n"
    "the whole show silently.\n";

// A quendralis.xm that cannot be played is told in one line; the demo then runs as it always has
// without its music (it stays in its opening scene). Without a file the built-in copy plays.
void TellWhyTheMusicCannotPlay() {
    const char name[] = "quendralis.xm";
    std::error_code error;
    if (std::filesystem::status(name, error).type() == std::filesystem::file_type::not_found) return;
    std::vector<std::uint8_t> bytes;
    const std::string problem = MidasModuleProblem(name, bytes);
    if (!problem.empty())
        std::fprintf(stderr, "quendralis: cannot play the music '%s': %s; the show runs without it\n", name,
                     problem.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
        const std::string_view option = argv[1];
        if (argc == 2 && option == "--version") {
            std::printf("quendralis %s\n", QUENDRALIS_VERSION);
            return 0;
        }
        if (argc == 2 && option == "--help") {
            std::fputs(usageText, stdout);
            return 0;
        }
        // Either an unknown word, or one more after --help or --version.
        const bool known = option == "--help" || option == "--version";
        std::fprintf(stderr, "quendralis: '%s': not an option here\n(quendralis --help lists the options)\n",
                     argv[known ? 2 : 1]);
        return 2;
    }
    TellWhyTheMusicCannotPlay();
    qhost::SdlHost host;
    qhost::SetCurrent(&host);
    const int result = WinMain(nullptr, nullptr, const_cast<LPSTR>(""), 1);
    qhost::SetCurrent(nullptr);
    return result;
}
