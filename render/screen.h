// The screen that the effects draw for: the program instance whose resources they read, the
// DirectDraw device, the screen and the back buffer they are composited into. The display's set-up
// (app/) fills them in; the effects and the sequencer only use them.
#pragma once

#include "platform/ddraw.h"
#include "platform/win32.h"

extern HINSTANCE appInstance;

extern IDirectDraw7* directDraw;
extern IDirectDrawSurface7* primarySurface;
extern IDirectDrawSurface7* backBuffer;  // system memory; never released on its own
extern int screenWidth;
extern int screenHeight;
