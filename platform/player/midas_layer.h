// What the hosts, the capture and the tests see of the module player beyond platform/midas.h: the
// audio source it plays through, the mixing rate, and the module it loads. The time table of a
// module's sync commands is in music_player.h. The demo never includes this header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The player mixes 48 kHz stereo float.
constexpr int midasMixRate = 48000;

// The audio source handed to the host's OpenAudio: fills `frames` interleaved stereo frames with the
// playing song and the echo (silence when nothing plays) and calls the sync callback for each sync
// command it passes, on the calling thread. Callable on any thread, also without background play:
// the virtual host and the capture call it to render on demand. It must not be called from the
// sync callback.
void MidasRenderAudio(float* samples, int frames);

// Whether MIDASloadModule falls back to the module built into the program when no file of the
// given name exists (on by default). Tests switch it off to see a missing module.
void MidasUseFallbackModule(bool use);

// The largest module file that is read; a larger one is a failed load.
constexpr std::size_t midasMaxModuleBytes = std::size_t{64} << 20;

// The bytes MIDASloadModule would load for `fileName`: the file when one of that name exists (false
// when it is not a plain file of at most midasMaxModuleBytes, or cannot be read), otherwise the
// built-in module when the fallback is on and there is one.
bool MidasReadModule(const char* fileName, std::vector<std::uint8_t>& bytes);

// Whether MIDASloadModule would load `fileName`: it reads bytes as MidasReadModule does and libopenmpt
// can play them. Needs no MIDASinit: a host can turn a module down before the demo starts.
bool MidasCanLoadModule(const char* fileName);

// Why the file `fileName` cannot be a module, in words for a message ("No such file or directory",
// "a directory, not a module file", "larger than 64 MiB, the most a module may have", a reason the
// system gives), or the empty string for a plain file of a size that is read. Nothing is thrown.
std::string MidasModuleFileProblem(const char* fileName);

// Why `fileName` cannot be played: MidasModuleFileProblem, a read that failed, or data that the
// player cannot play; the empty string when it plays. Fills `bytes` with the module when it plays.
std::string MidasModuleProblem(const char* fileName, std::vector<std::uint8_t>& bytes);

// Every MIDASloadModule loads this file instead of the name it is given (the capture's --module);
// an empty path ends the redirection.
void MidasRedirectModule(const char* path);
