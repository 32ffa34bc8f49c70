// The whole-plane kernels with SSE2, 16 bytes per step: bytes widen to 16-bit lanes for the products
// and sums and pack back with unsigned saturation. On the web the same file runs over WebAssembly SIMD.
#include <emmintrin.h>

#include <cstdint>

#include "render/kernel_sets.h"
#include "render/kernels.h"
#include "render/simd_plane_loops.h"
#include "render/simd_sse2.h"

namespace sse2 {

namespace {

using V = Vectors;

}  // namespace

constinit const KernelTable kernels{
    KernelSet::SSE2,         ClearPlaneWith<V>, BlendPlanesWith<V>,     BlurPlaneWith<V>,     ExpandPlaneWith<V>,
    AddRowsSaturatedWith<V>, LightPlaneWith<V>, reference::ProjectDots, SumPoleFieldsWith<V>, scalar::DrawFadingLine};

}  // namespace sse2
