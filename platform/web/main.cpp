// The page's program: run the demo on the web host; the page reports the exit code.
#include <emscripten.h>

#include "music/timeline.h"
#include "platform/player/midas_layer.h"
#include "platform/web/web_host.h"
#include "platform/win32.h"

namespace {

// clang-format off
EM_JS(void, qwebAccept, (), { Module.quendralisPage.accept(); });
EM_JS(void, qwebReject, (const char* why), { Module.quendralisPage.reject(UTF8ToString(why)); });

// The runtime's exit throws its ExitStatus through the program's stack. main is resumed from a
// promise at every frame, where that throw would be a rejection that nothing handles, an error in
// the console at every end. So main returns first, and the runtime exits in a task of its own, which
// takes the throw as the normal end; the page hears the exit code through its onExit.
EM_JS(void, qwebExitAfterMain, (int code), {
    setTimeout(() => { try { exit(code); } catch (e) { if (!(e instanceof ExitStatus)) throw e; } });
});
// clang-format on

}  // namespace

int main(int, char**) {
    // The page hands every run its module as quendralis.xm. One that cannot play is turned down before
    // the show starts, so that the page keeps the run it has and says why.
    if (!MidasCanLoadModule("quendralis.xm")) {
        qwebReject("not a module libopenmpt can play");
        return 1;
    }
    qwebAccept();
    qhost::WebHost host;
    // The program knows the show, the host only pictures: the last flash's marker tells it when to look.
    host.WatchForTheEnd([] { return handledSync >= lastFlashMarker; });
    qhost::SetCurrent(&host);
    const int result = WinMain(nullptr, nullptr, const_cast<LPSTR>(""), 1);
    qhost::SetCurrent(nullptr);
    qwebExitAfterMain(result);
    return result;
}
