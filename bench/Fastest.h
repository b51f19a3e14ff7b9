#pragma once

#include <algorithm>
#include <vector>

namespace zuv::bench {

// A statistic for Google Benchmark's repetitions. On a shared virtual machine the neighbours'
// load comes and goes: the fastest repetition is the one disturbed least, and the median
// beside it shows how much the others were.
inline double Fastest(const std::vector<double>& times) { return *std::min_element(times.begin(), times.end()); }

}  // namespace zuv::bench
