// The whole-plane kernels with SSE2, 16 bytes per step: bytes widen to 16-bit lanes for the products
// and sums and pack back with unsigned saturation. On the web the same file runs over WebAssembly SIMD.
#include <emmintrin.h>

#include <cstdint>
#include <cstring>

#include "render/kernel_sets.h"
#include "render/kernels.h"
#include "render/simd_plane_loops.h"
#include "render/simd_sse2.h"

namespace sse2 {

namespace {

using V = Vectors;

#ifdef __wasm_simd128__
// Two lanes of 32-bit integers through a double step, truncated back: the low pair, then the high.
template <class Step>
v128_t ThroughDoubles(v128_t ints, Step step) {
    const v128_t low = wasm_i32x4_trunc_sat_f64x2_zero(step(wasm_f64x2_convert_low_i32x4(ints)));
    const v128_t high =
        wasm_i32x4_trunc_sat_f64x2_zero(step(wasm_f64x2_convert_low_i32x4(wasm_i64x2_shuffle(ints, ints, 1, 0))));
    return wasm_i64x2_shuffle(low, high, 0, 2);
}

// Four dots at a time with WebAssembly's 32-bit lane multiply, which SSE2 lacks: the products wrap in
// the lanes as in the plain code, and the double steps (a quotient by 200, then * 0.75 + 127; the
// length factor) are the same IEEE operations in the same order, two lanes at a time. The truncations
// saturate where x86 gives 0x80000000; the values here are far inside the 32-bit range.
void ProjectDots(const std::uint8_t* dots, int count, const std::int32_t turns[6], std::int32_t pulse,
                 const double* random, std::int32_t* x0, std::int32_t* y0, std::int32_t* x1, std::int32_t* y1) {
    constexpr int lanes = 4;
    const v128_t k = wasm_i32x4_splat(pulse + 20), centre = wasm_i32x4_splat(127);
    v128_t turn[6];
    for (int j = 0; j < 6; ++j) turn[j] = wasm_i32x4_splat(turns[j]);
    // (a * p - b * q) >> 8 and (b * p + a * q) >> 8: one fixed-point turn.
    const auto turned = [&](v128_t p, v128_t q, int sine, v128_t& minus, v128_t& plus) {
        minus = wasm_i32x4_shr(wasm_i32x4_sub(wasm_i32x4_mul(turn[sine], p), wasm_i32x4_mul(turn[sine + 1], q)), 8);
        plus = wasm_i32x4_shr(wasm_i32x4_add(wasm_i32x4_mul(turn[sine + 1], p), wasm_i32x4_mul(turn[sine], q)), 8);
    };
    const auto axis = [&](int i, int a) {
        std::uint16_t c[lanes];
        for (int j = 0; j < lanes; ++j) std::memcpy(&c[j], dots + 6 * (i + j) + 2 * a, sizeof c[j]);
        return wasm_i32x4_mul(wasm_i32x4_sub(wasm_i32x4_make(c[0], c[1], c[2], c[3]), centre), k);
    };
    const v128_t centreX = wasm_i32x4_splat(160), centreY = wasm_i32x4_splat(120);
    const double pulses = static_cast<double>(pulse);
    int i = 0;
    for (; i + lanes <= count; i += lanes) {
        v128_t Z1, Y1, X2, Z2, W, V;
        turned(axis(i, 2), axis(i, 1), 0, Z1, Y1);
        turned(axis(i, 0), Z1, 2, X2, Z2);
        turned(Z2, Y1, 4, W, V);
        // The quotient by 200 of an integer below 2^53 truncates exactly in double precision.
        const v128_t P = ThroughDoubles(X2, [](v128_t d) { return wasm_f64x2_div(d, wasm_f64x2_splat(200.0)); });
        const v128_t S = ThroughDoubles(P, [](v128_t d) {
            return wasm_f64x2_add(wasm_f64x2_mul(d, wasm_f64x2_splat(0.75)), wasm_f64x2_splat(127.0));
        });
        wasm_v128_store(x0 + i, wasm_i32x4_add(wasm_i32x4_shr(wasm_i32x4_mul(S, V), 16), centreX));
        wasm_v128_store(y0 + i, wasm_i32x4_add(wasm_i32x4_shr(wasm_i32x4_mul(S, W), 16), centreY));
        const auto length = [&](int j) {
            const v128_t r = wasm_v128_load(random + i + j);
            return wasm_i32x4_trunc_sat_f64x2_zero(
                wasm_f64x2_add(wasm_f64x2_mul(wasm_f64x2_add(r, wasm_f64x2_splat(0.5)), wasm_f64x2_splat(pulses)),
                               wasm_f64x2_splat(255.0)));
        };
        const v128_t LS = wasm_i32x4_mul(wasm_i64x2_shuffle(length(0), length(2), 0, 2), S);
        wasm_v128_store(x1 + i, wasm_i32x4_add(wasm_i32x4_shr(wasm_i32x4_mul(LS, V), 24), centreX));
        wasm_v128_store(y1 + i, wasm_i32x4_add(wasm_i32x4_shr(wasm_i32x4_mul(LS, W), 24), centreY));
    }
    reference::ProjectDots(dots + 6 * i, count - i, turns, pulse, random + i, x0 + i, y0 + i, x1 + i, y1 + i);
}
#else
// SSE2 has no 32-bit lane multiply, so the plain loop projects the dots.
constexpr auto ProjectDots = reference::ProjectDots;
#endif

}  // namespace

constinit const KernelTable kernels{KernelSet::SSE2,      ClearPlaneWith<V>,       BlendPlanesWith<V>, BlurPlaneWith<V>,
                                    ExpandPlaneWith<V>,   AddRowsSaturatedWith<V>, LightPlaneWith<V>,  ProjectDots,
                                    SumPoleFieldsWith<V>, scalar::DrawFadingLine};

}  // namespace sse2
