// DirectDraw 7 over the host: every surface is plain system memory; a copy onto the primary surface
// hands the picture to the host. Surfaces end with the DirectDraw object, as on Windows.
#include "platform/ddraw.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/hosted/host.h"

// DirectDrawCreateEx compares the requested interface with this value, byte for byte.
const GUID IID_IDirectDraw7 = {0x15e65ec0, 0x3b9c, 0x11d2, {0xb9, 0x2f, 0x00, 0x60, 0x97, 0x97, 0xea, 0x5b}};

namespace {

// The call is recorded before any fault is asked for, so tests also see the calls that fail.
qhost::Host& Host(const char* call) {
    qhost::Host& host = qhost::Current();
    host.Record(call);
    return host;
}

class Surface;
// Surfaces are owned here. Surface::Release erases its entry, while Device::Release only marks the
// entries lost.
std::vector<std::unique_ptr<Surface>> surfaces;  // every surface that exists; see Device::Release
// This allows one device at a time: DirectDrawCreateEx sets it and Device::Release clears it.
bool deviceAlive = false;

class Surface final : public IDirectDrawSurface7 {
public:
    // The host picks the row pitch for width*4 bytes of pixels, and bytes_ starts as zeros, which
    // is black. At 320 wide and the default pitch, that is 1280 bytes a row and 307200 bytes for
    // 240 rows.
    Surface(int width, int height, bool primary)
        : width_(width),
          height_(height),
          primary_(primary),
          pitch_(qhost::Current().SurfacePitch(width * 4L)),
          bytes_(static_cast<std::size_t>(pitch_) * static_cast<std::size_t>(height), 0) {}

    HRESULT STDMETHODCALLTYPE Blt(LPRECT destRect, LPDIRECTDRAWSURFACE7 source, LPRECT sourceRect, DWORD flags,
                                  LPDDBLTFX effects) override {
        // Blits onto the primary surface are recorded and faulted under their own name, so a test
        // can fail presenting alone.
        qhost::Host& host = Host(primary_ ? "Blt.primary" : "Blt");
        if (HRESULT fault = host.Fault(primary_ ? "Blt.primary" : "Blt")) return fault;
        if (!alive_) return DDERR_SURFACELOST;
        // Only whole-surface blits are accepted. A locked destination reports busy even when
        // rectangles were also passed.
        if (destRect || sourceRect || locked_) return locked_ ? DDERR_SURFACEBUSY : DDERR_INVALIDPARAMS;
        if (flags & DDBLT_COLORFILL) {
            // A colour fill needs the fill values, and the primary surface cannot be filled.
            if (!effects || primary_) return DDERR_INVALIDPARAMS;
            Fill(effects->dwFillColor);
            return DD_OK;
        }
        auto* from = static_cast<Surface*>(source);
        // A missing or lost source is a bad parameter, and a locked source is busy.
        if (!from || !from->alive_ || from->locked_)
            return from && from->locked_ ? DDERR_SURFACEBUSY : DDERR_INVALIDPARAMS;
        // Presenting passes the source's own pitch, so a source whose pitch exceeds 1280 is still
        // read row by row. A refused picture is reported as a lost surface.
        if (primary_) {
            if (host.ScreenLost()) return DDERR_SURFACELOST;
            return host.Present(reinterpret_cast<const std::uint32_t*>(from->bytes_.data()), from->pitch_)
                       ? DD_OK
                       : DDERR_SURFACELOST;
        }
        CopyFrom(*from);
        return DD_OK;
    }

    // Only the whole surface can be locked, and only once at a time. The caller must step rows by
    // lPitch, which the host may make wider than width*4. The pointer stays valid because bytes_
    // is never resized.
    HRESULT STDMETHODCALLTYPE Lock(LPRECT rect, LPDDSURFACEDESC2 description, DWORD, HANDLE) override {
        qhost::Host& host = Host("Lock");
        if (HRESULT fault = host.Fault("Lock")) return fault;
        // The primary surface cannot be locked; its picture only arrives through Blt.
        if (!alive_ || primary_) return DDERR_SURFACELOST;
        if (rect || !description) return DDERR_INVALIDPARAMS;
        if (locked_) return DDERR_SURFACEBUSY;
        locked_ = true;
        description->dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_LPSURFACE;
        description->dwWidth = static_cast<DWORD>(width_);
        description->dwHeight = static_cast<DWORD>(height_);
        description->lPitch = static_cast<LONG>(pitch_);
        description->lpSurface = bytes_.data();
        return DD_OK;
    }

