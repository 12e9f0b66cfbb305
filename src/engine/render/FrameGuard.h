#pragma once
#include <array>
#include <cstddef>
#include <string>

#include "engine/render/RenderTypes.h"

namespace engine {

// Keeps frames in time on a device that cannot draw the asked quality at the target
// frame rate. When most frames miss the budget for a while it steps render cost down
// (anti-aliasing, then the world's render scale and the shadow map size); when frames
// have had room to spare for longer, it steps back up. It never hunts: a step up is only
// tried when the frames measured at that step, scaled by how the load has changed since,
// would fit; and a step up that had to be taken back makes the next try wait twice as
// long. It only ever limits render settings (a RenderBudget); what the game decided for
// its quality class (frame rate, shadows on or off, scene detail) is never touched.
//
// Pure logic fed with frame times, so it is driven the same by the app and by tests.
class FrameGuard {
public:
    struct Settings {
        float windowSeconds = 2.0f;  // frames are judged over windows this long
        float lateShare = 0.5f;      // a window with this share of late frames steps down
        float lateRatio = 1.05f;     // a frame is late beyond budget x this
        float roomRatio = 0.75f;     // a frame has room below budget x this
        int roomWindows = 2;         // windows in a row with room before a step up
        float fitRatio = 0.9f;       // the step above must be predicted under budget x this
        float hitchSeconds = 0.25f;  // longer frames are loads or stalls, not render cost
        float retrySeconds = 4.0f;   // first wait before trying a step up taken back
        float maxRetrySeconds = 120.0f;
        float probeSeconds = 10.0f;  // a step down this soon after a step up takes it back
    };

    // One rung of the ladder, cheapest last.
    struct Step {
        RenderBudget budget;
        const char* what;  // what this rung lowers, for the log
    };
    static constexpr int kSteps = 7;
    static const std::array<Step, kSteps>& Ladder();

    enum class Change { None, Down, Up };

    FrameGuard() = default;
    explicit FrameGuard(Settings settings) : settings_(settings) {}

    // Off: the budget goes back to no limits and frames are no longer judged. `reason`
    // says why it is off (shown by the overlay).
    void SetEnabled(bool on, std::string reason = {});
    bool enabled() const { return enabled_; }
    const std::string& offReason() const { return offReason_; }

    // Judges one frame's cost (seconds of work, without any wait for pacing) against the
    // target frame rate; `asked` is the quality the game asked for, so rungs that would
    // change nothing on it are skipped. Returns what changed this frame.
    Change AddFrame(float frameSeconds, int targetFrameRate, const RenderQuality& asked);

    int step() const { return step_; }
    const RenderBudget& budget() const { return Ladder()[static_cast<size_t>(step_)].budget; }
    // The quality a frame is drawn with at the current step.
    RenderQuality Apply(const RenderQuality& asked) const { return Apply(asked, budget()); }
    static RenderQuality Apply(const RenderQuality& asked, const RenderBudget& budget);

    // The last window's average frame (milliseconds) and the budget it was held to.
    float lastWindowMilliseconds() const { return lastWindowMs_; }
    float budgetMilliseconds() const { return budgetMs_; }
    // One line for the developer overlay, written into `out` (no allocation).
    void Describe(const RenderQuality& asked, char* out, size_t size) const;
    // The log line of the last change.
    const std::string& lastChangeLine() const { return lastChange_; }

private:
    bool SameCost(int a, int b, const RenderQuality& asked) const;
    Change EndWindow(const RenderQuality& asked);

    Settings settings_;
    bool enabled_ = true;
    std::string offReason_;
    int step_ = 0;
    double clock_ = 0;  // seconds of judged frames so far
    // The window being filled.
    double windowTime_ = 0;
    int windowFrames_ = 0, lateFrames_ = 0, roomFrames_ = 0;
    int roomWindowsInRow_ = 0;
    float budgetMs_ = 0, lastWindowMs_ = 0;
    // How much dearer each rung was than the one the guard stepped down to from it (0:
    // never measured), to predict whether a step back up would fit.
    std::array<float, kSteps> costRatio_{};
    int pendingFrom_ = -1;  // a step down whose saving the next window measures
    float pendingBeforeMs_ = 0;
    // When a step up may be tried into each step, and how long the next wait is.
    std::array<double, kSteps> upAllowedAt_{};
    std::array<float, kSteps> retryWait_{};
    double lastUpAt_ = -1e9;
    std::string lastChange_;
};

}  // namespace engine
