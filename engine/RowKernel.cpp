// The dispatch of a row to the code for the processor's instruction set. The call chain:
//
//   Renderer::Render, per row (pair)                              Renderer.cpp
//   -> RowKernel::Render: the best instruction set, chosen once   here
//      -> RenderRow: the float pass where it can take the row, else the double pass
//         -> FloatPassRow: floats, 4 pixels per angle             FloatPass.cpp
//            -> SettleOpen: the lanes it leaves open, in doubles
//         -> DoublePassRow: doubles, the reference's roundings   DoublePass.cpp
//      both decide signs with Signs                              DoubleSigns-inl.h
//      and lay them out with LayOutRun / LayOutGroup            SignLayout-inl.h
//
// Each of these .cpp files is compiled once per instruction set (Highway's foreach_target,
// which includes the file again per target); the -inl.h files are included inside each pass.

#include "RowKernel.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "RowKernel.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "RowPasses-inl.h"

HWY_BEFORE_NAMESPACE();
namespace zuv {
namespace HWY_NAMESPACE {

void RenderRow(const FrameJob& frame, const RowView& row) {
    if (!FloatPassRow(frame, row)) DoublePassRow(frame, row);
}

}  // namespace HWY_NAMESPACE
}  // namespace zuv
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace zuv {

#if ZUV_HWY_STATIC
// One instruction set, chosen when built (the WebAssembly build): no run-time choice, no libhwy.
void RowKernel::Render(const FrameJob& frame, const RowView& row) { HWY_STATIC_DISPATCH(RenderRow)(frame, row); }

std::vector<std::int64_t> RowKernel::Paths() { return {HWY_STATIC_TARGET}; }

void RowKernel::ForcePath(std::int64_t) {}
#else
HWY_EXPORT(RenderRow);

void RowKernel::Render(const FrameJob& frame, const RowView& row) { HWY_DYNAMIC_DISPATCH(RenderRow)(frame, row); }

std::vector<std::int64_t> RowKernel::Paths() { return hwy::SupportedAndGeneratedTargets(); }

void RowKernel::ForcePath(std::int64_t path) { hwy::SetSupportedTargetsForTest(path); }
#endif

std::string RowKernel::PathName(std::int64_t path) { return hwy::TargetName(path); }

}  // namespace zuv
#endif  // HWY_ONCE