    HRESULT STDMETHODCALLTYPE Unlock(LPRECT) override {
        Host("Unlock");
        if (!locked_) return DDERR_INVALIDPARAMS;  // DDERR_NOTLOCKED
        locked_ = false;
        return DD_OK;
    }

    // A surface that Device::Release has marked lost stays lost: Restore only tells the host when
    // the primary surface is restored.
    HRESULT STDMETHODCALLTYPE Restore() override {
        qhost::Host& host = Host("Restore");
        if (HRESULT fault = host.Fault("Restore")) return fault;
        if (!alive_) return DDERR_SURFACELOST;
        if (primary_) host.RestoreScreen();
        return DD_OK;
    }

    // The surface is freed at once, with no reference count. After the erase, nothing of this
    // object may be touched, and the return value is always 0.
    ULONG STDMETHODCALLTYPE Release() override {
        Host("Surface.Release");
        std::erase_if(surfaces, [this](const std::unique_ptr<Surface>& s) { return s.get() == this; });
        return 0;
    }

    void Kill() { alive_ = false; }

private:
    // A colour of four equal bytes, black above all (the back buffer's clear in every frame), is a fill
    // of bytes: WebAssembly does it in one instruction, where its loop of 32-bit stores is not vectorised.
    void Fill(DWORD colour) {
        const auto value = static_cast<std::uint32_t>(colour);
        const auto rowBytes = static_cast<std::size_t>(width_) * 4;
        // The test asks whether all four bytes equal the low one. 0x00000000 and 0x7F7F7F7F pass.
        // 0x00FF00FF fails, because 0xFF*0x01010101 is 0xFFFFFFFF.
        if (value == (value & 0xFF) * 0x01010101u) {
            const int byte = static_cast<int>(value & 0xFF);
            // A single memset covering the whole buffer is only possible when rows have no
            // padding. Otherwise each row is set and the padding is left as it was.
            if (static_cast<std::size_t>(pitch_) == rowBytes) {
                std::memset(bytes_.data(), byte, bytes_.size());
            } else {
                for (int y = 0; y < height_; ++y) std::memset(bytes_.data() + y * pitch_, byte, rowBytes);
            }
            return;
        }
        for (int y = 0; y < height_; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(bytes_.data() + y * pitch_);
            std::fill(row, row + width_, value);
        }
    }

    // Rows that touch in both surfaces are one block: WebAssembly's copy has a cost per call that 240
    // calls of 1280 bytes make felt.
    void CopyFrom(const Surface& from) {
        // Only the top-left region that both surfaces share is copied.
        const int w = std::min(width_, from.width_), h = std::min(height_, from.height_);
        // For two 320-wide surfaces with a pitch of 1280, this is one copy of 307200 bytes.
        if (w == width_ && w == from.width_ && pitch_ == from.pitch_ && pitch_ == w * 4L) {
            std::memcpy(bytes_.data(), from.bytes_.data(),
                        static_cast<std::size_t>(pitch_) * static_cast<std::size_t>(h));
            return;
        }
        for (int y = 0; y < h; ++y)
            std::memcpy(bytes_.data() + y * pitch_, from.bytes_.data() + y * from.pitch_,
                        static_cast<std::size_t>(w) * 4);
    }

    int width_, height_;
    bool primary_;
    long pitch_;
    std::vector<std::uint8_t> bytes_;
    // This is cleared by Device::Release, after which every call that checks it reports a lost
    // surface.
    bool alive_ = true;
    bool locked_ = false;
};

class Device final : public IDirectDraw7 {
public:
    HRESULT STDMETHODCALLTYPE SetCooperativeLevel(HWND window, DWORD flags) override {
        qhost::Host& host = Host("SetCooperativeLevel");
        if (HRESULT fault = host.Fault("SetCooperativeLevel")) return fault;
        // The only accepted request is exactly full screen plus exclusive, for a real window.
        if (!window || flags != (DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE)) return DDERR_INVALIDPARAMS;
        exclusive_ = true;
        return DD_OK;
    }

