// Every module-player call in every state: before start-up, after close, with handle 0, twice in a
// row, and after a module that could not be loaded; and which file a module name loads.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

#include "midas_fake_host.h"
#include "midas_test_module.h"
#include "platform/hosted/resources.h"

namespace {

using midastest::fired;
using midastest::Render;

// One tap with the demo's first echo values, in a set that points at it with a count of 1.
MIDASecho oneEcho = {2752470, 10485, 0, 1};
MIDASechoSet echoSet = {49151, 55704, 1, &oneEcho};

// A two-channel song: pattern 0 holds sync values 0 and 2, and the order list plays it twice. A
// full play therefore fires four syncs, and the first 64 frames fire value 0.
std::vector<std::uint8_t> SongWithSyncs() {
    xmtest::Builder b(2);
    b.AddPattern(4);
    b.Set(0, 0, 1, xmtest::Sync(0));
    b.Set(0, 2, 0, xmtest::Sync(2));
    b.SetOrders({0, 0});
    return b.Build();
}

// One handle of each kind, handed to every call in everyCall.
struct Handles {
    MIDASmodule module;
    MIDASmodulePlayHandle play;
    MIDASechoHandle echo;
};

// A call's name for failure messages, and the call itself with its result widened to uint32.
struct Call {
    const char* name;
    std::function<std::uint32_t(const Handles&)> make;
};

// The calls after start-up, in the demo's order, each with the handles it is given.
const std::vector<Call> everyCall = {
    {"MIDASgetOption", [](const Handles&) { return MIDASgetOption(MIDAS_OPTION_MIXBUFLEN); }},
    {"MIDASaddEchoEffect", [](const Handles&) { return MIDASaddEchoEffect(&echoSet); }},
    {"MIDASstartBackgroundPlay", [](const Handles&) { return std::uint32_t(MIDASstartBackgroundPlay(0)); }},
    {"MIDASloadModule", [](const Handles&) { return MIDASloadModule("quendralis.xm"); }},
    {"MIDASplayModule", [](const Handles& h) { return MIDASplayModule(h.module, 1); }},
    {"MIDASsetMusicSyncCallback",
     [](const Handles& h) { return std::uint32_t(MIDASsetMusicSyncCallback(h.play, midastest::RecordSync)); }},
    {"MIDASgetPlayStatus",
     [](const Handles& h) {
         // Sevens in every field show whether a refused call touches the status; position must
         // come back 0.
         MIDASplayStatus status{7, 7, 7, 7, 7};
         const int result = MIDASgetPlayStatus(h.play, &status);
         EXPECT_EQ(status.position, 0u);  // a skip from a status that failed goes to position 1
         return std::uint32_t(result);
     }},
    {"MIDASsetPosition", [](const Handles& h) { return std::uint32_t(MIDASsetPosition(h.play, 5)); }},
    {"MIDASremoveEchoEffect", [](const Handles& h) { return std::uint32_t(MIDASremoveEchoEffect(h.echo)); }},
    {"MIDASstopModule", [](const Handles& h) { return std::uint32_t(MIDASstopModule(h.play)); }},
    {"MIDASfreeModule", [](const Handles& h) { return std::uint32_t(MIDASfreeModule(h.module)); }},
    {"MIDASstopBackgroundPlay", [](const Handles&) { return std::uint32_t(MIDASstopBackgroundPlay()); }},
    {"MIDASclose", [](const Handles&) { return std::uint32_t(MIDASclose()); }},
};

class MidasStatesTest : public midastest::MidasTest {
protected:
    // Writes the song into this process's folder and makes that folder current, so the bare name
    // "quendralis.xm" loads it. MidasTest::SetUp runs first to close the player and clear the
    // records.
    void SetUp() override {
        MidasTest::SetUp();
        WriteFile("quendralis.xm", SongWithSyncs());
        // The working directory stays there until changed again; TearDown only removes the folder.
        std::filesystem::current_path(Folder());
    }

    // The demo's music start; the handles it got.
    static Handles Start() {
        MIDASstartup();
        MIDASinit();
        Handles h{};
        h.echo = MIDASaddEchoEffect(&echoSet);
        MIDASstartBackgroundPlay(0);
        h.module = MIDASloadModule("quendralis.xm");
        h.play = MIDASplayModule(h.module, 1);
        MIDASsetMusicSyncCallback(h.play, midastest::RecordSync);
        return h;
    }

