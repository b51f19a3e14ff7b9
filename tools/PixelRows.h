#pragma once

#include <cstddef>
#include <cstdint>

namespace zuv {

// The renderer's BGR pixels rearranged for a stream, at the processor's best vector width
// (Highway, chosen once at run time), so that a 4K stream is bound by the engine, not by
// the bytes' order.

// BGR to RGB, for PPM. from and to may not overlap.
void BgrToRgb(const std::uint8_t* from, std::uint8_t* to, std::size_t pixels);

// BGR to one plane of Y'CbCr 4:4:4, BT.601 at limited range (what a YUV4MPEG2 reader assumes),
// each sample within half a step of the exact matrix (16.16 fixed point). A plane at a time: the
// stream writes the planes one after another, each taken from the frame in turn.
enum class YuvPlane { kY, kCb, kCr };
void BgrToYuvPlane(const std::uint8_t* from, std::size_t pixels, YuvPlane plane, std::uint8_t* to);

}  // namespace zuv
