#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zuv {

// Zuv's icons, made from the engine at build time: the program's own still picture at the
// start-up colours, cut to a disc on a transparent ground as desktop icons are.

// The disc's radius in pixels for an icon `side` pixels wide: a little room all round, as
// the icon themes leave it.
double IconRadius(std::int32_t side);

// The icon as `side` x `side` pixels, rows top down, 4 bytes a pixel R, G, B, A. Inside the
// disc the engine's pixels, opaque; outside, transparent; the pixels the edge crosses keep
// the engine's colour with the part of them the disc covers as their alpha.
std::vector<std::uint8_t> RoundIconPixels(std::int32_t side);

// The same as a PNG file's bytes.
std::string RoundIconPng(std::int32_t side);

// A scalable icon: the still picture rendered at `side` pixels, embedded as a PNG and cut by
// a circle of the SVG's own, so the edge stays sharp at every size.
std::string RoundIconSvg(std::int32_t side);

}  // namespace zuv