    // Every call with `h` must give 0, except the option; then nothing plays and no sync fires.
    void ExpectEveryCallRefused(const Handles& h) {
        // Runs every call in everyCall once, in order, with the same handles.
        for (const Call& c : everyCall) {
            // The default host buffer of 1024 frames at 48 kHz is 21.33 ms, truncated to 21.
            const std::uint32_t expected = std::string(c.name) == "MIDASgetOption" ? 21u : 0u;
            EXPECT_EQ(c.make(h), expected) << c.name;
        }
        fired.clear();
        // One second at 48 kHz must come out all zero, with no sync recorded since `fired` was
        // cleared.
        const std::vector<float> out = Render(48000);
        EXPECT_TRUE(fired.empty());
        EXPECT_EQ(std::count(out.begin(), out.end(), 0.0f), static_cast<long>(out.size()));
    }
};

// Before start-up, zero handles and handles of 1 are both refused, and the host receives no audio
// call at all.
TEST_F(MidasStatesTest, BeforeStartupEveryCallIsRefused) {
    ExpectEveryCallRefused({0, 0, 0});
    ExpectEveryCallRefused({1, 1, 1});
    EXPECT_TRUE(host.calls.empty());
}

// Closing must pair the single OpenAudio with a CloseAudio; after that every call with the old
// handles is refused.
TEST_F(MidasStatesTest, AfterCloseEveryCallIsRefusedAndTheOldHandlesAreDead) {
    const Handles h = Start();
    ASSERT_NE(h.play, 0u);
    ASSERT_EQ(MIDASclose(), 1);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"OpenAudio", "CloseAudio"}));
    ExpectEveryCallRefused(h);
    // Started again, the old handles stay dead.
    const Handles again = Start();
    // A fresh start hands out new handles, and the old ones are refused even though the player is
    // running again.
    EXPECT_NE(again.module, h.module);
    EXPECT_NE(again.play, h.play);
    EXPECT_EQ(MIDASstopModule(h.play), 0);
    EXPECT_EQ(MIDASfreeModule(h.module), 0);
}

// Each call that takes a handle refuses 0 without stopping the song already playing.
TEST_F(MidasStatesTest, HandleZeroIsRefusedAndTheSongPlaysOn) {
    const Handles h = Start();
    ASSERT_NE(h.play, 0u);
    const Handles none{0, 0, 0};
    for (const Call& c : everyCall) {
        const std::string name = c.name;
        // These calls take no handle from `h`, so handle 0 means nothing to them.
        if (name == "MIDASgetOption" || name == "MIDASaddEchoEffect" || name == "MIDASstartBackgroundPlay" ||
            name == "MIDASloadModule" || name == "MIDASstopBackgroundPlay" || name == "MIDASclose")
            continue;
        EXPECT_EQ(c.make(none), 0u) << name;
    }
    // Eight rows cover both orders of the four-row pattern; long{8} keeps the product in long.
    Render(long{8} * xmtest::framesPerRow);
    EXPECT_EQ(fired.size(), 4u);  // the whole song: two orders of two syncs
}

// Start-up, init, background play and seeking succeed again when repeated. Removal, stop, free,
// stopping background play and close succeed once, then return 0. The host still sees a single
// open and close.
TEST_F(MidasStatesTest, EachCallTwiceInARowIsHarmless) {
    EXPECT_EQ(MIDASstartup(), 1);
    EXPECT_EQ(MIDASstartup(), 1);
    EXPECT_EQ(MIDASinit(), 1);
    EXPECT_EQ(MIDASinit(), 1);
    const MIDASechoHandle echo = MIDASaddEchoEffect(&echoSet);
    EXPECT_EQ(MIDASstartBackgroundPlay(0), 1);
    EXPECT_EQ(MIDASstartBackgroundPlay(0), 1);
    const MIDASmodule module = MIDASloadModule("quendralis.xm");
    const MIDASmodule second = MIDASloadModule("quendralis.xm");
    // Each load hands out a new module handle, even for the same file.
    EXPECT_NE(module, second);
    const MIDASmodulePlayHandle first = MIDASplayModule(module, 1);
    const MIDASmodulePlayHandle play = MIDASplayModule(module, 1);  // replaces the first
    // Playing again makes the earlier play handle dead.
    EXPECT_EQ(MIDASsetMusicSyncCallback(first, midastest::RecordSync), 0);
    EXPECT_EQ(MIDASsetMusicSyncCallback(play, midastest::RecordSync), 1);
    EXPECT_EQ(MIDASsetPosition(play, 1), 1);
    EXPECT_EQ(MIDASsetPosition(play, 1), 1);
    EXPECT_EQ(MIDASremoveEchoEffect(echo), 1);
    EXPECT_EQ(MIDASremoveEchoEffect(echo), 0);
    EXPECT_EQ(MIDASstopModule(play), 1);
    EXPECT_EQ(MIDASstopModule(play), 0);
    EXPECT_EQ(MIDASfreeModule(module), 1);
    EXPECT_EQ(MIDASfreeModule(module), 0);
    // The second module is freed on its own handle.
    EXPECT_EQ(MIDASfreeModule(second), 1);
    EXPECT_EQ(MIDASstopBackgroundPlay(), 1);
    EXPECT_EQ(MIDASstopBackgroundPlay(), 0);
    EXPECT_EQ(MIDASclose(), 1);
    EXPECT_EQ(MIDASclose(), 0);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"OpenAudio", "CloseAudio"}));
}

