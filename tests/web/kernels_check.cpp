// The SSE2 kernels as the WebAssembly build compiles them (over WebAssembly SIMD, with its own
// multiplies and shuffles where it has them) against the plain reference, byte for byte, under node:
// GoogleTest is not built for the web, so this is a plain program that names each difference and
// exits with 1 on the first set of them.
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "render/kernel_sets.h"
#include "render/kernels.h"
#include "tests/dot_projection_cases.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Random(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    Bytes bytes(size);
    for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(random());
    return bytes;
}

int failures = 0;

void Expect(bool same, const char* kernel, int a, int b) {
    if (same) return;
    if (++failures <= 10) std::printf("%s differs from the reference (%d, %d)\n", kernel, a, b);
}

// Every row range, each with the next of a few weight pairs, the wrapping ones included.
void CheckBlend(const Bytes& dst, const Bytes& src) {
    const int weights[][2] = {{192, 255}, {255, 255}, {0, 0}, {1, 254}, {128, 77}, {448, 256}, {-1, 0x1FF}, {240, 64}};
    int round = 0;
    for (int firstRow = 0; firstRow < planeHeight; firstRow += 7) {
        for (int endRow = firstRow + 1; endRow <= planeHeight; ++endRow) {
            const auto& [dstWeight, srcWeight] = weights[round++ % std::size(weights)];
            Bytes fast = dst, plain = dst;
            sse2::kernels.blendPlanes(fast.data(), src.data(), dstWeight, srcWeight, firstRow, endRow);
            reference::kernels.blendPlanes(plain.data(), src.data(), dstWeight, srcWeight, firstRow, endRow);
            Expect(fast == plain, "BlendPlanes", firstRow, endRow);
        }
    }
}

// Bands of every height from the plane's top, its bottom and rows between, in place and apart.
void CheckBlur(const Bytes& dst, const Bytes& src) {
    for (const int firstRow : {0, 1, 2, 7, 100, 117, 200, 236, 237}) {
        for (int endRow = firstRow + 3; endRow <= planeHeight; ++endRow) {
            Bytes fast = src, plain = src;
            sse2::kernels.blurPlane(fast.data(), fast.data(), firstRow, endRow);
            reference::kernels.blurPlane(plain.data(), plain.data(), firstRow, endRow);
            Expect(fast == plain, "BlurPlane in place", firstRow, endRow);
            fast = dst;
            plain = dst;
            sse2::kernels.blurPlane(fast.data(), src.data(), firstRow, endRow);
            reference::kernels.blurPlane(plain.data(), src.data(), firstRow, endRow);
            Expect(fast == plain, "BlurPlane apart", firstRow, endRow);
        }
    }
}

void CheckExpand(const Bytes& plane) {
    std::mt19937 random(10);
    std::uint32_t palette[256];
    for (std::uint32_t& entry : palette) entry = static_cast<std::uint32_t>(random());
    for (const int pitch : {1280, 1284, 1344}) {
        Bytes fast = Random(static_cast<std::size_t>(pitch) * planeHeight, 11), plain = fast;
        sse2::kernels.expandPlane(palette, fast.data(), pitch, plane.data());
        reference::kernels.expandPlane(palette, plain.data(), pitch, plane.data());
        Expect(fast == plain, "ExpandPlane", pitch, 0);
    }
}

// Dots anywhere in the cube under any turn and pulse (tests/dot_projection_cases.h).
void CheckDotProjection() {
    std::mt19937 random(18);
    constexpr int most = DotProjectionCase::most;
    for (int round = 0; round < 2000; ++round) {
        const DotProjectionCase c = NextDotProjectionCase(random, round);
        std::int32_t fast[4][most], plain[4][most];
        sse2::kernels.projectDots(c.bytes(), c.count, c.turns, c.pulse, c.lengths, fast[0], fast[1], fast[2], fast[3]);
        reference::kernels.projectDots(c.bytes(), c.count, c.turns, c.pulse, c.lengths, plain[0], plain[1], plain[2],
                                       plain[3]);
        for (int a = 0; a < 4; ++a)
            for (int i = 0; i < c.count; ++i) Expect(fast[a][i] == plain[a][i], "ProjectDots", round, i);
    }
}

}  // namespace

int main() {
    const Bytes dst = Random(planeSize, 7), src = Random(planeSize, 8);
    CheckBlend(dst, src);
    CheckBlur(dst, src);
    CheckExpand(src);
    CheckDotProjection();
    if (failures > 0) {
        std::printf("%d differences\n", failures);
        return 1;
    }
    std::printf("the SSE2 kernels equal the reference\n");
    return 0;
}
