#include "engine/core/Clock.h"

#include <algorithm>

#include "engine/core/Service.h"

namespace engine {

void Clock::BeginFrame(float realSeconds) {
    unscaledDeltaTime = std::clamp(realSeconds, 0.0f, maximumDeltaTime);
    deltaTime = unscaledDeltaTime * timeScale;
    unscaledTime += unscaledDeltaTime;
    time += deltaTime;
    fixedAccumulator += deltaTime;
    ++frameCount;
}

int Clock::TakeFixedSteps(int maxSteps) {
    int steps = 0;
    // A small epsilon keeps a 1/60 frame from sometimes owing zero steps and
    // sometimes two through rounding.
    while (fixedAccumulator + 1e-6f >= fixedDeltaTime && steps < maxSteps) {
        fixedAccumulator -= fixedDeltaTime;
        ++steps;
    }
    if (steps == maxSteps) fixedAccumulator = 0;  // never spiral after a long stall
    return steps;
}

static Clock& Current() {
    static Clock fallback;
    Clock* c = Service<Clock>::Get();
    return c ? *c : fallback;
}

}  // namespace engine

namespace Time {
float deltaTime() { return engine::Current().deltaTime; }
float unscaledDeltaTime() { return engine::Current().unscaledDeltaTime; }
float time() { return static_cast<float>(engine::Current().time); }
float unscaledTime() { return static_cast<float>(engine::Current().unscaledTime); }
float timeScale() { return engine::Current().timeScale; }
void SetTimeScale(float scale) { engine::Current().timeScale = scale < 0 ? 0 : scale; }
int frameCount() { return engine::Current().frameCount; }
float fixedDeltaTime() { return engine::Current().fixedDeltaTime; }
int targetFrameRate() { return engine::Current().targetFrameRate; }
void SetTargetFrameRate(int fps) { engine::Current().targetFrameRate = fps; }
}  // namespace Time
