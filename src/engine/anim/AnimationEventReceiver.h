#pragma once
#include "engine/anim/AnimationEvent.h"

namespace engine {

// Mixin for components that want the animation events of the Animator or
// LegacyAnimation on their own object:
//
//   class RiderAnimationEvents : public Component, public AnimationEventReceiver {
//       void OnAnimationEvent(const AnimationEvent& e) override {
//           if (e.name == "Land") OnLand();
//       }
//   };
//
// Events are delivered after the frame's pose is written, in the order they happened,
// to every enabled receiver on the object in component order.
class AnimationEventReceiver {
public:
    virtual ~AnimationEventReceiver() = default;
    virtual void OnAnimationEvent(const AnimationEvent& event) = 0;
};

}  // namespace engine
