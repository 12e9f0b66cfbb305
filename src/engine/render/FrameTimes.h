#pragma once
#include <array>
#include <cstdint>

namespace engine {

// What each frame cost, kept in fixed 0.1 ms bins (to 2 s; longer frames fall in the
// last bin, the worst is kept exactly), so a run of any length is summed without a heap
// allocation per frame. Percentiles are read off the bins.
class FrameTimes {
public:
    void Add(double milliseconds);
    int64_t count() const { return count_; }
    // The frame time that `fraction` (0..1) of the frames did not exceed; 0 without frames.
    double Percentile(double fraction) const;
    double worst() const { return worst_; }

private:
    static constexpr int kBins = 20000;
    static constexpr double kBinMs = 0.1;
    std::array<uint32_t, kBins> bins_{};
    int64_t count_ = 0;
    double worst_ = 0;
};

}  // namespace engine
