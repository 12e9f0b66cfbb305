#pragma once

namespace engine {

// Game time. Scaled time drives motion, delayed calls and most tweens; unscaled
// time keeps running while a pause screen sets the time scale to 0.
class Clock {
public:
    // Starts a frame that took `realSeconds` of wall time (capped at maximumDeltaTime).
    void BeginFrame(float realSeconds);

    float deltaTime = 0;          // scaled seconds of this frame
    float unscaledDeltaTime = 0;  // real seconds of this frame, capped
    double time = 0;              // scaled seconds since start
    double unscaledTime = 0;      // real seconds since start, capped per frame
    float timeScale = 1;
    float fixedDeltaTime = 1.0f / 60.0f;
    float maximumDeltaTime = 1.0f / 10.0f;
    int frameCount = 0;
    int targetFrameRate = 60;
    // Accumulated scaled time not yet consumed by fixed steps.
    float fixedAccumulator = 0;

    // How many fixed steps this frame owes (and consumes them from the accumulator).
    int TakeFixedSteps(int maxSteps = 8);
};

}  // namespace engine

// The facade game code reads the clock through.
namespace Time {
float deltaTime();
float unscaledDeltaTime();
float time();
float unscaledTime();
float timeScale();
void SetTimeScale(float scale);
int frameCount();
float fixedDeltaTime();
int targetFrameRate();
void SetTargetFrameRate(int fps);
}  // namespace Time
