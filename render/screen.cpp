// The screen's globals, empty until the display is set up.
#include "render/screen.h"

HINSTANCE appInstance = nullptr;

IDirectDraw7* directDraw = nullptr;
IDirectDrawSurface7* primarySurface = nullptr;
IDirectDrawSurface7* backBuffer = nullptr;
int screenWidth = 320;
int screenHeight = 240;
