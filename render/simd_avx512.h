// The 64-byte vectors of the AVX-512 kernels: loads, stores and bytes widened to 16-bit lanes, for the
// loops of render/simd_plane_loops.h. Included only by kernels_avx512.cpp.
#pragma once

#include <immintrin.h>

#include <array>
#include <cstdint>

namespace avx512 {

// Internal to the one file that includes it, like everything a kernel file compiles for its own
// instructions: an inline function shared by two such files could reach the other set's callers.
namespace {

struct Vectors {
    using Type = __m512i;
    static constexpr int bytes = 64;

    // 64 bytes as 16-bit lanes, split within each 128-bit lane as the unpack instructions do; packing
    // them back restores the byte order.
    struct Wide {
        Type lo, hi;
    };

    static Type Load(const std::uint8_t* p) { return _mm512_loadu_si512(p); }
    static void Store(std::uint8_t* p, Type v) { _mm512_storeu_si512(p, v); }
    static void StoreAligned(std::uint8_t* p, Type v) { _mm512_store_si512(p, v); }
    static Type Zero() { return _mm512_setzero_si512(); }
    static Type Splat16(int value) { return _mm512_set1_epi16(static_cast<short>(value)); }
    static Type AddSaturated(Type a, Type b) { return _mm512_adds_epu8(a, b); }

    static Wide Add(Wide a, Wide b) { return {_mm512_add_epi16(a.lo, b.lo), _mm512_add_epi16(a.hi, b.hi)}; }
    // d * w >> 8 per byte, as 16-bit lanes: the byte placed in the high half of a lane is d << 8.
    static Wide Scale(Type values, Type weight) {
        return {_mm512_mulhi_epu16(_mm512_unpacklo_epi8(Zero(), values), weight),
                _mm512_mulhi_epu16(_mm512_unpackhi_epi8(Zero(), values), weight)};
    }
    // Back to bytes with unsigned saturation, in the order Scale took them.
    static Type Pack(Wide w) { return _mm512_packus_epi16(w.lo, w.hi); }

    // The blur's column sums: the bytes at even and odd positions in 16-bit lanes, lanes moved by one
    // across the whole vector with a two-register byte permute, and the results' low bytes interleaved.
    static Type Add16(Type a, Type b) { return _mm512_add_epi16(a, b); }
    static Type EvenBytes(Type v) { return _mm512_and_si512(v, _mm512_set1_epi16(0xFF)); }
    static Type OddBytes(Type v) { return _mm512_srli_epi16(v, 8); }
    static Type EighthOf16(Type v) { return _mm512_srli_epi16(v, 3); }
    static Type NextWords(Type current, Type next) {
        return _mm512_permutex2var_epi8(current, _mm512_add_epi8(ByteIndices(), _mm512_set1_epi8(2)), next);
    }
    static Type PreviousWords(Type current, Type previous) {
        return _mm512_permutex2var_epi8(previous, _mm512_add_epi8(ByteIndices(), _mm512_set1_epi8(62)), current);
    }
    static Type JoinEvenOdd(Type even, Type odd) {
        // Byte 2k + 1 is byte 2k of `odd`, the second register's bytes being numbered from 64.
        return _mm512_permutex2var_epi8(even, _mm512_add_epi8(ByteIndices(), _mm512_set1_epi16(63 << 8)), odd);
    }
    static Type AtGroupEnds(Type otherwise, Type a, Type b) {
        return _mm512_mask_add_epi16(otherwise, 0x88888888u, a, b);
    }

private:
    // Bytes 0, 1, ..., 63: the permutes' indices are these moved.
    static Type ByteIndices() {
        static constexpr auto indices = [] {
            std::array<std::uint8_t, bytes> all{};
            for (int i = 0; i < bytes; ++i) all[i] = static_cast<std::uint8_t>(i);
            return all;
        }();
        return _mm512_loadu_si512(indices.data());
    }
};

}  // namespace

}  // namespace avx512
