#pragma once
#include <concepts>
#include <cstdint>
#include <functional>
#include <type_traits>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/SequenceHandle.h"
#include "engine/tween/TweenHandle.h"
#include "engine/tween/TweenTypes.h"

namespace engine {

class Transform;
struct TweenNode;
enum class TweenTarget : uint8_t;

// Value types a tween can animate.
template <class T>
concept Tweenable = std::same_as<T, float> || std::same_as<T, int> || std::same_as<T, Vec2> ||
    std::same_as<T, Vec3> || std::same_as<T, Vec4> || std::same_as<T, Color>;

// Where game code makes tweens. Every tween has an owner: when the owner (or the
// transform it animates) is destroyed, the tween is dropped without running any callback.
// The owner may be nullptr for tweens of things that outlive every scene. The ease is
// OutQuad unless SetEase says otherwise; the start value is read when the tween starts
// (after its delay). With no TweenManager running, a tween is refused with a log line and
// an inactive handle comes back.
//
//   Tween::To(this, &currSpeed, MaxSpeed, 1.0f).SetEase(Ease::InSine)
//       .OnComplete([this] { isPlayStartRunTween = false; });
class Tween {
public:
    // A field of the owner (or anything that lives as long as the owner).
    template <Tweenable T>
    static TweenHandle To(const Object* owner, T* field, std::type_identity_t<T> to,
                          float duration);
    // A value behind a getter and a setter; T is the type of `to`.
    template <Tweenable T>
    static TweenHandle To(const Object* owner, std::type_identity_t<std::function<T()>> getter,
                          std::type_identity_t<std::function<void(T)>> setter, T to,
                          float duration);
    static TweenHandle ColorTo(const Object* owner, Color* color, Color to, float duration);
    // Only the alpha of a colour.
    static TweenHandle Fade(const Object* owner, Color* color, float alpha, float duration);
    // A value from `from` to `to` handed to `onValue` at every step (nothing is read).
    static TweenHandle Float(const Object* owner, float from, float to, float duration,
                             std::function<void(float)> onValue);
    // Calls `callback` after `seconds` (scaled time unless SetUpdate(true)).
    static TweenHandle Delay(const Object* owner, float seconds, std::function<void()> callback);
    static SequenceHandle Sequence(const Object* owner = nullptr);

    // Transform tweens: owned by the transform's game object (SetOwner narrows it to a
    // component) and targeted at the transform, so KillTarget(transform) stops them.
    static TweenHandle Move(Transform* transform, Vec3 to, float duration);
    static TweenHandle MoveX(Transform* transform, float to, float duration);
    static TweenHandle MoveY(Transform* transform, float to, float duration);
    static TweenHandle MoveZ(Transform* transform, float to, float duration);
    static TweenHandle LocalMove(Transform* transform, Vec3 to, float duration);
    static TweenHandle LocalMoveX(Transform* transform, float to, float duration);
    static TweenHandle LocalMoveY(Transform* transform, float to, float duration);
    static TweenHandle LocalMoveZ(Transform* transform, float to, float duration);
    // Euler degrees (the engine's z, x, y order).
    static TweenHandle Rotate(Transform* transform, Vec3 euler, float duration,
                              RotateMode mode = RotateMode::Fast);
    static TweenHandle LocalRotate(Transform* transform, Vec3 euler, float duration,
                                   RotateMode mode = RotateMode::Fast);
    static TweenHandle RotateQuaternion(Transform* transform, Quat to, float duration);
    static TweenHandle LocalRotateQuaternion(Transform* transform, Quat to, float duration);
    // Local scale.
    static TweenHandle Scale(Transform* transform, Vec3 to, float duration);
    static TweenHandle Scale(Transform* transform, float to, float duration);
    static TweenHandle ScaleX(Transform* transform, float to, float duration);
    static TweenHandle ScaleY(Transform* transform, float to, float duration);
    static TweenHandle ScaleZ(Transform* transform, float to, float duration);

    // Kills every tween of `owner`, or animating `target` (a Transform, a field's address
    // or a SetTarget identity); returns how many. complete: each jumps to its end first.
    static int KillAll(const Object* owner, bool complete = false);
    static int KillTarget(const void* target, bool complete = false);
    static bool IsTweening(const Object* owner);
    static bool IsTweeningTarget(const void* target);

private:
    static TweenNode* NewTweener(const Object* owner, float duration);
    static TweenNode* NewTransformTween(Transform* transform, TweenTarget kind, float duration);
    static TweenHandle HandleOf(const TweenNode* node);
    static TweenHandle AxisTween(Transform* transform, TweenTarget kind, int axis, float to,
                                 float duration);
};

}  // namespace engine
