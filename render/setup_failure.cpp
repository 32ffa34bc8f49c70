// The one kept set-up failure.
#include "render/setup_failure.h"

#include <cstdarg>
#include <cstdio>

SetupFailure setupFailure{};

int SetupFailed(HRESULT code, const char* format, ...) {
    setupFailure.code = code;
    va_list arguments;
    va_start(arguments, format);
    // Messages longer than 127 characters are cut off, and the buffer always ends with a
    // terminator.
    std::vsnprintf(setupFailure.message, sizeof setupFailure.message, format, arguments);
    va_end(arguments);
    return 0;
}
