// The resource copy shared by the font, the pictures and the logo.
#include "render/resource_copy.h"

#include <cstring>

#include "render/screen.h"
#include "render/setup_failure.h"

// Copies exactly `bytes` from the "Binary" resource with this id and returns 1; a larger resource
// is cut short. A missing or shorter one fails with a message naming the owner and returns 0.
int CopyBinaryResource(int id, void* target, std::size_t bytes, const char* owner) {
    HRSRC resource = FindResourceA(appInstance, MAKEINTRESOURCEA(id), "Binary");
    if (!resource) return SetupFailed(DDERR_GENERIC, "%s> FindResource FAILED", owner);
    const void* data = LockResource(LoadResource(appInstance, resource));
    if (!data || SizeofResource(appInstance, resource) < bytes)
        return SetupFailed(DDERR_GENERIC, "%s> LoadResource FAILED", owner);
    std::memcpy(target, data, bytes);
    return 1;
}