    HRESULT STDMETHODCALLTYPE SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel, DWORD, DWORD) override {
        qhost::Host& host = Host("SetDisplayMode");
        if (HRESULT fault = host.Fault("SetDisplayMode")) return fault;
        // The mode can only be set after SetCooperativeLevel has succeeded, and only to 320x240 at
        // 32 bits.
        if (!exclusive_) return DDERR_NOEXCLUSIVEMODE;
        if (width != 320 || height != 240 || bitsPerPixel != 32) return DDERR_UNSUPPORTEDMODE;
        host.SetDisplayMode(static_cast<int>(width), static_cast<int>(height));
        // Device::Release restores the desktop mode only if this was set.
        modeSet_ = true;
        return DD_OK;
    }

    HRESULT STDMETHODCALLTYPE CreateSurface(LPDDSURFACEDESC2 description, LPDIRECTDRAWSURFACE7 FAR* surface,
                                            IUnknown FAR*) override {
        qhost::Host& host = Host("CreateSurface");
        if (HRESULT fault = host.Fault("CreateSurface")) return fault;
        if (!description || !surface || description->dwSize != sizeof(DDSURFACEDESC2) ||
            !(description->dwFlags & DDSD_CAPS))
            return DDERR_INVALIDPARAMS;
        const bool primary = description->ddsCaps.dwCaps & DDSCAPS_PRIMARYSURFACE;
        // A primary surface is always 320x240, whatever size the description gives.
        int width = 320, height = 240;
        if (!primary) {
            // Other surfaces must state both a width and a height, each from 1 to 4096.
            if ((description->dwFlags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT) ||
                description->dwWidth == 0 || description->dwHeight == 0 || description->dwWidth > 4096 ||
                description->dwHeight > 4096)
                return DDERR_INVALIDPARAMS;
            width = static_cast<int>(description->dwWidth);
            height = static_cast<int>(description->dwHeight);
        }
        // The list keeps ownership, and the caller receives a plain pointer to the new surface.
        surfaces.push_back(std::make_unique<Surface>(width, height, primary));
        *surface = surfaces.back().get();
        return DD_OK;
    }

    // Ends the exclusive mode and, with it, every surface. The surfaces' memory stays until the
    // program ends, so a stale pointer only ever sees a lost surface.
    ULONG STDMETHODCALLTYPE Release() override {
        qhost::Host& host = Host("DirectDraw.Release");
        // This also marks surfaces of an earlier device that were never released, which are
        // already lost.
        for (auto& s : surfaces) s->Kill();
        if (modeSet_) host.RestoreDisplayMode();
        // Clearing this lets DirectDrawCreateEx make a new device. The delete that follows means
        // no member may be used afterwards.
        deviceAlive = false;
        delete this;
        return 0;
    }

private:
    bool exclusive_ = false;
    bool modeSet_ = false;
};

}  // namespace

HRESULT WINAPI DirectDrawCreateEx(GUID FAR* driver, LPVOID* directDraw, REFIID interfaceId, IUnknown FAR*) {
    qhost::Host& host = Host("DirectDrawCreateEx");
    if (HRESULT fault = host.Fault("DirectDrawCreateEx")) return fault;
    // Only the default driver, given as null, and the IDirectDraw7 interface are accepted.
    if (driver || !directDraw || std::memcmp(&interfaceId, &IID_IDirectDraw7, sizeof(GUID)) != 0)
        return DDERR_INVALIDPARAMS;
    // A second device while one is still alive fails with DDERR_GENERIC.
    if (deviceAlive) return DDERR_GENERIC;
    deviceAlive = true;
    *directDraw = static_cast<IDirectDraw7*>(new Device);
    return DD_OK;
}
