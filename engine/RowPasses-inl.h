// The two passes a row may take, declared once per instruction set for the dispatch in
// RowKernel.cpp; each is defined in a file of its own, compiled for the same sets.

// Once per target, not once per file: Highway's toggle in place of an include guard.
#if defined(ZUV_ENGINE_ROW_PASSES_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef ZUV_ENGINE_ROW_PASSES_INL_H_
#undef ZUV_ENGINE_ROW_PASSES_INL_H_
#else
#define ZUV_ENGINE_ROW_PASSES_INL_H_
#endif

#include <hwy/highway.h>

#include "RowJob.h"

HWY_BEFORE_NAMESPACE();
namespace zuv {
namespace HWY_NAMESPACE {

// DoublePass.cpp: any row and argument, in doubles exactly as the reference rounds them.
void DoublePassRow(const FrameJob& frame, const RowView& row);

// FloatPass.cpp: the row in floats with the doubles settling the lanes left open, or, where
// its error cannot be bounded well enough (and on instruction sets it is not built for),
// false and nothing written.
bool FloatPassRow(const FrameJob& frame, const RowView& row);

}  // namespace HWY_NAMESPACE
}  // namespace zuv
HWY_AFTER_NAMESPACE();

#endif  // the toggle
