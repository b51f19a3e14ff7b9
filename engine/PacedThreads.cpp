#include "PacedThreads.h"

#include <algorithm>
#include <cmath>

namespace zuv {

PacedThreads::PacedThreads(unsigned most, double budgetSeconds)
    : most_(std::max(most, 1u)), budget_(budgetSeconds > 0 ? budgetSeconds : 0) {}

void PacedThreads::Rendered(double seconds) {
    if (!(seconds >= 0) || !std::isfinite(seconds)) return;
    if (seconds > budget_) {
        // The work shares out about evenly: the threads that would have met the budget.
        const double needed = budget_ > 0 ? std::ceil(threads_ * seconds / budget_) : most_;
        threads_ = static_cast<unsigned>(std::min<double>(most_, std::max<double>(threads_ + 1, needed)));
    } else if (threads_ > 1 && seconds * threads_ / (threads_ - 1) < kRoomToDrop * budget_) {
        --threads_;
    }
}

}  // namespace zuv
