#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"

// A running tween manager plus a world to make owners in; Step advances the tweens the
// way the application does once a frame.
struct TweenFixture : ::testing::Test {
    engine::World world;
    engine::ScopedService<engine::World> installedWorld{&world};
    engine::TweenManager tweens;
    engine::ScopedService<engine::TweenManager> installed{&tweens};
    std::vector<std::string> events;

    // `frames` updates of `dt` seconds, scaled and unscaled alike.
    void Step(float dt, int frames = 1) {
        for (int i = 0; i < frames; ++i) tweens.Update(dt, dt);
    }
    // A callback that records `name` in events.
    std::function<void()> Record(std::string name) {
        return [this, name] { events.push_back(name); };
    }
};

// A component whose fields tweens animate.
class TweenHolder : public engine::Component {
public:
    float value = 0;
    int count = 0;
};
