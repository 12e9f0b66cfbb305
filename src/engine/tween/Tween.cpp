/*
 * Creates tweens and fills in their nodes; it does not advance them. Each factory takes a node
 * from TweenManager, describes what to animate, the end value and the owner, and returns a handle
 * made of the node's index and id. Plain values travel as a Vec4 whatever their type, with a mask
 * where only some components are meant, while quaternion targets have a field of their own. When
 * there is no manager or nothing to animate, the factories log it and return a default handle.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Service.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenNode.h"

namespace engine {

namespace {

// For the factories, where a missing manager means a lost tween and deserves a log line. The kill
// and query functions ask the Service directly, since finding nothing there is an ordinary answer.
TweenManager* Manager() {
    TweenManager* m = Service<TweenManager>::Get();
    if (!m) Debug::LogError("Tween: no TweenManager is running; the tween is ignored");
    return m;
}

float SaneDuration(float seconds) {
    // The finite test has to come first: std::max(NaN, 0) would return NaN. NaN, infinities and
    // negative lengths all become 0.
    return std::isfinite(seconds) ? std::max(seconds, 0.0f) : 0.0f;
}

// Packs a value into the common form, with unused components at zero. The last branch takes
// whatever type is left, which is Color among the types instantiated below.
template <class T>
Vec4 ToVec4(const T& v) {
    if constexpr (std::is_same_v<T, float> || std::is_same_v<T, int>)
        return Vec4(static_cast<float>(v), 0, 0, 0);
    else if constexpr (std::is_same_v<T, Vec2>)
        return Vec4(v, 0, 0);
    else if constexpr (std::is_same_v<T, Vec3>)
        return Vec4(v, 0);
    else if constexpr (std::is_same_v<T, Vec4>)
        return v;
    else
        return Vec4(v.r, v.g, v.b, v.a);
}

template <class T>
T FromVec4(const Vec4& v) {
    if constexpr (std::is_same_v<T, float>)
        return v.x;
    else if constexpr (std::is_same_v<T, int>)
        return static_cast<int>(std::lround(v.x));
    else if constexpr (std::is_same_v<T, Vec2>)
        return Vec2(v);
    else if constexpr (std::is_same_v<T, Vec3>)
        return Vec3(v);
    else if constexpr (std::is_same_v<T, Vec4>)
        return v;
    else
        return Color{v.x, v.y, v.z, v.w};
}

// Records the field's type in the node, because n->ptr does not carry it. It must agree with the
// type behind the pointer.
template <class T>
constexpr TweenTarget KindOf() {
    if constexpr (std::is_same_v<T, float>)
        return TweenTarget::Float;
    else if constexpr (std::is_same_v<T, int>)
        return TweenTarget::Int;
    else if constexpr (std::is_same_v<T, Vec2>)
        return TweenTarget::Vec2;
    else if constexpr (std::is_same_v<T, Vec3>)
        return TweenTarget::Vec3;
    else if constexpr (std::is_same_v<T, Vec4>)
        return TweenTarget::Vec4;
    else
        return TweenTarget::Color;
}

}  // namespace

// The owner is optional; with one, its life token is stored beside the pointer. Callers use the
// returned node only to finish setting it up and hand out a handle instead.
TweenNode* Tween::NewTweener(const Object* owner, float duration) {
    TweenManager* m = Manager();
    if (!m) return nullptr;
    TweenNode& n = m->Allocate(TweenKind::Tweener);
    n.owner = owner;
    if (owner) n.ownerToken = owner->lifeToken();
    n.duration = SaneDuration(duration);
    return &n;
}

TweenNode* Tween::NewTransformTween(Transform* transform, TweenTarget kind, float duration) {
    if (!transform) {
        Debug::LogError("Tween: no transform to animate");
        return nullptr;
    }
    // No owner is passed because it is taken from the transform just below, as its game object.
    TweenNode* n = NewTweener(nullptr, duration);
    if (!n) return nullptr;
    n->owner = static_cast<const Object*>(transform->gameObject());
    n->ownerToken = LifeTokenOf(transform);
    n->target = transform;
    // The transform is both the thing written to and the target, so the same pointer goes into
    // `target` and `ptr`.
    n->targetToken = LifeTokenOf(transform);
    n->ptr = transform;
    n->targetKind = kind;
    return n;
}

TweenHandle Tween::HandleOf(const TweenNode* node) {
    return node ? TweenHandle(node->index, node->id) : TweenHandle();
}

// T is deduced from the field alone, so an int literal can be given as the end value of a float
// field. The node keeps the field's address and no copy, so the field must stay in place while the
// tween uses it. No start value is recorded here.
template <Tweenable T>
TweenHandle Tween::To(const Object* owner, T* field, std::type_identity_t<T> to, float duration) {
    if (!field) {
        Debug::LogError("Tween: no field to animate");
        return {};
    }
    TweenNode* n = NewTweener(owner, duration);
    if (!n) return {};
    n->targetKind = KindOf<T>();
    n->ptr = field;
    n->target = field;
    n->to = ToVec4(to);
    return HandleOf(n);
}

// Here T comes from `to`, and the two functions convert to it. A setter is required, but the
// getter may be empty.
template <Tweenable T>
TweenHandle Tween::To(const Object* owner, std::type_identity_t<std::function<T()>> getter,
                      std::type_identity_t<std::function<void(T)>> setter, T to, float duration) {
    if (!setter) {
        Debug::LogError("Tween: no setter to animate");
        return {};
    }
    TweenNode* n = NewTweener(owner, duration);
    if (!n) return {};
    n->targetKind = TweenTarget::Custom;
    // The wrappers do the conversion to and from Vec4, so the node can hold functions of one
    // signature for every T.
    if (getter) n->getter = [get = std::move(getter)] { return ToVec4<T>(get()); };
    n->setter = [set = std::move(setter)](const Vec4& v) { set(FromVec4<T>(v)); };
    n->to = ToVec4(to);
    return HandleOf(n);
}

// The template bodies live in this source file, so other files can link only against the types
// listed here. A new type also needs its own branch in ToVec4, FromVec4 and KindOf, or it falls
// into the Color one.
#define PD_TWEENABLE(T)                                                                        \
    template TweenHandle Tween::To<T>(const Object*, T*, std::type_identity_t<T>, float);      \
    template TweenHandle Tween::To<T>(const Object*, std::type_identity_t<std::function<T()>>, \
                                      std::type_identity_t<std::function<void(T)>>, T, float);
PD_TWEENABLE(float)
PD_TWEENABLE(int)
PD_TWEENABLE(Vec2)
PD_TWEENABLE(Vec3)
PD_TWEENABLE(Vec4)
PD_TWEENABLE(Color)
#undef PD_TWEENABLE

TweenHandle Tween::ColorTo(const Object* owner, Color* color, Color to, float duration) {
    return To<Color>(owner, color, to, duration);
}

// Runs as a colour tween restricted to alpha. Mask 0x8 is bit 3, the fourth component, so the
// zeros given for red, green and blue are only fillers.
TweenHandle Tween::Fade(const Object* owner, Color* color, float alpha, float duration) {
    TweenHandle h = To<Color>(owner, color, Color{0, 0, 0, alpha}, duration);
    // Asks the Service directly because To has already logged a missing manager. When To failed,
    // no node is expected and the mask is skipped.
    if (TweenManager* m = Service<TweenManager>::Get())
        if (TweenNode* n = m->Resolve(h.index_, h.id_)) n->mask = 0x8;
    return h;
}

// The start is given by the caller, and hasFrom marks it as set. An empty onValue is accepted and
// leaves the node without a setter.
TweenHandle Tween::Float(const Object* owner, float from, float to, float duration,
                         std::function<void(float)> onValue) {
    TweenNode* n = NewTweener(owner, duration);
    if (!n) return {};
    n->targetKind = TweenTarget::Custom;
    if (onValue) n->setter = [set = std::move(onValue)](const Vec4& v) { set(v.x); };
    n->from = Vec4(from, 0, 0, 0);
    n->hasFrom = true;
    n->to = Vec4(to, 0, 0, 0);
    return HandleOf(n);
}

// A tween with nothing to animate: its duration is the wait and the callback is its completion. A
// negative or non-finite wait becomes 0 in NewTweener.
TweenHandle Tween::Delay(const Object* owner, float seconds, std::function<void()> callback) {
    TweenNode* n = NewTweener(owner, seconds);
    if (!n) return {};
    n->ease = Ease::Linear;
    n->onComplete = std::move(callback);
    return HandleOf(n);
}

// Allocates directly because the node is of another kind and gets no duration here;
// SequenceHandle's calls build up the timeline afterwards.
SequenceHandle Tween::Sequence(const Object* owner) {
    TweenManager* m = Manager();
    if (!m) return {};
    TweenNode& n = m->Allocate(TweenKind::Sequence);
    n.owner = owner;
    if (owner) n.ownerToken = owner->lifeToken();
    return SequenceHandle(n.index, n.id);
}

TweenHandle Tween::Move(Transform* transform, Vec3 to, float duration) {
    TweenNode* n = NewTransformTween(transform, TweenTarget::Position, duration);
    if (n) n->to = Vec4(to, 0);
    return HandleOf(n);
}

TweenHandle Tween::LocalMove(Transform* transform, Vec3 to, float duration) {
    TweenNode* n = NewTransformTween(transform, TweenTarget::LocalPosition, duration);
    if (n) n->to = Vec4(to, 0);
    return HandleOf(n);
}

TweenHandle Tween::Scale(Transform* transform, Vec3 to, float duration) {
    TweenNode* n = NewTransformTween(transform, TweenTarget::Scale, duration);
    if (n) n->to = Vec4(to, 0);
    return HandleOf(n);
}

TweenHandle Tween::Scale(Transform* transform, float to, float duration) {
    // Vec3(to) repeats the number on all axes, so 2 becomes (2, 2, 2).
    return Scale(transform, Vec3(to), duration);
}

// Animates one component and leaves the others to whatever else moves them. The axis must be 0, 1
// or 2 for x, y or z; it selects both the component of `to` and the mask bit, so axis 1 gives mask
// 2.
TweenHandle Tween::AxisTween(Transform* transform, TweenTarget kind, int axis, float to,
                             float duration) {
    TweenNode* n = NewTransformTween(transform, kind, duration);
    if (!n) return {};
    n->to[axis] = to;
    n->mask = static_cast<uint8_t>(1u << axis);
    return HandleOf(n);
}

TweenHandle Tween::MoveX(Transform* t, float to, float d) {
    return AxisTween(t, TweenTarget::Position, 0, to, d);
}
TweenHandle Tween::MoveY(Transform* t, float to, float d) {
    return AxisTween(t, TweenTarget::Position, 1, to, d);
}
TweenHandle Tween::MoveZ(Transform* t, float to, float d) {
    return AxisTween(t, TweenTarget::Position, 2, to, d);
}
TweenHandle Tween::LocalMoveX(Transform* t, float to, float d) {
    return AxisTween(t, TweenTarget::LocalPosition, 0, to, d);
}
TweenHandle Tween::LocalMoveY(Transform* t, float to, float d) {
    return AxisTween(t, TweenTarget::LocalPosition, 1, to, d);
}
TweenHandle Tween::LocalMoveZ(Transform* t, float to, float d) {
    return AxisTween(t, TweenTarget::LocalPosition, 2, to, d);
}
TweenHandle Tween::ScaleX(Transform* t, float to, float d) {
    return AxisTween(t, TweenTarget::Scale, 0, to, d);
}
TweenHandle Tween::ScaleY(Transform* t, float to, float d) {
    return AxisTween(t, TweenTarget::Scale, 1, to, d);
}
TweenHandle Tween::ScaleZ(Transform* t, float to, float d) {
    return AxisTween(t, TweenTarget::Scale, 2, to, d);
}

TweenHandle Tween::Rotate(Transform* transform, Vec3 euler, float duration, RotateMode mode) {
    TweenNode* n = NewTransformTween(transform, TweenTarget::Rotation, duration);
    if (!n) return {};
    n->to = Vec4(euler, 0);
    n->rotateMode = mode;
    // In this mode the angles are a turn to add and not an orientation to reach, so the tween is
    // marked relative.
    if (mode == RotateMode::LocalAxisAdd) n->relative = true;
    return HandleOf(n);
}

// Same set-up as Rotate, aimed at the rotation relative to the parent.
TweenHandle Tween::LocalRotate(Transform* transform, Vec3 euler, float duration, RotateMode mode) {
    TweenNode* n = NewTransformTween(transform, TweenTarget::LocalRotation, duration);
    if (!n) return {};
    n->to = Vec4(euler, 0);
    n->rotateMode = mode;
    if (mode == RotateMode::LocalAxisAdd) n->relative = true;
    return HandleOf(n);
}

TweenHandle Tween::RotateQuaternion(Transform* transform, Quat to, float duration) {
    TweenNode* n = NewTransformTween(transform, TweenTarget::Rotation, duration);
    if (!n) return {};
    // A rotation needs a unit quaternion, so input of another length is scaled here once.
    n->toRotation = glm::normalize(to);
    // Tells that the goal is in toRotation; `to` stays unset for such a tween.
    n->toIsQuat = true;
    return HandleOf(n);
}

TweenHandle Tween::LocalRotateQuaternion(Transform* transform, Quat to, float duration) {
    TweenNode* n = NewTransformTween(transform, TweenTarget::LocalRotation, duration);
    if (!n) return {};
    n->toRotation = glm::normalize(to);
    n->toIsQuat = true;
    return HandleOf(n);
}

// Returns 0 when no manager is running, so it can be called during shutdown without a log line.
int Tween::KillAll(const Object* owner, bool complete) {
    TweenManager* m = Service<TweenManager>::Get();
    return m ? m->KillAll(owner, complete) : 0;
}

// The address to pass is the one the tween was made with: the field for field tweens, the
// transform for transform tweens. Setter tweens, Float and Delay record no target here.
int Tween::KillTarget(const void* target, bool complete) {
    TweenManager* m = Service<TweenManager>::Get();
    return m ? m->KillTarget(target, complete) : 0;
}

bool Tween::IsTweening(const Object* owner) {
    TweenManager* m = Service<TweenManager>::Get();
    return m && m->IsTweening(owner);
}

// Matches by the same addresses as KillTarget, and is false when no manager is running.
bool Tween::IsTweeningTarget(const void* target) {
    TweenManager* m = Service<TweenManager>::Get();
    return m && m->IsTweeningTarget(target);
}

}  // namespace engine
