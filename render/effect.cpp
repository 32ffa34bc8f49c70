// Surface creation, the two compositing operations and the shared end of a plane effect's frame.
#include "render/effect.h"

#include "render/screen.h"
#include "render/setup_failure.h"

int Effect::Render(std::int32_t) { return 0; }
int Effect::Init() { return 0; }

// Locks the whole surface (null rectangle) into a zeroed description with dwSize set. On success
// the caller must call Unlock(nullptr) on that surface.
HRESULT LockWhole(IDirectDrawSurface7* surface, DDSURFACEDESC2& description) {
    description = DDSURFACEDESC2{};
    description.dwSize = sizeof description;
    return surface->Lock(nullptr, &description, 0, nullptr);
}

void Effect::ReleaseSurface() {
    if (surface) {
        surface->Release();
        surface = nullptr;
    }
}

// Returns 1 on success. On failure it records the call's result with failureMessage and returns 0,
// leaving surface null.
int Effect::CreateOwnSurface(std::uint32_t surfaceWidth, std::uint32_t surfaceHeight, DWORD caps,
                             const char* failureMessage) {
    // Releases any surface made earlier first, so calling this again replaces the surface instead
    // of leaking it.
    ReleaseSurface();
    DDSURFACEDESC2 description{};
    description.dwSize = sizeof description;
    description.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    description.dwWidth = surfaceWidth;
    description.dwHeight = surfaceHeight;
    description.ddsCaps.dwCaps = caps;
    // Without a device there is nothing to call, so the step fails as DDERR_GENERIC.
    const HRESULT result = directDraw ? directDraw->CreateSurface(&description, &surface, nullptr) : DDERR_GENERIC;
    if (result != DD_OK) {
        surface = nullptr;
        // The message goes through "%s", so a percent sign in it is printed as is.
        return SetupFailed(result, "%s", failureMessage);
    }
    return 1;
}

HRESULT Effect::BlitSurface() { return backBuffer->Blt(nullptr, surface, nullptr, DDBLT_WAIT, nullptr); }

void Effect::AddSurfaceRows(int firstRow, int endRow) {
    // Rows must lie within 0..240 and the range must not be empty; otherwise neither surface is
    // locked.
    if (firstRow < 0 || firstRow >= endRow || endRow > 240) return;
    DDSURFACEDESC2 source, target;
    if (LockWhole(surface, source) != DD_OK) return;
    // The source is already locked here, so it is unlocked before giving up.
    if (LockWhole(backBuffer, target) != DD_OK) {
        surface->Unlock(nullptr);
        return;
    }
    AddRowsSaturated(static_cast<std::uint8_t*>(target.lpSurface), target.lPitch,
                     static_cast<const std::uint8_t*>(source.lpSurface), source.lPitch, firstRow, endRow);
    backBuffer->Unlock(nullptr);
    surface->Unlock(nullptr);
}

void PlaneEffect::ExpandToSurface(const std::uint8_t* plane) {
    DDSURFACEDESC2 description;
    if (LockWhole(surface, description) != DD_OK) return;
    ExpandPlane(palette, description.lpSurface, description.lPitch, plane);
    surface->Unlock(nullptr);
}

// Fades canvas into accum with the two weights, blurs accum in place over every row, shows it, and
// clears canvas for the next frame's drawing. Returns 1.
int PlaneEffect::FinishFrame(int dstWeight, int srcWeight) {
    BlendPlanes(accum, canvas, dstWeight, srcWeight, 0, planeHeight);
    BlurPlane(accum, accum, 0, planeHeight);
    ExpandToSurface(accum);
    ClearPlane(canvas);
    return 1;
}
