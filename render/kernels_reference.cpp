// The whole-plane kernels as plain per-byte loops: the definition that the fast sets must match byte for byte.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "render/kernel_sets.h"
#include "render/kernels.h"
#include "render/truncate.h"

namespace reference {

namespace {

// Groups are what make the in-place blur asymmetric: within a group every mean is taken before any
// is stored, so bytes inside the group still count at their old values.
constexpr int groupSize = 8;  // the blur computes and stores this many bytes at a time

// Neighbours before the plane's first byte or after its last count as 0.
int ByteAt(const std::uint8_t* plane, long position) {
    // The plane is one run of bytes, so only the first row's upper and last row's lower neighbours
    // fall outside. For example, position -1 reads 0.
    return position < 0 || position >= planeSize ? 0 : plane[position];
}

// Averages the eight neighbours, leaving out p itself. The largest sum, 8 * 255 = 2040, shifts to
// 255, so the mean always fits a byte. At column 0, p - 1 is the last byte of the row above.
int NeighbourMean(const std::uint8_t* plane, long p) {
    const int sum = ByteAt(plane, p - planeWidth - 1) + ByteAt(plane, p - planeWidth) +
                    ByteAt(plane, p - planeWidth + 1) + ByteAt(plane, p - 1) + ByteAt(plane, p + 1) +
                    ByteAt(plane, p + planeWidth - 1) + ByteAt(plane, p + planeWidth) +
                    ByteAt(plane, p + planeWidth + 1);
    return sum >> 3;
}

void ClearRow(std::uint8_t* plane, int row) {
    for (int x = 0; x < planeWidth; ++x) plane[planeWidth * row + x] = 0;
}

}  // namespace

void ClearPlane(std::uint8_t* plane) {
    for (int p = 0; p < planeSize; ++p) plane[p] = 0;
}

void BlendPlanes(std::uint8_t* dst, const std::uint8_t* src, int dstWeight, int srcWeight, int firstRow, int endRow) {
    // Only the low byte of each weight counts: 256 acts as 0, and 300 as 44.
    const int wd = dstWeight & 0xFF;
    const int ws = srcWeight & 0xFF;
    for (int p = planeWidth * firstRow; p < planeWidth * endRow; ++p) {
        // Each term is shifted on its own, so the sum is at most 508 before the clamp.
        const int sum = ((dst[p] * wd) >> 8) + ((src[p] * ws) >> 8);
        // Example: dst 200 and src 200, both weighted 255, give 199 + 199 = 398, which clamps to
        // 255.
        dst[p] = static_cast<std::uint8_t>(sum > 255 ? 255 : sum);
    }
}

void BlurPlane(std::uint8_t* dst, const std::uint8_t* src, int firstRow, int endRow) {
    // The band's first and last rows become 0; only the rows between them are averaged.
    ClearRow(dst, firstRow);
    // Each group reads the bytes as they stand when it is reached: in place, the rows above and the byte
    // before the group already hold blurred values.
    for (long group = planeWidth * (firstRow + 1L); group < planeWidth * (endRow - 1L); group += groupSize) {
        std::uint8_t means[groupSize];
        for (int k = 0; k < groupSize; ++k) means[k] = static_cast<std::uint8_t>(NeighbourMean(src, group + k));
        for (int k = 0; k < groupSize; ++k) dst[group + k] = means[k];
    }
    ClearRow(dst, endRow - 1);
}

void ExpandPlane(const std::uint32_t* palette, void* pixels, long pitch, const std::uint8_t* plane) {
    for (int r = 0; r < planeHeight; ++r) {
        // The pitch counts bytes, so the row is found in bytes before it is read as 32-bit pixels.
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + r * pitch);
        for (int c = 0; c < planeWidth; ++c) row[c] = palette[plane[planeWidth * r + c]];
    }
}

void AddRowsSaturated(std::uint8_t* dst, long dstPitch, const std::uint8_t* src, long srcPitch, int firstRow,
                      int endRow) {
    // Each pixel is four bytes, and each byte saturates on its own: 200 + 100 gives 255 in that
    // channel only.
    constexpr int rowBytes = planeWidth * 4;
    for (int r = firstRow; r < endRow; ++r) {
        for (int b = 0; b < rowBytes; ++b) {
            const int sum = dst[r * dstPitch + b] + src[r * srcPitch + b];
            dst[r * dstPitch + b] = static_cast<std::uint8_t>(sum > 255 ? 255 : sum);
        }
    }
}

