// The demo's only window and its display device: the full-screen 320x240x32 mode, the screen and
// the back buffer, the window procedure, shutdown and the failure report.
#include <cstdarg>
#include <cstdio>

#include "app/shell.h"
#include "data/resource_ids.h"
#include "music/music.h"
#include "platform/midas.h"
#include "render/setup_failure.h"

namespace {

// The class name registered here must match the one CreateWindowExA looks up, or window creation
// fails.
const char className[] = "DemoTest";
// Used both as the window's caption and as the caption of every failure message box in
// ReportFailure.
const char title[] = "Test area";

// Horizontal and vertical redraw styles repaint the whole window on a size change, and the black
// stock brush erases it to black before the first frame is copied in.
void RegisterWindowClass() {
    WNDCLASSA windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = appInstance;
    windowClass.hIcon = LoadIconA(appInstance, MAKEINTRESOURCEA(IDI_QUENDRALIS));
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszMenuName = className;  // no menu of that name exists, so the window has none
    windowClass.lpszClassName = className;
    RegisterClassA(&windowClass);
}

// The window covers the desktop at the size it has before the display mode changes, with no frame
// (WS_POPUP) and above other windows (WS_EX_TOPMOST); a null return makes InitDisplay give up at
// once.
HWND CreateDemoWindow(int showCommand) {
    const int height = GetSystemMetrics(SM_CYSCREEN);
    const int width = GetSystemMetrics(SM_CXSCREEN);
    HWND window = CreateWindowExA(WS_EX_TOPMOST, className, title, WS_POPUP, 0, 0, width, height, nullptr, nullptr,
                                  appInstance, nullptr);
    if (!window) return nullptr;
    ShowWindow(window, showCommand);
    UpdateWindow(window);
    // Focus makes key presses, Escape among them, reach WindowProc.
    SetFocus(window);
    return window;
}

}  // namespace

// The window must exist before SetCooperativeLevel, which takes it, and exclusive full-screen
// access must be granted before SetDisplayMode; each failure goes through ReportFailure, which
// shuts down and destroys the window, so a 0 return leaves nothing to clean up.
int InitDisplay(int showCommand) {
    RegisterWindowClass();
    HWND window = CreateDemoWindow(showCommand);
    if (!window) return 0;

    HRESULT result = DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&directDraw), IID_IDirectDraw7, nullptr);
    if (result != DD_OK) return ReportFailure(window, result, "Init> DirectDrawCreateEx FAILED");
    result = directDraw->SetCooperativeLevel(window, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE);
    if (result != DD_OK) return ReportFailure(window, result, "Init> SetCooperativeLevel FAILED");
    // 32 bits per pixel; the zero refresh rate and flags leave both to the driver's defaults.
    result = directDraw->SetDisplayMode(static_cast<DWORD>(screenWidth), static_cast<DWORD>(screenHeight), 32, 0, 0);
    if (result != DD_OK) return ReportFailure(window, result, "Init> SetDisplayMode FAILED");

    // No flip chain: the primary surface is single, and each frame reaches it by Blt from the back
    // buffer in Present.
    DDSURFACEDESC2 description{};
    description.dwSize = sizeof description;
    description.dwFlags = DDSD_CAPS;
    description.dwBackBufferCount = 0;
    description.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    result = directDraw->CreateSurface(&description, &primarySurface, nullptr);
    if (result != DD_OK) return ReportFailure(window, result, "Init> CreateSurface FAILED");

    // The same description is reused with a size added; since no pixel format is requested, the
    // system-memory back buffer takes the display mode's format.
    description.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    description.dwHeight = static_cast<DWORD>(screenHeight);
    description.dwWidth = static_cast<DWORD>(screenWidth);
    description.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    result = directDraw->CreateSurface(&description, &backBuffer, nullptr);
    if (result != DD_OK) return ReportFailure(window, result, "Init> CreateSurface FAILED");

    // Sound starts only after the display is ready, so a display failure never leaves MIDAS
    // running.
    MIDASstartup();
    return 1;
}

// WM_ACTIVATE is swallowed without default handling, and returning 1 from WM_SETCURSOR after
// clearing the cursor keeps the pointer hidden.
LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_DESTROY:
        // Releases everything before PostQuitMessage, whose WM_QUIT makes GetMessageA in WinMain
        // return 0 and end the loop.
        Shutdown();
        PostQuitMessage(0);
        return 0;
    case WM_ACTIVATE:
        return 0;
    case WM_SETCURSOR:
        SetCursor(nullptr);
        return 1;
    case WM_KEYDOWN:
        // Escape posts WM_CLOSE; its default handling destroys the window, which leads to
        // WM_DESTROY above.
        if (wParam == VK_ESCAPE) {
            PostMessageA(window, WM_CLOSE, 0, 0);
            return 0;
        }
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// May run twice (a failure report, then the WM_DESTROY it causes): the pointers are tested and cleared.
void Shutdown() {
    // Playback is stopped before the module is freed, and background play before MIDAS is closed.
    MIDASstopModule(playHandle);
    MIDASfreeModule(musicModule);
    MIDASstopBackgroundPlay();
    MIDASclose();
    if (directDraw) {
        // The surface is released before the DirectDraw object that created it.
        if (primarySurface) {
            primarySurface->Release();
            primarySurface = nullptr;
        }
        directDraw->Release();
        directDraw = nullptr;
    }
}

// The HRESULT is ignored; the text is cut to 127 characters by vsnprintf, and Shutdown releases
// the display device before the box is shown.
int ReportFailure(HWND window, HRESULT, const char* format, ...) {
    char text[128];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    Shutdown();
    MessageBoxA(window, text, title, MB_OK);
    // Destroying the window sends WM_DESTROY, which runs Shutdown a second time and posts the quit
    // message.
    DestroyWindow(window);
    return 0;
}

// The kept message is passed as an argument to "%s", so a percent sign inside it is printed rather
// than read as a format.
int ReportSetupFailure() { return ReportFailure(GetActiveWindow(), setupFailure.code, "%s", setupFailure.message); }
