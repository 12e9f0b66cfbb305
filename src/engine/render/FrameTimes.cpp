#include "engine/render/FrameTimes.h"

#include <algorithm>
#include <cmath>

namespace engine {

void FrameTimes::Add(double milliseconds) {
    if (!(milliseconds >= 0)) return;  // also drops NaN
    const int bin = std::min(static_cast<int>(milliseconds / kBinMs), kBins - 1);
    ++bins_[static_cast<size_t>(bin)];
    ++count_;
    worst_ = std::max(worst_, milliseconds);
}

double FrameTimes::Percentile(double fraction) const {
    if (count_ == 0) return 0;
    fraction = std::clamp(fraction, 0.0, 1.0);
    // The rank of the frame wanted (nearest rank), 1-based.
    const int64_t rank = std::max<int64_t>(
        1, static_cast<int64_t>(std::ceil(fraction * static_cast<double>(count_))));
    int64_t seen = 0;
    for (int i = 0; i < kBins; ++i) {
        seen += bins_[static_cast<size_t>(i)];
        if (seen >= rank) {
            // The middle of the bin, but never beyond the worst frame.
            return std::min((i + 0.5) * kBinMs, worst_);
        }
    }
    return worst_;
}

}  // namespace engine
