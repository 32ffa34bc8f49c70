// The page's program: run the demo on the web host; the page reports the exit code.
#include <emscripten.h>

#include "platform/player/midas_layer.h"
#include "platform/web/web_host.h"
#include "platform/win32.h"

namespace {

// clang-format off
EM_JS(void, qwebAccept, (), { Module.quendralisPage.accept(); });
EM_JS(void, qwebReject, (const char* why), { Module.quendralisPage.reject(UTF8ToString(why)); });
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
    qhost::SetCurrent(&host);
    const int result = WinMain(nullptr, nullptr, const_cast<LPSTR>(""), 1);
    qhost::SetCurrent(nullptr);
    // main has been suspended at every frame: the runtime would outlive its return. The page hears
    // the exit code through its onExit.
    emscripten_force_exit(result);
    return result;
}