// With the file gone and no fallback, loading gives 0 and so does playing. The refused status
// leaves position 0, so the demo's skip to position + 1 is refused too. Background play started
// anyway, so stopping it and closing still succeed.
TEST_F(MidasStatesTest, ModuleThatFailedToLoadPlaysNothingAndFiresNoSync) {
    MidasUseFallbackModule(false);
    std::filesystem::remove(Folder() / "quendralis.xm");
    const Handles h = Start();
    EXPECT_EQ(h.module, 0u);
    EXPECT_EQ(h.play, 0u);
    MIDASplayStatus status{7, 7, 7, 7, 7};
    EXPECT_EQ(MIDASgetPlayStatus(h.play, &status), 0);
    EXPECT_EQ(status.position, 0u);
    EXPECT_EQ(MIDASsetPosition(h.play, status.position + 1), 0);
    const std::vector<float> out = Render(48000);
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(std::count(out.begin(), out.end(), 0.0f), static_cast<long>(out.size()));
    EXPECT_EQ(MIDASstopModule(h.play), 0);
    EXPECT_EQ(MIDASfreeModule(h.module), 0);
    EXPECT_EQ(MIDASstopBackgroundPlay(), 1);
    EXPECT_EQ(MIDASclose(), 1);
}

// Without a sound device background play runs on the silent output, which the host pumps until the
// play stops; the host's own audio is never closed, as it never opened.
TEST_F(MidasStatesTest, HostWithoutSoundPlaysOnTheSilentOutputUntilStopped) {
    // OpenAudio now returns false, and the player hands its silent output to the host to pump
    // instead.
    host.audioWorks = false;
    MIDASstartup();
    MIDASinit();
    EXPECT_EQ(MIDASstartBackgroundPlay(0), 1);
    ASSERT_NE(host.silent, nullptr);
    EXPECT_TRUE(host.silent->Running());
    // A second start returns 1 without opening audio or pumping a second time.
    EXPECT_EQ(MIDASstartBackgroundPlay(0), 1);
    EXPECT_EQ(MIDASstopBackgroundPlay(), 1);
    // Stopping passes nullptr to the host, which clears `silent` and records StopSilentOutput.
    EXPECT_EQ(host.silent, nullptr);
    EXPECT_EQ(MIDASstopBackgroundPlay(), 0);
    EXPECT_EQ(MIDASclose(), 1);
    // Exactly three host calls and no CloseAudio.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"OpenAudio", "PumpSilentOutput", "StopSilentOutput"}));
}

// A host buffer size and the mixing-buffer length expected for it.
struct BufferCase {
    std::uint32_t frames;
    std::uint32_t milliseconds;
};

class MidasBufferTest : public midastest::MidasTest, public ::testing::WithParamInterface<BufferCase> {};

// The option is frames * 1000 / 48000, truncated: 47 frames give 0, 1024 give 21 and 4800 give
// 100. Option 0 gives 0.
TEST_P(MidasBufferTest, MixingBufferLengthIsTheHostsBufferInMilliseconds) {
    host.bufferFrames = GetParam().frames;
    EXPECT_EQ(MIDASgetOption(MIDAS_OPTION_MIXBUFLEN), GetParam().milliseconds);
    EXPECT_EQ(MIDASgetOption(0), 0u);
}

INSTANTIATE_TEST_SUITE_P(Frames, MidasBufferTest,
                         ::testing::Values(BufferCase{0, 0}, BufferCase{47, 0}, BufferCase{1024, 21},
                                           BufferCase{2048, 42}, BufferCase{4800, 100}));

// Which bytes a module name loads: a file of that name always; the built-in module when there is
// none and the fallback is on; nothing for a name that is there but not a playable module.
class MidasLoadTest : public MidasStatesTest {};

