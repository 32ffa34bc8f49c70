// The whole-plane loops that the vector sets share, written once over a set's `Vectors` (render/simd_*.h):
// clear, blend, the blur's bands, the palette expansion, the saturating row add, the relief lighting and
// the pole fields. Each set's instantiations are internal to
// its own file, as its `Vectors` are, so every one is compiled for that set's instructions alone.
#pragma once

#include <cstdint>
#include <cstring>

#include "render/blur_edge_window.h"
#include "render/kernel_sets.h"
#include "render/kernels.h"

// Stores that straddle cache lines cost double, so all but the first and last are aligned; those two
// overlap their neighbours.
template <class V>
void ClearPlaneWith(std::uint8_t* plane) {
    const typename V::Type zero = V::Zero();
    std::uint8_t* const end = plane + planeSize;
    V::Store(plane, zero);
    std::uint8_t* p = plane + V::bytes - reinterpret_cast<std::uintptr_t>(plane) % V::bytes;
    for (; p + V::bytes <= end; p += V::bytes) V::StoreAligned(p, zero);
    V::Store(end - V::bytes, zero);
}

// A row is a whole number of steps for every width.
template <class V>
void BlendPlanesWith(std::uint8_t* dst, const std::uint8_t* src, int dstWeight, int srcWeight, int firstRow,
                     int endRow) {
    const typename V::Type wd = V::Splat16(dstWeight & 0xFF);
    const typename V::Type ws = V::Splat16(srcWeight & 0xFF);
    for (long p = planeWidth * static_cast<long>(firstRow); p < planeWidth * static_cast<long>(endRow); p += V::bytes)
        V::Store(dst + p, V::Pack(V::Add(V::Scale(V::Load(dst + p), wd), V::Scale(V::Load(src + p), ws))));
}

// The blur by column sums. Taken as 16-bit lanes, lane k of a vector holds the bytes at positions 2k
// (low byte) and 2k + 1 (high byte). Position 2k's eight neighbours are the rows above and below at
// 2k and the whole columns (above, own row, below) at 2k - 1 and 2k + 1; position 2k + 1's are above
// and below at 2k + 1 and the whole columns at 2k and 2k + 2. So each column is summed once, every
// result is three lane sums, and the only moves between lanes are one lane up, one lane down and the
// interleave of the results: about half the work of summing eight shifted loads.
template <class V>
struct BlurColumns {
    using Type = typename V::Type;
    Type aboveBelowEven, aboveBelowOdd;  // the rows above and below, at 2k and at 2k + 1
    Type even;                           // the whole column at 2k
    Type ownOdd;                         // the own row at 2k + 1

    explicit BlurColumns(const std::uint8_t* at) {
        const Type above = V::Load(at - planeWidth), own = V::Load(at), below = V::Load(at + planeWidth);
        aboveBelowEven = V::Add16(V::EvenBytes(above), V::EvenBytes(below));
        aboveBelowOdd = V::Add16(V::OddBytes(above), V::OddBytes(below));
        even = V::Add16(aboveBelowEven, V::EvenBytes(own));
        ownOdd = V::OddBytes(own);
    }
};

// In place, the row above holds blurred bytes when it is loaded, the own row and the row below old
// ones, and the byte before each group of eight (position 8m - 1, an odd one) must be its blurred
// value: that result needs no new byte itself, so it is worked out first and swapped into the
// column at 2k - 1 before the even results. The column sums are loaded one step ahead, for the lane
// after the last; they are the bytes as they stand then, which are the same a step later, as a step
// stores only its own bytes. The row before the band starts the carry with the column before the
// first byte (the cleared row's last byte, in place). Only those sums before the band and the last
// ones after it can reach past the plane, so the steps between load without a test.
template <class V, bool inPlace>
void BlurBand(std::uint8_t* dst, const std::uint8_t* src, int firstRow, int endRow) {
    using Type = typename V::Type;
    BlurEdgeWindow<V::bytes> window;
    const auto edgeColumnsAt = [&](long p) { return BlurColumns<V>(window.Near(p) ? window.Around(src, p) : src + p); };
    const long first = planeWidth * (firstRow + 1L), last = planeWidth * (endRow - 1L) - V::bytes;
    const BlurColumns<V> before = edgeColumnsAt(first - V::bytes);
    Type oddColumnsBefore = V::Add16(before.aboveBelowOdd, before.ownOdd);
    BlurColumns<V> columns(src + first);
    const auto step = [&](long q, const BlurColumns<V>& next) {
        const Type odd = V::Add16(V::Add16(columns.aboveBelowOdd, columns.even), V::NextWords(columns.even, next.even));
        const Type oddMeans = V::EighthOf16(odd);
        const Type oddColumns = V::Add16(columns.aboveBelowOdd, columns.ownOdd);
        const Type leftColumns = inPlace ? V::AtGroupEnds(oddColumns, columns.aboveBelowOdd, oddMeans) : oddColumns;
        const Type even =
            V::Add16(V::Add16(columns.aboveBelowEven, oddColumns), V::PreviousWords(leftColumns, oddColumnsBefore));
        V::Store(dst + q, V::JoinEvenOdd(V::EighthOf16(even), oddMeans));
        oddColumnsBefore = leftColumns;
        columns = next;
    };
    long q = first;
    for (; q < last; q += V::bytes) step(q, BlurColumns<V>(src + q + V::bytes));
    step(q, edgeColumnsAt(q + V::bytes));
}

template <class V>
void BlurPlaneWith(std::uint8_t* dst, const std::uint8_t* src, int firstRow, int endRow) {
    std::memset(dst + planeWidth * firstRow, 0, planeWidth);
    if (dst == src) {
        BlurBand<V, true>(dst, src, firstRow, endRow);
    } else {
        BlurBand<V, false>(dst, src, firstRow, endRow);
    }
    std::memset(dst + planeWidth * (endRow - 1), 0, planeWidth);
}

