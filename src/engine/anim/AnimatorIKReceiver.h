#pragma once

namespace engine {

// Mixin for components that steer an Animator's inverse kinematics. On every layer
// whose controller sets "ikPass", after the frame's pose is written, the animator calls
// OnAnimatorIK on the enabled receivers of its object; they set goals for that frame
// (Animator::SetIKPosition / SetIKPositionWeight ...), which are then solved. Goals not
// set again in a frame have weight 0.
class AnimatorIKReceiver {
public:
    virtual ~AnimatorIKReceiver() = default;
    virtual void OnAnimatorIK(int layerIndex) = 0;
};

}  // namespace engine
