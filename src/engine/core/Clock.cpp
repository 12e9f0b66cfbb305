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

namespace {
// The clock in force, or nullptr. Without one, time stands still at its start: reads
// give a fresh clock's values and changes go nowhere.
Clock* Installed() {
    return Service<Clock>::Get();
}
const Clock& Read() {
    static const Clock kStopped;
    const Clock* c = Installed();
    return c ? *c : kStopped;
}
}  // namespace

}  // namespace engine

namespace Time {
float deltaTime() {
    return engine::Read().deltaTime;
}
float unscaledDeltaTime() {
    return engine::Read().unscaledDeltaTime;
}
float time() {
    return static_cast<float>(engine::Read().time);
}
float unscaledTime() {
    return static_cast<float>(engine::Read().unscaledTime);
}
float timeScale() {
    return engine::Read().timeScale;
}
void SetTimeScale(float scale) {
    if (engine::Clock* c = engine::Installed()) c->timeScale = scale < 0 ? 0 : scale;
}
int frameCount() {
    return engine::Read().frameCount;
}
float fixedDeltaTime() {
    return engine::Read().fixedDeltaTime;
}
int targetFrameRate() {
    return engine::Read().targetFrameRate;
}
void SetTargetFrameRate(int fps) {
    if (engine::Clock* c = engine::Installed()) c->targetFrameRate = fps;
}
}  // namespace Time
