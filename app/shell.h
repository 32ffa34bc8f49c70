// The demo shell: the entry, the window and display device, shutdown and the one failure report.
// The screen it sets up is in render/screen.h.
#pragma once

#include "platform/ddraw.h"
#include "platform/win32.h"
#include "render/screen.h"

int InitDisplay(int showCommand);
LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void Shutdown();
// Shuts down, shows the message titled "Test area", destroys the window; always returns 0.
int ReportFailure(HWND window, HRESULT code, const char* format, ...);
// Reports the failure that a set-up step kept (render/setup_failure.h) to the active window; 0.
int ReportSetupFailure();
