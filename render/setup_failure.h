// How a set-up step fails: it keeps its failure here and returns 0, and start-up (app/) reports the
// kept failure, which shuts the demo down. The effects thus never reach the shell.
#pragma once

#include "platform/win32.h"

struct SetupFailure {
    HRESULT code;       // the failing call's result
    char message[128];  // names the class or step and the call: "ScreenFlash> CreateSurface FAILED"
};

extern SetupFailure setupFailure;

// Keeps the failing call's code and the formatted message; always returns 0.
int SetupFailed(HRESULT code, const char* format, ...);