void LightPlane(const std::uint8_t* heights, const std::uint8_t* lightMap, int lightX, int lightY, std::uint8_t* lit) {
    // The first and last rows are skipped because the slope reads the rows above and below. Output
    // row y - 1 takes input row y.
    for (int y = 1; y < planeHeight - 1; ++y) {
        const std::uint8_t* h = heights + y * planeWidth;
        std::uint8_t* row = lit + (y - 1) * planeWidth;
        for (int x = 0; x < planeWidth; ++x) {
            // Example: with flat heights, x = 100 and lightX = 50, u = 0 + 50 - 50 + 64 = 64.
            // Where u or v falls off the 256 by 256 map, the lit byte keeps its old value.
            const int u = ((h[x - 1] - h[x + 1]) >> 2) + (x >> 1) - lightX + 64;
            const int v = ((h[x - planeWidth] - h[x + planeWidth]) >> 2) + (y >> 1) - lightY + 64;
            if (u >= 0 && u <= 255 && v >= 0 && v <= 255) row[x] = lightMap[v * 256 + u];
        }
    }
}

void ProjectDots(const std::uint8_t* dots, int count, const std::int32_t turns[6], std::int32_t pulse,
                 const double* random, std::int32_t* x0, std::int32_t* y0, std::int32_t* x1, std::int32_t* y1) {
    const std::int32_t k = pulse + 20;
    for (int i = 0; i < count; ++i) {
        std::uint16_t dot[3];
        // Each dot is three unaligned 16-bit values in six bytes, so they are copied out instead
        // of read through a cast pointer.
        std::memcpy(dot, dots + 6 * i, sizeof dot);
        const std::int32_t X = (dot[0] - 127) * k;
        const std::int32_t Y = (dot[1] - 127) * k;
        const std::int32_t Z = (dot[2] - 127) * k;
        // Three successive fixed-point turns, each with a pair of factors scaled by 256 and
        // shifted back by 8.
        const std::int32_t Z1 = (turns[0] * Z - turns[1] * Y) >> 8;
        const std::int32_t Y1 = (turns[1] * Z + turns[0] * Y) >> 8;
        const std::int32_t X2 = (turns[2] * X - turns[3] * Z1) >> 8;  // depth
        const std::int32_t Z2 = (turns[3] * X + turns[2] * Z1) >> 8;
        const std::int32_t W = (turns[4] * Z2 - turns[5] * Y1) >> 8;  // screen vertical
        const std::int32_t V = (turns[5] * Z2 + turns[4] * Y1) >> 8;  // screen horizontal
        // About 127, larger on the near side.
        const std::int32_t S = TruncateToInt32((X2 / 200) * 0.75 + 127.0);
        x0[i] = ((S * V) >> 16) + 160;
        y0[i] = ((S * W) >> 16) + 120;
        // Example: random 0 and pulse 10 give 0.5 * 10 + 255 = 260.
        const std::int32_t L = TruncateToInt32((random[i] + 0.5) * pulse + 255.0);
        x1[i] = StreakEndOffset(L, S, V) + 160;
        y1[i] = StreakEndOffset(L, S, W) + 120;
    }
}

void SumPoleFields(const std::int32_t* x, const std::int32_t* y, int count, const std::int32_t* poleX,
                   const std::int32_t* poleY, int poleCount, std::int32_t* sumX, std::int32_t* sumY) {
    for (int i = 0; i < count; ++i) {
        std::int32_t sx = 0;
        std::int32_t sy = 0;
        for (int k = 0; k < poleCount; ++k) {
            const std::int32_t dx = x[i] - poleX[k];
            const std::int32_t dy = y[i] - poleY[k];
            // q is 0 both at the pole and at distance 1: dx = 1, dy = 0 gives 1 >> 1 = 0. Both are
            // skipped. With dx = 4, dy = 0, q = 8 and sx grows by 32768.
            const std::int32_t q = (dx * dx + dy * dy) >> 1;
            if (q == 0) continue;
            sx += dx * 65536 / q;
            sy += dy * 65536 / q;
        }
        sumX[i] = sx;
        sumY[i] = sy;
    }
}

// The entries follow the order of KernelTable's fields.
constinit const KernelTable kernels{KernelSet::Reference, ClearPlane, BlendPlanes, BlurPlane,     ExpandPlane,
                                    AddRowsSaturated,     LightPlane, ProjectDots, SumPoleFields, DrawFadingLine};

}  // namespace reference

std::int32_t StreakEndOffset(std::int32_t length, std::int32_t scale, std::int32_t v) {
    // The product is taken unsigned so it wraps instead of overflowing a signed int. The
    // conversion back is modulo 2^32, and the shift keeps the sign.
    const std::uint32_t product =
        static_cast<std::uint32_t>(length) * static_cast<std::uint32_t>(scale) * static_cast<std::uint32_t>(v);
    return static_cast<std::int32_t>(product) >> 24;
}