// The file's song, not the built-in one, is what plays: its first 64 frames fire one sync, of
// value 0. Reading returns the file's bytes unchanged.
TEST_F(MidasLoadTest, FileOfTheNameWinsOverTheBuiltInModule) {
    const Handles h = Start();
    ASSERT_NE(h.module, 0u);
    Render(64);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].value, 0u);
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(MidasReadModule("quendralis.xm", bytes));
    EXPECT_EQ(bytes, SongWithSyncs());
    EXPECT_TRUE(MidasCanLoadModule("quendralis.xm"));
}

TEST_F(MidasLoadTest, MissingFileFallsBackToTheBuiltInModuleUnlessSwitchedOff) {
    MIDASstartup();
    MIDASinit();
    // Without built-in bytes, a missing file fails to load even with the fallback on.
    const bool builtIn = qres::fallbackModuleSize > 0;
    EXPECT_EQ(MIDASloadModule("missing.xm") != 0, builtIn);
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(MidasReadModule("missing.xm", bytes), builtIn);
    // Holds both ways: a failed read leaves `bytes` empty, matching a built-in size of 0.
    EXPECT_EQ(bytes.size(), qres::fallbackModuleSize);

    MidasUseFallbackModule(false);
    EXPECT_EQ(MIDASloadModule("missing.xm"), 0u);
    EXPECT_FALSE(MidasReadModule("missing.xm", bytes));
    // A null name is refused too.
    EXPECT_EQ(MIDASloadModule(nullptr), 0u);
}

// The suffix of the test's name, and how to put something unplayable at the path.
struct BadFile {
    const char* what;
    std::function<void(const std::filesystem::path&)> make;
};

class MidasBadFileTest : public MidasStatesTest, public ::testing::WithParamInterface<BadFile> {};

// The fallback is still on from MidasTest::SetUp. Each kind at the path must still refuse the
// load, play nothing and fire no sync, so a present name is not replaced by the built-in module.
TEST_P(MidasBadFileTest, NameThatIsThereButNoModuleFailsWithoutFallback) {
    const std::filesystem::path path = Folder() / "bad.xm";
    GetParam().make(path);
    EXPECT_FALSE(MidasCanLoadModule("bad.xm"));
    MIDASstartup();
    MIDASinit();
    EXPECT_EQ(MIDASloadModule("bad.xm"), 0u);
    EXPECT_EQ(MIDASplayModule(0, 1), 0u);
    Render(4800);
    EXPECT_TRUE(fired.empty());
}

// Each case is named after its `what` field.
INSTANTIATE_TEST_SUITE_P(
    Kinds, MidasBadFileTest,
    ::testing::Values(
        BadFile{"empty", [](const std::filesystem::path& p) { std::ofstream{p}; }},
        BadFile{"text", [](const std::filesystem::path& p) { std::ofstream{p} << std::string(4000, 'x'); }},
        BadFile{"directory", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }},
        // Neither blocks the load: a FIFO without a writer, a device that never ends.
        BadFile{"fifo", [](const std::filesystem::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
        BadFile{"device", [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/zero", p); }},
        BadFile{"link_to_a_fifo",
                [](const std::filesystem::path& p) {
                    // The FIFO lies beside the path, and the path is a symbolic link to it.
                    ASSERT_EQ(mkfifo((p.string() + ".fifo").c_str(), 0600), 0);
                    std::filesystem::create_symlink(p.string() + ".fifo", p);
                }},
        // A playable song made sparse beyond the limit: refused by its size, not by its content.
        BadFile{"larger_than_64_MiB",
                [](const std::filesystem::path& p) {
                    const std::vector<std::uint8_t> song = SongWithSyncs();
                    std::ofstream(p, std::ios::binary)
                        .write(reinterpret_cast<const char*>(song.data()), static_cast<std::streamsize>(song.size()));
                    // Zeros pad the song to one byte past midasMaxModuleBytes.
                    std::filesystem::resize_file(p, midasMaxModuleBytes + 1);
                }}),
    [](const ::testing::TestParamInfo<BadFile>& param) { return std::string(param.param.what); });

// The limit is inclusive: a file of exactly midasMaxModuleBytes zero bytes is read whole, since
// reading judges the size and not the content.
TEST_F(MidasLoadTest, FileOfExactly64MiBIsRead) {
    std::filesystem::create_directories(Folder());
    const std::filesystem::path path = Folder() / "large.xm";
    std::ofstream{path};
    std::filesystem::resize_file(path, midasMaxModuleBytes);
    std::vector<std::uint8_t> bytes;
    // A full path is accepted as well as a bare name.
    ASSERT_TRUE(MidasReadModule(path.c_str(), bytes));
    EXPECT_EQ(bytes.size(), midasMaxModuleBytes);
}

}  // namespace
