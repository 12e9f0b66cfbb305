#include "engine/render/FrameGuard.h"

#include <algorithm>
#include <cstdio>

namespace engine {

const std::array<FrameGuard::Step, FrameGuard::kSteps>& FrameGuard::Ladder() {
    // Anti-aliasing goes first: on a fill-bound device it costs the most for the least
    // a player notices. Then the world's resolution, with the shadow map alongside (its
    // texels are spread over fewer pixels anyway).
    static const std::array<Step, kSteps> ladder{{
        {{1.0f, 4, 4096}, "the asked quality"},
        {{1.0f, 2, 4096}, "2x anti-aliasing"},
        {{1.0f, 0, 4096}, "no anti-aliasing"},
        {{0.85f, 0, 1024}, "85% render scale, 1024 shadow map"},
        {{0.7f, 0, 1024}, "70% render scale"},
        {{0.6f, 0, 512}, "60% render scale, 512 shadow map"},
        {{0.5f, 0, 512}, "50% render scale"},
    }};
    return ladder;
}

RenderQuality FrameGuard::Apply(const RenderQuality& asked, const RenderBudget& budget) {
    RenderQuality q = asked;
    q.antiAliasing = std::min(q.antiAliasing, budget.maxAntiAliasing);
    if (q.antiAliasing < 2) q.antiAliasing = 0;
    q.shadowMapSize = std::min(q.shadowMapSize, budget.maxShadowMapSize);
    q.renderScale = std::clamp(asked.renderScale * budget.renderScale, 0.25f, 1.0f);
    return q;
}

bool FrameGuard::SameCost(int a, int b, const RenderQuality& asked) const {
    RenderQuality qa = Apply(asked, Ladder()[static_cast<size_t>(a)].budget);
    RenderQuality qb = Apply(asked, Ladder()[static_cast<size_t>(b)].budget);
    return qa.antiAliasing == qb.antiAliasing && qa.renderScale == qb.renderScale &&
           (qa.shadowMapSize == qb.shadowMapSize || !asked.shadows);
}

void FrameGuard::SetEnabled(bool on, std::string reason) {
    enabled_ = on;
    offReason_ = on ? std::string() : std::move(reason);
    if (!on) step_ = 0;
    windowTime_ = 0;
    windowFrames_ = lateFrames_ = roomFrames_ = 0;
    roomWindowsInRow_ = 0;
}

FrameGuard::Change FrameGuard::AddFrame(float frameSeconds, int targetFrameRate,
                                        const RenderQuality& asked) {
    if (!enabled_ || targetFrameRate <= 0 || frameSeconds <= 0) return Change::None;
    if (frameSeconds > settings_.hitchSeconds) return Change::None;
    const float budget = 1.0f / static_cast<float>(targetFrameRate);
    budgetMs_ = budget * 1000.0f;
    clock_ += frameSeconds;
    windowTime_ += frameSeconds;
    ++windowFrames_;
    if (frameSeconds > budget * settings_.lateRatio) ++lateFrames_;
    if (frameSeconds < budget * settings_.roomRatio) ++roomFrames_;
    if (windowTime_ < settings_.windowSeconds) return Change::None;
    return EndWindow(asked);
}

FrameGuard::Change FrameGuard::EndWindow(const RenderQuality& asked) {
    const float averageMs = static_cast<float>(windowTime_ * 1000.0 / windowFrames_);
    const float lateShare = static_cast<float>(lateFrames_) / static_cast<float>(windowFrames_);
    const bool allRoom = roomFrames_ == windowFrames_;
    lastWindowMs_ = averageMs;
    windowTime_ = 0;
    windowFrames_ = lateFrames_ = roomFrames_ = 0;
    // The first window after a step down tells what the step saved.
    if (pendingFrom_ >= 0) {
        costRatio_[static_cast<size_t>(pendingFrom_)] =
            std::max(pendingBeforeMs_ / averageMs, 1.0f);
        pendingFrom_ = -1;
    }

    auto describeChange = [&](const char* verb, int from) {
        char line[256];
        std::snprintf(line, sizeof line,
                      "FrameGuard: step %s %d -> %d of %d (%s): frames took %.1f ms for a "
                      "%.1f ms budget",
                      verb, from, step_, kSteps - 1, Ladder()[static_cast<size_t>(step_)].what,
                      static_cast<double>(averageMs), static_cast<double>(budgetMs_));
        lastChange_ = line;
    };

    if (lateShare >= settings_.lateShare) {
        roomWindowsInRow_ = 0;
        int next = step_ + 1;
        while (next < kSteps && SameCost(next, step_, asked)) ++next;
        if (next >= kSteps) return Change::None;  // nothing cheaper left
        // Going down soon after going up: that step up did not fit; wait longer next time.
        if (clock_ - lastUpAt_ < settings_.probeSeconds) {
            float& wait = retryWait_[static_cast<size_t>(step_)];
            wait = std::min(std::max(wait * 2.0f, settings_.retrySeconds * 2.0f),
                            settings_.maxRetrySeconds);
            upAllowedAt_[static_cast<size_t>(step_)] = clock_ + wait;
        }
        const int from = step_;
        step_ = next;
        pendingFrom_ = from;
        pendingBeforeMs_ = averageMs;
        describeChange("down", from);
        return Change::Down;
    }

    roomWindowsInRow_ = allRoom ? roomWindowsInRow_ + 1 : 0;
    if (step_ == 0 || roomWindowsInRow_ < settings_.roomWindows) return Change::None;
    // The nearest dearer rung that costs more, then the first rung of equal cost to it.
    int up = step_ - 1;
    while (up > 0 && SameCost(up, step_, asked)) --up;
    while (up > 0 && SameCost(up - 1, up, asked)) --up;
    if (SameCost(up, step_, asked)) return Change::None;
    if (clock_ < upAllowedAt_[static_cast<size_t>(up)]) return Change::None;
    // Predict the dearer rung's frame from how much dearer it was than this one when
    // the guard last left it, scaled by the load now: when it would not fit, stay.
    const float ratio = costRatio_[static_cast<size_t>(up)];
    if (ratio > 0 && averageMs * ratio > budgetMs_ * settings_.fitRatio) return Change::None;
    const int from = step_;
    step_ = up;
    pendingFrom_ = -1;
    roomWindowsInRow_ = 0;
    lastUpAt_ = clock_;
    describeChange("up", from);
    return Change::Up;
}

void FrameGuard::Describe(const RenderQuality& asked, char* out, size_t size) const {
    if (size == 0) return;
    if (!enabled_) {
        std::snprintf(out, size, "frame guard off%s%s%s", offReason_.empty() ? "" : " (",
                      offReason_.c_str(), offReason_.empty() ? "" : ")");
        return;
    }
    RenderQuality q = Apply(asked);
    std::snprintf(out, size,
                  "frame guard step %d/%d: scale %.0f%%, AA %dx, shadow map %d; %.1f ms of %.1f",
                  step_, kSteps - 1, static_cast<double>(q.renderScale * 100.0f), q.antiAliasing,
                  asked.shadows ? q.shadowMapSize : 0, static_cast<double>(lastWindowMs_),
                  static_cast<double>(budgetMs_));
}

}  // namespace engine
