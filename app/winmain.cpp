// The program's entry: start-up in its fixed order, then the frame loop that handles every waiting
// message before it draws a frame and copies it to the screen.
#include "app/shell.h"
#include "data/resource_ids.h"
#include "effects/effects.h"
#include "effects/font.h"
#include "music/music.h"
#include "music/timeline.h"
#include "render/tables.h"

namespace {

// The logo: 320 x 70 pixels from the resources, centred on the screen, its rays losing 4 a pixel.
constexpr std::int32_t logoWidth = 320, logoHeight = 70;
constexpr std::int32_t logoCenterX = 160, logoCenterY = 120, logoRayFade = 4;
// The greetings: the top line starts at its left end near the top left corner, the bottom line
// ends at its right end near the bottom right corner.
constexpr std::int32_t topTextX = 10, topTextY = 30, bottomTextX = 310, bottomTextY = 191;

// The first failing set-up keeps its failure and ends the chain; reporting it shuts the demo down.
bool SetUpEffects() {
    if (dotCube.Init() && bump.Init() && sweep.Setup(logoWidth, logoHeight, IDR_LOGO) && field.Init() && flash.Init() &&
        topText.Setup(1) && bottomText.Setup(0))
        return true;
    ReportSetupFailure();
    return false;
}

void PlaceEffects() {
    sweep.centerX = logoCenterX;
    sweep.centerY = logoCenterY;
    sweep.rayFade = logoRayFade;
    topText.SetPosition(topTextX, topTextY);
    bottomText.SetPosition(bottomTextX, bottomTextY);
}

// A lost screen is restored and the frame counts as shown; a busy one is asked again at once.
void Present() {
    for (;;) {
        const HRESULT result = primarySurface->Blt(nullptr, backBuffer, nullptr, DDBLT_WAIT, nullptr);
        if (result == DDERR_WASSTILLDRAWING) continue;
        if (result == DDERR_SURFACELOST) primarySurface->Restore();
        return;
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
    appInstance = instance;
    if (!InitDisplay(showCommand)) return 0;
    BuildTrigTables();
    if (!LoadFont()) return ReportSetupFailure();
    if (!SetUpEffects()) return 0;
    PlaceEffects();
    GetAsyncKeyState(VK_SPACE);  // forget presses made during start-up
    StartMusic();
    startTick = static_cast<float>(GetTickCount());

    MSG message;
    for (;;) {
        if (PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!GetMessageA(&message, nullptr, 0, 0)) return static_cast<int>(message.wParam);
            TranslateMessage(&message);
            DispatchMessageA(&message);
            continue;
        }
        RunTimeline();
        Present();
    }
}
