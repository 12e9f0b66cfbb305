#pragma once
// What every delayed-call compile check starts from: two unrelated components and a
// derived one.
#include "engine/core/Core.h"

namespace snippet {

struct Rider : engine::Component {
    void Boost() {}
    void Land() {}
};
struct Camera : engine::Component {
    void Shake() {}
};
struct Robot : Rider {
    void Steer() {}
};
struct NotAComponent {
    void Tick() {}
};

}  // namespace snippet