template <class V>
void AddRowsSaturatedWith(std::uint8_t* dst, long dstPitch, const std::uint8_t* src, long srcPitch, int firstRow,
                          int endRow) {
    constexpr int rowBytes = planeWidth * 4;  // of 32-bit surface memory
    for (int r = firstRow; r < endRow; ++r) {
        std::uint8_t* to = dst + r * dstPitch;
        const std::uint8_t* from = src + r * srcPitch;
        for (int b = 0; b < rowBytes; b += V::bytes)
            V::Store(to + b, V::AddSaturated(V::Load(to + b), V::Load(from + b)));
    }
}

// The palette reads are what limit the speed: the plane bytes arrive eight at a time in a general
// register, and the set puts their entries into vector lanes for the stores of 32 bytes.
template <class V>
void ExpandPlaneWith(const std::uint32_t* palette, void* pixels, long pitch, const std::uint8_t* plane) {
    for (int r = 0; r < planeHeight; ++r) {
        std::uint8_t* row = static_cast<std::uint8_t*>(pixels) + r * pitch;
        const std::uint8_t* source = plane + planeWidth * r;
        for (int c = 0; c < planeWidth; c += 8) {
            std::uint64_t indices;
            std::memcpy(&indices, source + c, sizeof indices);
            // Eight equal bytes, as in the dark parts of most planes, need only one look-up.
            const bool even = indices == (indices & 0xFF) * 0x0101010101010101u;
            V::StoreEntries(row + 4 * c,
                            even ? V::EightSame(palette[indices & 0xFF]) : V::EightEntries(palette, indices));
        }
    }
}

// V::bytes / 2 pixels per step: the map positions in 16-bit lanes (with |lightX|, |lightY| <= 16384
// they cannot wrap), then as many scalar look-ups (a gather is slower here), and the old bytes kept
// where a position is off the map. v * 256 + u stays below 65536 in an unsigned lane, so even the
// dropped look-ups stay inside the map.
template <class V>
void LightPlaneWith(const std::uint8_t* heights, const std::uint8_t* lightMap, int lightX, int lightY,
                    std::uint8_t* lit) {
    constexpr int lanes = V::bytes / 2;
    const typename V::Type highByte = V::Splat16(0xFF00);
    for (int y = 1; y < planeHeight - 1; ++y) {
        const std::uint8_t* h = heights + y * planeWidth;
        std::uint8_t* row = lit + (y - 1) * planeWidth;
        const typename V::Type rowOffset = V::Splat16((y >> 1) - lightY + 64);
        for (int x = 0; x < planeWidth; x += lanes) {
            const typename V::Type columnOffset = V::Add16(V::Splat16((x >> 1) - lightX + 64), V::HalfSteps());
            const typename V::Type u = V::Add16(V::QuarterSlope(h + x - 1, h + x + 1), columnOffset);
            const typename V::Type v = V::Add16(V::QuarterSlope(h + x - planeWidth, h + x + planeWidth), rowOffset);
            // A lane outside 0..255 has bits above the low byte set, a negative one included.
            const typename V::Type onMap = V::IsZero16(V::And(V::Or(u, v), highByte));
            alignas(V::bytes) std::uint16_t positions[lanes];
            V::StoreAligned(reinterpret_cast<std::uint8_t*>(positions), V::Or(V::HighByte16(v), u));
            alignas(16) std::uint8_t looked[lanes];
            for (int k = 0; k < lanes; ++k) looked[k] = lightMap[positions[k]];
            V::KeepOnMap(row + x, looked, onMap);
        }
    }
}

// V::bytes / 4 points per step in 32-bit lanes, the rest one at a time. Each lane of the squared
// distance holds dx in its low and dy in its high 16 bits, so one multiply-add gives dx*dx + dy*dy;
// with both at most 32767 in size the sum stays below 2^31. The quotients d * 65536 / q are taken in
// doubles: a double holds the numerator (below 2^31) and the divisor exactly, and a quotient of
// integers below 2^53 never rounds across an integer, so truncating the double quotient gives the
// integer one. A q of 0 divides by 1 instead, and its lanes are dropped.
template <class V>
void SumPoleFieldsWith(const std::int32_t* x, const std::int32_t* y, int count, const std::int32_t* poleX,
                       const std::int32_t* poleY, int poleCount, std::int32_t* sumX, std::int32_t* sumY) {
    constexpr int lanes = V::bytes / 4;
    int i = 0;
    for (; i + lanes <= count; i += lanes) {
        const typename V::Type px = V::LoadInts(x + i);
        const typename V::Type py = V::LoadInts(y + i);
        typename V::Type sx = V::Zero();
        typename V::Type sy = V::Zero();
        for (int k = 0; k < poleCount; ++k) {
            const typename V::Type dx = V::SubInts(px, V::SplatInt(poleX[k]));
            const typename V::Type dy = V::SubInts(py, V::SplatInt(poleY[k]));
            const typename V::Type q = V::HalfSquaredDistance(dx, dy);
            const typename V::Type none = V::IsZeroInt(q);
            const typename V::Divisors divisors = V::DivisorsOf(q);
            sx = V::AddInts(sx, V::AndNot(none, V::Quotients(dx, divisors)));
            sy = V::AddInts(sy, V::AndNot(none, V::Quotients(dy, divisors)));
        }
        V::StoreInts(sumX + i, sx);
        V::StoreInts(sumY + i, sy);
    }
    reference::SumPoleFields(x + i, y + i, count - i, poleX, poleY, poleCount, sumX + i, sumY + i);
}
