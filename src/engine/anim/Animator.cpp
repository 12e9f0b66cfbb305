/*
 * Plays a controller's layered state machine on the bones of the component's object. An evaluation
 * moves each layer's playback and queues the events it passes, tests transitions, blends the
 * layers into one pose, writes it to the bones, runs inverse kinematics on top and delivers the
 * events last. EnsureController loads the controller lazily and resets the runtime state when the
 * path has changed; bones are looked up when first needed after that. All layers share one set of
 * parameters, while each has its own playback, fade and pose buffers.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/anim/AnimationLibrary.h"
#include "engine/anim/AnimatorIKReceiver.h"
#include "engine/anim/TwoBoneIK.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

// nlohmann::json finds this by argument-dependent lookup. A value that is not a string is treated
// as empty text, which matches neither mode and ends in the same exception as an unknown word.
void from_json(const nlohmann::json& j, AnimatorUpdateMode& mode) {
    std::string text = j.is_string() ? j.get<std::string>() : std::string();
    if (text == "normal")
        mode = AnimatorUpdateMode::Normal;
    else if (text == "unscaledTime")
        mode = AnimatorUpdateMode::UnscaledTime;
    else
        throw std::invalid_argument("update mode must be \"normal\" or \"unscaledTime\"");
}

namespace {

std::string Quote(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// Depth-first, parent before children, so among duplicate names the first in child order wins. The
// root itself can match.
Transform* FindByName(Transform& root, std::string_view name) {
    if (root.gameObject()->name() == name) return &root;
    for (Transform* child : root.children())
        if (Transform* found = FindByName(*child, name)) return found;
    return nullptr;
}

const char* ParameterTypeName(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Float:
            return "float";
        case AnimatorParameterType::Int:
            return "int";
        case AnimatorParameterType::Bool:
            return "bool";
        case AnimatorParameterType::Trigger:
            return "trigger";
    }
    return "?";
}

}  // namespace

// Copies the settings only. The members not listed are default-initialised, so a copy does not
// take over playback, parameter values or bone bindings, which belong to the other object's
// hierarchy.
Animator::Animator(const Animator& other)
    : Component(other),
      controller(other.controller),
      speed(other.speed),
      updateMode(other.updateMode),
      keepAnimatorStateOnDisable(other.keepAnimatorStateOnDisable),
      leftFootBone(other.leftFootBone),
      rightFootBone(other.rightFootBone),
      leftHandBone(other.leftHandBone),
      rightHandBone(other.rightHandBone) {}

std::string Animator::Who() const {
    return "Animator on " + Quote(gameObject() ? gameObject()->name() : std::string("?"));
}

// The key is the kind character followed by the name, so kind 'p' with "Speed" is stored as
// "pSpeed". The loop compares the two parts in place, and makeText runs only for a new key, so a
// call repeated every frame builds no strings. An empty name allows one warning of that kind per
// animator.
template <class MakeText>
void Animator::WarnOnce(char kind, std::string_view name, MakeText&& makeText) const {
    for (const std::string& w : warned_)
        if (w.size() == name.size() + 1 && w[0] == kind && std::string_view(w).substr(1) == name)
            return;
    warned_.push_back(kind + std::string(name));
    Debug::LogWarning(makeText());
}

// ---- lifecycle ----

void Animator::Awake() {
    EnsureController();
}

void Animator::OnEnable() {
    // The reset waits for the next enable, so states and parameters can still be read while the
    // component is off. Parameter values set in the meantime are replaced by the defaults here.
    if (resetOnEnable_) {
        resetOnEnable_ = false;
        if (EnsureController()) ResetRuntime();
    }
}

void Animator::OnDisable() {
    if (!keepAnimatorStateOnDisable) resetOnEnable_ = true;
}

void Animator::Update() {
    const Clock& clock = world().clock();
    Advance(updateMode == AnimatorUpdateMode::UnscaledTime ? clock.unscaledDeltaTime
                                                           : clock.deltaTime);
}

// `speed` is applied here and not in Evaluate, so a direct Evaluate call takes its time step
// unscaled.
void Animator::Advance(float seconds) {
    Evaluate(seconds * speed);
}

// ---- controller ----

bool Animator::EnsureController() {
    // `controller` can be assigned directly, so a change is noticed by comparing it with the path
    // loaded last. A failed load is remembered in the same way: the path matches, controller_ is
    // null and the library is not asked again.
    if (loaded_ && loadedPath_ == controller) return controller_ != nullptr;
    loaded_ = true;
    loadedPath_ = controller;
    controller_ =
        controller.empty() ? nullptr : AnimationLibrary::LoadCurrentController(controller);
    // The binding must be cleared before ResetRuntime, which looks at bound() to decide whether
    // the pose buffers get a size now or are left empty for Bind.
    binding_.Clear();
    lastMissing_.clear();
    ResetRuntime();
    return controller_ != nullptr;
}

void Animator::SetController(std::string_view path) {
    controller = std::string(path);
    EnsureController();
}

const AnimatorController* Animator::runtimeController() const {
    return controller_.get();
}

// Puts parameters, layers and IK weights back to the controller's starting values. Queued events
// are dropped because they point into clips and states of a controller that may just have been
// replaced.
void Animator::ResetRuntime() {
    params_.clear();
    events_.Clear();
    for (IKGoal& g : ik_) g.positionWeight = g.rotationWeight = 0;
    hasIKPass_ = false;
    if (!controller_) {
        layers_.clear();
        return;
    }
    for (const AnimatorParameter& p : controller_->parameters()) {
        ParamValue v;
        v.f = p.defaultFloat;
        v.i = p.defaultInt;
        v.b = p.defaultBool;
        params_.push_back(v);
    }
    // The layers' pose buffers are kept: an animator switched off and on again (a rider
    // parked far ahead) resets without allocating.
    size_t bones = controller_->boneMap().boneCount();
    const auto& defs = controller_->layers();
    layers_.resize(defs.size());
    for (size_t i = 0; i < defs.size(); ++i) {
        const AnimatorLayer& l = defs[i];
        LayerRuntime& r = layers_[i];
        // The two poses are moved out and back around the assignment, so every other field returns
        // to its default while their memory is reused.
        Pose snapshot = std::move(r.snapshot);
        Pose lastOutput = std::move(r.lastOutput);
        r = LayerRuntime{};
        r.snapshot = std::move(snapshot);
        r.lastOutput = std::move(lastOutput);
        r.current.state = l.defaultState;
        r.weight = l.defaultWeight;
        // Without a binding the buffers stay empty; Bind gives them the bone count later.
        if (binding_.bound()) {
            r.snapshot.assign(bones, {});
            r.lastOutput.assign(bones, {});
        } else {
            r.snapshot.clear();
            r.lastOutput.clear();
        }
        hasIKPass_ = hasIKPass_ || l.ikPass;
    }
}

// Looks the bones up again, for use after the hierarchy has changed. Playback, parameters and
// layer weights carry on.
void Animator::Rebind() {
    if (!EnsureController()) return;
    Bind();
}

// Needs a loaded controller. Resolves its bones below this object, sizes the pose buffers to the
// bone count and finds the three-bone chain for each IK goal.
void Animator::Bind() {
    const BoneMap& map = controller_->boneMap();
    std::string missing = binding_.Bind(transform(), map);
    if (!missing.empty() && missing != lastMissing_) {
        Debug::LogWarning(Who() + ": bones not found under it, not animated: " + missing +
                          " (controller " + Quote(loadedPath_) + ")");
    }
    // Stored even when empty, so bones that were found and then go missing again are reported once
    // more.
    lastMissing_ = missing;
    size_t n = map.boneCount();
    pose_.assign(n, {});
    sourceBuffer_.assign(n, {});
    targetBuffer_.assign(n, {});
    treeBuffer_.assign(n, {});
    identity_.assign(n, {});
    for (LayerRuntime& l : layers_) {
        l.snapshot.assign(n, {});
        l.lastOutput.assign(n, {});
        // The buffer was just blanked, so an interrupted fade must not freeze it as its starting
        // pose.
        l.lastOutputValid = false;
    }
    // ik_ is indexed by the integer value of AvatarIKGoal elsewhere, so this order, the same list
    // in RunIK and its kNames must all agree with that enum.
    const std::string* names[4] = {&leftFootBone, &rightFootBone, &leftHandBone, &rightHandBone};
    for (int g = 0; g < 4; ++g) {
        IKGoal& goal = ik_[g];
        goal.upper.Reset();
        goal.middle.Reset();
        goal.end.Reset();
        // The named bone is the end of the chain, its parent the middle and its grandparent the
        // upper bone. The walk stops at this object: for root/Hip/Knee/Foot it gives Foot, Knee,
        // Hip; for root/Knee/Foot the root serves as upper bone; for root/Foot there is no upper
        // bone and the goal stays empty.
        Transform* end = names[g]->empty() ? nullptr : FindByName(transform(), *names[g]);
        Transform* middle = end && end != &transform() ? end->parent() : nullptr;
        Transform* upper = middle && middle != &transform() ? middle->parent() : nullptr;
        if (!upper) continue;
        goal.end.Reset(end);
        goal.middle.Reset(middle);
        goal.upper.Reset(upper);
    }
}

// ---- parameters ----

int Animator::GetParameterId(std::string_view name) const {
    return controller_ ? controller_->FindParameter(name) : -1;
}

// Turns a name into an id, or -1 after at most one warning per cause. The named setters pass the
// result straight to their id overloads, where -1 is ignored silently, so a bad name is reported
// once and changes nothing.
int Animator::Param(std::string_view name, AnimatorParameterType type, const char* call) const {
    if (!controller_) {
        // A controller that failed to load was reported by the library already.
        if (controller.empty())
            WarnOnce('c', "", [&] {
                return Who() + " has no controller; " + call + "(" + Quote(name) + ") does nothing";
            });
        return -1;
    }
    int id = controller_->FindParameter(name);
    if (id < 0) {
        WarnOnce('p', name,
                 [&] { return Who() + ": no parameter " + Quote(name) + " (" + call + ")"; });
        return -1;
    }
    return ParamById(id, type, call);
}

int Animator::ParamById(int id, AnimatorParameterType type, const char* call) const {
    // Ids index both params_ and the controller's parameter list, which ResetRuntime keeps at the
    // same length. An id out of range is rejected without a message.
    if (!controller_ || id < 0 || id >= static_cast<int>(params_.size())) return -1;
    const AnimatorParameter& p = controller_->parameters()[id];
    if (p.type != type) {
        WarnOnce('t', p.name, [&] {
            return Who() + ": parameter " + Quote(p.name) + " is a " + ParameterTypeName(p.type) +
                   ", not a " + ParameterTypeName(type) + " (" + call + ")";
        });
        return -1;
    }
    return id;
}

void Animator::SetBool(std::string_view name, bool value) {
    EnsureController();
    SetBool(Param(name, AnimatorParameterType::Bool, "SetBool"), value);
}
void Animator::SetBool(int id, bool value) {
    if (ParamById(id, AnimatorParameterType::Bool, "SetBool") >= 0) params_[id].b = value;
}
bool Animator::GetBool(std::string_view name) const {
    // Being const, the getters do not load a controller. Before the first load they return false
    // or zero, without a warning when a path is set.
    int id = Param(name, AnimatorParameterType::Bool, "GetBool");
    return id >= 0 && params_[id].b;
}
void Animator::SetFloat(std::string_view name, float value) {
    EnsureController();
    SetFloat(Param(name, AnimatorParameterType::Float, "SetFloat"), value);
}
void Animator::SetFloat(int id, float value) {
    if (ParamById(id, AnimatorParameterType::Float, "SetFloat") >= 0) params_[id].f = value;
}
float Animator::GetFloat(std::string_view name) const {
    int id = Param(name, AnimatorParameterType::Float, "GetFloat");
    return id >= 0 ? params_[id].f : 0.0f;
}
void Animator::SetInteger(std::string_view name, int value) {
    EnsureController();
    SetInteger(Param(name, AnimatorParameterType::Int, "SetInteger"), value);
}
void Animator::SetInteger(int id, int value) {
    if (ParamById(id, AnimatorParameterType::Int, "SetInteger") >= 0) params_[id].i = value;
}
int Animator::GetInteger(std::string_view name) const {
    int id = Param(name, AnimatorParameterType::Int, "GetInteger");
    return id >= 0 ? params_[id].i : 0;
}
void Animator::SetTrigger(std::string_view name) {
    EnsureController();
    SetTrigger(Param(name, AnimatorParameterType::Trigger, "SetTrigger"));
}
// A trigger is a bool that stays set until a transition using it fires, ResetTrigger is called or
// the runtime state is reset. GetTrigger reads it without consuming it.
void Animator::SetTrigger(int id) {
    if (ParamById(id, AnimatorParameterType::Trigger, "SetTrigger") >= 0) params_[id].b = true;
}
void Animator::ResetTrigger(std::string_view name) {
    EnsureController();
    ResetTrigger(Param(name, AnimatorParameterType::Trigger, "ResetTrigger"));
}
void Animator::ResetTrigger(int id) {
    if (ParamById(id, AnimatorParameterType::Trigger, "ResetTrigger") >= 0) params_[id].b = false;
}
bool Animator::GetTrigger(std::string_view name) const {
    int id = Param(name, AnimatorParameterType::Trigger, "GetTrigger");
    return id >= 0 && params_[id].b;
}

// ---- states and layers ----

int Animator::ResolveLayer(std::string_view stateName, int layer, int& state, const char* call) {
    state = -1;
    if (!EnsureController()) {
        if (controller.empty())
            WarnOnce('c', "", [&] {
                return Who() + " has no controller; " + call + "(" + Quote(stateName) +
                       ") does nothing";
            });
        return -1;
    }
    int count = static_cast<int>(controller_->layers().size());
    if (layer >= count) {
        WarnOnce('l', "",
                 [&] { return Who() + ": no layer " + std::to_string(layer) + " (" + call + ")"; });
        return -1;
    }
    // With three layers, layer -1 visits 0, 1 and 2, while layer 1 visits only 1.
    for (int l = layer < 0 ? 0 : layer; l < (layer < 0 ? count : layer + 1); ++l) {
        state = controller_->FindState(l, stateName);
        if (state >= 0) return l;
    }
    WarnOnce('s', stateName,
             [&] { return Who() + ": no state " + Quote(stateName) + " (" + call + ")"; });
    return -1;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    int state;
    int l = ResolveLayer(stateName, layer, state, "Play");
    if (l < 0) return;
    LayerRuntime& r = layers_[l];
    // Without an explicit time, playing the state already shown is a no-op, so calling this every
    // frame does not restart it. If the layer is still fading into that state, the fade ends at
    // once and the state keeps the time it has reached.
    if (normalizedTime == kKeepTime) {
        if (!r.fading && r.current.state == state) return;
        if (r.fading && r.next.state == state) {
            r.current = r.next;
            r.next = {};
            r.fading = r.currentIsSnapshot = r.lastOutputValid = false;
            return;
        }
    }
    // Anything else cuts straight to the state: the fade is abandoned and playback starts afresh,
    // even when the layer was already in this state.
    r.fading = r.currentIsSnapshot = r.lastOutputValid = false;
    r.next = {};
    r.current = {};
    r.current.state = state;
    r.current.time = normalizedTime == kKeepTime ? 0.0 : normalizedTime;
}

void Animator::CrossFade(std::string_view stateName, float durationSeconds, int layer,
                         float normalizedTimeOffset) {
    int state;
    int l = ResolveLayer(stateName, layer, state, "CrossFade");
    if (l < 0) return;
    LayerRuntime& r = layers_[l];
    // A repeated request leaves a fade into this state running instead of restarting it each
    // frame. With an explicit offset the check is skipped, so a state can fade into itself.
    if (normalizedTimeOffset == kKeepTime) {
        if (!r.fading && r.current.state == state) return;
        if (r.fading && r.next.state == state) return;
    }
    double start = normalizedTimeOffset == kKeepTime ? 0.0 : normalizedTimeOffset;
    StartFade(l, state, durationSeconds, start);
}

// Shared by CrossFade and the transitions. `duration` is in seconds and `offset` in passes of the
// new state.
void Animator::StartFade(int layer, int state, float duration, double offset) {
    LayerRuntime& r = layers_[layer];
    Playback entered;
    entered.state = state;
    entered.time = offset;
    // Written as a negation so that NaN, like zero and negative values, means an immediate switch.
    // A running fade therefore has a duration above zero, which BuildPose divides by.
    if (!(duration > 0)) {
        r.current = entered;
        r.next = {};
        r.fading = r.currentIsSnapshot = r.lastOutputValid = false;
        return;
    }
    if (r.fading) {
        // Interrupted: fade out of the pose the layer showed last, frozen.
        if (r.lastOutputValid) {
            // Swapping hands over the pose without copying or allocating. If A was fading into B
            // and C is asked for, the frozen A/B mix becomes the source, current names B and next
            // is C.
            std::swap(r.snapshot, r.lastOutput);
            r.currentIsSnapshot = true;
        } else {
            // No pose has been built since the interrupted fade began, so there is nothing to
            // freeze; the fade starts from the state that was being entered.
            r.currentIsSnapshot = false;
        }
        r.current = r.next;
    }
    r.next = entered;
    r.fading = true;
    r.fadeElapsed = 0;
    r.fadeDuration = duration;
    // After a swap lastOutput holds an old snapshot, so it stays invalid until BuildPose fills it.
    r.lastOutputValid = false;
}

int Animator::layerCount() const {
    return controller_ ? static_cast<int>(controller_->layers().size()) : 0;
}

int Animator::GetLayerIndex(std::string_view layerName) const {
    return controller_ ? controller_->FindLayer(layerName) : -1;
}

std::string_view Animator::GetLayerName(int layer) const {
    if (layer < 0 || layer >= layerCount()) return {};
    return controller_->layers()[layer].name;
}

void Animator::SetLayerWeight(int layer, float weight) {
    if (!EnsureController()) {
        if (controller.empty())
            WarnOnce('c', "",
                     [&] { return Who() + " has no controller; SetLayerWeight does nothing"; });
        return;
    }
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) {
        WarnOnce('l', "", [&] {
            return Who() + ": no layer " + std::to_string(layer) + " (SetLayerWeight)";
        });
        return;
    }
    // Any non-finite weight, infinity included, becomes 0, since clamp would let NaN through.
    // Layer 0 stores its weight as well, but BuildPose blends that layer at full strength.
    layers_[layer].weight = std::isfinite(weight) ? std::clamp(weight, 0.0f, 1.0f) : 0.0f;
}

float Animator::GetLayerWeight(int layer) const {
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) return 0;
    return layers_[layer].weight;
}

// During a fade this names the state being left. The view points into the controller, so it is
// valid only while that controller is alive.
std::string_view Animator::GetCurrentStateName(int layer) const {
    if (!controller_ || layer < 0 || layer >= static_cast<int>(layers_.size())) return {};
    int s = layers_[layer].current.state;
    if (s < 0) return {};
    return controller_->layers()[layer].states[s].name;
}

bool Animator::IsInState(std::string_view stateName, int layer) const {
    std::string_view name = GetCurrentStateName(layer);
    return !name.empty() && name == stateName;
}

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < static_cast<int>(layers_.size()) && layers_[layer].fading;
}

AnimatorStateInfo Animator::Info(int layer, const Playback& p) const {
    AnimatorStateInfo info;
    if (!controller_ || p.state < 0) return info;
    const AnimatorState& s = controller_->layers()[layer].states[p.state];
    info.name = s.name;
    // Counts passes and is not wrapped: 2.25 is a quarter of the way through the third pass. The
    // length and speed below follow the current parameter values but leave out the animator's own
    // `speed`.
    info.normalizedTime = static_cast<float>(p.time);
    info.length = static_cast<float>(StateDuration(s));
    info.speed = StateRate(s);
    info.loop = StateLoops(s);
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) return {};
    return Info(layer, layers_[layer].current);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= static_cast<int>(layers_.size()) || !layers_[layer].fading) return {};
    return Info(layer, layers_[layer].next);
}

// ---- state timing ----

Animator::BlendWeights Animator::Weights(const AnimatorMotion& motion) const {
    BlendWeights w;
    if (!motion.isBlendTree()) {
        w.a = w.b = motion.clip;
        return w;
    }
    const auto& ch = motion.children;
    float p = motion.parameter >= 0 ? params_[motion.parameter].f : 0.0f;
    // The negated test also sends a NaN parameter to the first child.
    if (!(p > ch.front().threshold)) {
        w.a = w.b = ch.front().clip;
        return w;
    }
    if (p >= ch.back().threshold) {
        w.a = w.b = ch.back().clip;
        return w;
    }
    for (size_t i = 0; i + 1 < ch.size(); ++i) {
        if (p >= ch[i].threshold && p < ch[i + 1].threshold) {
            w.a = ch[i].clip;
            w.b = ch[i + 1].clip;
            float span = ch[i + 1].threshold - ch[i].threshold;
            w.t = span > 0 ? (p - ch[i].threshold) / span : 0.0f;
            break;
        }
    }
    return w;
}

// Seconds for one pass, interpolated between the two clips: lengths 1 s and 2 s with t = 0.25 give
// 1.25 s. The result is above zero, so AdvancePlayback can divide by it.
double Animator::StateDuration(const AnimatorState& s) const {
    auto length = [&](int clip) -> double {
        const AnimationClip* c = clip >= 0 ? controller_->clips()[clip].get() : nullptr;
        return c && c->length > 1e-5f ? c->length : 1.0;  // a state without motion lasts 1 s
    };
    BlendWeights w = Weights(s.motion);
    return length(w.a) * (1 - w.t) + length(w.b) * w.t;
}

bool Animator::StateLoops(const AnimatorState& s) const {
    // A negative setting leaves the choice to the clip, and a blend tree goes by its first child
    // whatever the parameter says. A state without a clip does not loop.
    if (s.loop >= 0) return s.loop == 1;
    int clip = s.motion.isBlendTree() ? s.motion.children.front().clip : s.motion.clip;
    const AnimationClip* c = clip >= 0 ? controller_->clips()[clip].get() : nullptr;
    return c && c->isLooping();
}

float Animator::StateRate(const AnimatorState& s) const {
    float rate = s.speed;
    if (s.speedParameter >= 0) rate *= params_[s.speedParameter].f;
    // A broken speed parameter freezes the state instead of spoiling its stored time for good.
    return std::isfinite(rate) ? rate : 0.0f;
}

// ---- evaluation ----

void Animator::Evaluate(float dt) {
    if (!EnsureController()) return;
    if (!binding_.bound()) Bind();
    if (!std::isfinite(dt)) dt = 0;
    // The order below matters: every layer steps before the pose is built, IK corrects bones that
    // have already been written, and events go out last so that receivers see the final pose.
    for (int l = 0; l < static_cast<int>(layers_.size()); ++l) StepLayer(l, dt);
    BuildPose();
    binding_.Write(pose_);
    if (hasIKPass_) RunIK();
    DeliverEvents();
}

// Moves one layer by `dt` seconds, finishes its fade when due and then looks for a transition.
// Transitions are not tested while a fade is running; the step that ends a fade tests those of the
// state just entered.
void Animator::StepLayer(int layer, float dt) {
    LayerRuntime& r = layers_[layer];
    if (r.current.state < 0) return;
    if (r.fading) {
        // A frozen pose has no playback to move, so the interrupted state queues no more events.
        if (!r.currentIsSnapshot) AdvancePlayback(layer, r.current, dt);
        AdvancePlayback(layer, r.next, dt);
        // The fade runs on the time step after the animator's speed but regardless of the states'
        // own speeds. Playing backwards does not undo it.
        if (dt > 0) r.fadeElapsed += dt;
        if (r.fadeElapsed >= r.fadeDuration) {
            r.current = r.next;
            r.next = {};
            r.fading = r.currentIsSnapshot = r.lastOutputValid = false;
        }
    } else {
        AdvancePlayback(layer, r.current, dt);
    }
    if (!r.fading) CheckTransitions(layer);
}

void Animator::AdvancePlayback(int layer, Playback& p, float dt) {
    const AnimatorState& s = controller_->layers()[layer].states[p.state];
    // Time is kept in passes, not seconds: 0.5 s at rate 2 in a 4 s state adds 0.25.
    double delta = dt * StateRate(s) / StateDuration(s);
    // The interval of this step is kept for the exit time test. It is made empty before the early
    // return, so a paused state does not cross the same exit time twice. A pause also leaves
    // `fresh` set, so an event at the very start still fires on the first step that moves.
    p.stepFrom = p.stepTo = p.time;
    p.stepIncludesStart = false;
    if (delta == 0 || !std::isfinite(delta)) return;
    p.stepIncludesStart = p.fresh && delta > 0;
    p.time += delta;
    p.stepTo = p.time;
    if (delta > 0) {
        // Events come from the clip with the larger share of a blend.
        BlendWeights w = Weights(s.motion);
        int clip = w.t > 0.5f ? w.b : w.a;
        const AnimationClip* c = clip >= 0 ? controller_->clips()[clip].get() : nullptr;
        events_.Collect(c, p.stepFrom, p.stepTo, StateLoops(s), p.stepIncludesStart, &s.clipEnd);
    }
    p.fresh = false;
}

// True when the exit time, if there is one, was crossed in this step and all conditions hold. With
// neither, the transition passes at once.
bool Animator::TransitionPasses(const AnimatorTransition& t, const Playback& p) const {
    if (t.hasExitTime) {
        // Exit times are crossed only when playing forwards. For exit time 0.75 and a step from
        // 1.6 to 1.8, the latest occurrence is floor(1.8 - 0.75) + 0.75 = 1.75, which lies inside
        // the step. A following step to 1.9 finds 1.75 again, now behind its start, and does not
        // pass.
        if (!(p.stepTo > p.stepFrom)) return false;
        // Below 1 the exit time comes round again every pass.
        double at = t.exitTime < 1 ? std::floor(p.stepTo - t.exitTime) + t.exitTime : t.exitTime;
        bool crossed = at >= 0 && at <= p.stepTo &&
                       (at > p.stepFrom || (p.stepIncludesStart && at == p.stepFrom));
        if (!crossed) return false;
    }
    for (const AnimatorCondition& c : t.conditions) {
        const ParamValue& v = params_[c.parameter];
        bool isFloat = controller_->parameters()[c.parameter].type == AnimatorParameterType::Float;
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If:
                ok = v.b;
                break;
            case AnimatorConditionMode::IfNot:
                ok = !v.b;
                break;
            case AnimatorConditionMode::Greater:
                ok = isFloat ? v.f > c.threshold : v.i > c.threshold;
                break;
            case AnimatorConditionMode::Less:
                ok = isFloat ? v.f < c.threshold : v.i < c.threshold;
                break;
            case AnimatorConditionMode::Equals:
                // The threshold is a float, so it is rounded to the nearest integer before the
                // exact comparison.
                ok = v.i == static_cast<int>(std::lround(c.threshold));
                break;
            case AnimatorConditionMode::NotEqual:
                ok = v.i != static_cast<int>(std::lround(c.threshold));
                break;
        }
        if (!ok) return false;
    }
    return true;
}

// Starts at most one transition per step: any-state transitions come first, then those of the
// current state, each in list order. The layer must be in a valid state and not fading, which
// StepLayer ensures.
void Animator::CheckTransitions(int layer) {
    const AnimatorLayer& l = controller_->layers()[layer];
    LayerRuntime& r = layers_[layer];
    auto fire = [&](const AnimatorTransition& t) {
        // Triggers are consumed only by the transition that fires, so one whose other conditions
        // fail leaves them set. Layers step in index order on shared parameters, so a trigger used
        // by a lower layer is already cleared when a higher one looks.
        for (const AnimatorCondition& c : t.conditions)
            if (controller_->parameters()[c.parameter].type == AnimatorParameterType::Trigger)
                params_[c.parameter].b = false;
        StartFade(layer, t.to, t.duration, t.offset);
    };
    for (int index : l.anyStateTransitions) {
        const AnimatorTransition& t = l.transitions[index];
        // Without this an any-state transition whose condition stays true would keep re-entering
        // its own target.
        if (!t.canTransitionToSelf && t.to == r.current.state) continue;
        if (TransitionPasses(t, r.current)) {
            fire(t);
            return;
        }
    }
    for (int index : l.states[r.current.state].transitions) {
        const AnimatorTransition& t = l.transitions[index];
        if (TransitionPasses(t, r.current)) {
            fire(t);
            return;
        }
    }
}

// Writes the state's pose to `out`, starting from `below` so that bones the clips do not animate
// keep what lies under this layer. `out` must be neither `below` nor treeBuffer_, which is scratch
// space here.
void Animator::SampleState(int layer, const Playback& p, const Pose& below, Pose& out) {
    PoseMath::CopyUnmarked(below, out);
    if (p.state < 0) return;
    const AnimatorState& s = controller_->layers()[layer].states[p.state];
    bool additive = controller_->layers()[layer].blending == AnimatorLayerBlending::Additive;
    bool loops = StateLoops(s);
    // A looping state wraps, so 2.25 samples at 0.25 and -0.25 at 0.75. Others hold their first or
    // last frame outside 0 to 1.
    double n = loops ? p.time - std::floor(p.time) : std::clamp(p.time, 0.0, 1.0);
    const BoneMap& map = controller_->boneMap();
    auto sample = [&](int clip, Pose& into) {
        const AnimationClip* c = clip >= 0 ? controller_->clips()[clip].get() : nullptr;
        // Both clips of a blend are sampled at the same fraction, which keeps them in step: at n =
        // 0.5 a 1 s clip is read at 0.5 s and a 2 s clip at 1 s.
        if (c) map.Sample(clip, *c, static_cast<float>(n * c->length), into, additive);
    };
    BlendWeights w = Weights(s.motion);
    sample(w.a, out);
    if (w.b != w.a && w.t > 0) {
        PoseMath::CopyUnmarked(below, treeBuffer_);
        sample(w.b, treeBuffer_);
        PoseMath::Mix(out, treeBuffer_, w.t, out);
    }
}

// Starts from the rest pose and applies the layers in index order, so later layers go on top of
// earlier ones.
void Animator::BuildPose() {
    const std::vector<uint8_t>& written = controller_->boneMap().channels();
    PoseMath::CopyUnmarked(binding_.restPose(), pose_);
    for (size_t i = 0; i < pose_.size() && i < written.size(); ++i) pose_[i].channels = written[i];
    for (int l = 0; l < static_cast<int>(layers_.size()); ++l) {
        LayerRuntime& r = layers_[l];
        const AnimatorLayer& layer = controller_->layers()[l];
        float weight = l == 0 ? 1.0f : r.weight;
        if (!(weight > 0) || r.current.state < 0) {
            // A layer that is not shown has no recent output; an old one must not be frozen if its
            // fade is interrupted.
            r.lastOutputValid = false;
            continue;
        }
        bool additive = layer.blending == AnimatorLayerBlending::Additive;
        // An additive layer is sampled over the identity pose, so its result is a difference to be
        // added and not a full pose.
        const Pose& below = additive ? identity_ : pose_;
        if (!r.fading) {
            SampleState(l, r.current, below, targetBuffer_);
        } else {
            if (r.currentIsSnapshot) {
                // The frozen pose over what lies below now.
                PoseMath::CopyUnmarked(below, sourceBuffer_);
                PoseMath::Override(sourceBuffer_, r.snapshot, 1.0f);
                for (size_t i = 0; i < sourceBuffer_.size(); ++i)
                    sourceBuffer_[i].channels = r.snapshot[i].channels;
            } else {
                SampleState(l, r.current, below, sourceBuffer_);
            }
            SampleState(l, r.next, below, targetBuffer_);
            // After 0.1 s of a 0.4 s fade, t is 0.25, a quarter of the new state.
            float t = std::clamp(r.fadeElapsed / r.fadeDuration, 0.0f, 1.0f);
            PoseMath::Mix(sourceBuffer_, targetBuffer_, t, targetBuffer_);
            // Kept only while fading, because StartFade needs it only when it interrupts a fade.
            r.lastOutput = targetBuffer_;  // same size: copies, no allocation
            r.lastOutputValid = true;
        }
        if (additive)
            PoseMath::Add(pose_, targetBuffer_, weight);
        else
            PoseMath::Override(pose_, targetBuffer_, weight);
    }
}

// ---- inverse kinematics ----

void Animator::SetIKPosition(AvatarIKGoal goal, Vec3 p) {
    ik_[static_cast<int>(goal)].position = p;
}
// RunIK clears all weights before it calls the receivers, so a weight counts only when set inside
// OnAnimatorIK and must be set again each time. Positions and rotations are kept.
void Animator::SetIKPositionWeight(AvatarIKGoal goal, float w) {
    ik_[static_cast<int>(goal)].positionWeight =
        std::isfinite(w) ? std::clamp(w, 0.0f, 1.0f) : 0.0f;
}
void Animator::SetIKRotation(AvatarIKGoal goal, Quat q) {
    ik_[static_cast<int>(goal)].rotation = q;
}
void Animator::SetIKRotationWeight(AvatarIKGoal goal, float w) {
    ik_[static_cast<int>(goal)].rotationWeight =
        std::isfinite(w) ? std::clamp(w, 0.0f, 1.0f) : 0.0f;
}

Transform* Animator::GetIKBone(AvatarIKGoal goal) {
    // Binds on demand so the bone can be had before the first evaluation. The result is null when
    // the limb has no name, is not found or lacks a parent and grandparent within the object.
    if (EnsureController() && !binding_.bound()) Bind();
    return ik_[static_cast<int>(goal)].end.Get();
}

// Collects goals from the receivers, then solves each limb once. Receivers are called once per IK
// layer, and when several write the same goal the last one wins.
void Animator::RunIK() {
    for (IKGoal& g : ik_) g.positionWeight = g.rotationWeight = 0;
    const std::string* names[4] = {&leftFootBone, &rightFootBone, &leftHandBone, &rightHandBone};
    GameObject& go = *gameObject();
    for (int l = 0; l < static_cast<int>(layers_.size()); ++l) {
        if (!controller_->layers()[l].ikPass) continue;
        // By index, because a receiver may add components while it is being called.
        for (size_t c = 0; c < go.components().size(); ++c) {
            Component* component = go.components()[c].get();
            if (!component || !component->IsAlive() || !component->enabled()) continue;
            if (auto* receiver = dynamic_cast<AnimatorIKReceiver*>(component))
                receiver->OnAnimatorIK(l);
        }
    }
    for (int g = 0; g < 4; ++g) {
        IKGoal& goal = ik_[g];
        if (goal.positionWeight <= 0 && goal.rotationWeight <= 0) continue;
        if (names[g]->empty()) continue;  // content gave this limb no bone
        Transform* upper = goal.upper.Get();
        Transform* middle = goal.middle.Get();
        Transform* end = goal.end.Get();
        if (!upper || !middle || !end) {
            static const char* const kNames[4] = {"left foot", "right foot", "left hand",
                                                  "right hand"};
            WarnOnce('i', kNames[g], [&] {
                return Who() + ": no " + kNames[g] +
                       " bone with a parent and grandparent for inverse kinematics";
            });
            continue;
        }
        // Position first: bending the upper bones also turns the end bone, so its rotation is
        // blended in afterwards.
        SolveTwoBoneIK(*upper, *middle, *end, goal.position, goal.positionWeight);
        if (goal.rotationWeight > 0)
            end->SetRotation(glm::slerp(end->rotation(), goal.rotation, goal.rotationWeight));
    }
}

// ---- events ----

void Animator::DeliverEvents() {
    if (int dropped = events_.TakeDropped())
        WarnOnce('d', "", [&] {
            return Who() + ": more than " + std::to_string(AnimationEventQueue::kCapacity) +
                   " animation events in one frame; " + std::to_string(dropped) + " dropped";
        });
    if (events_.size() == 0 || !gameObject()) return;
    // The queue holds raw pointers into this controller's clips and states, and firstKeyed is a
    // view of one of their names, so the controller must live until the warning below has been
    // built.
    std::shared_ptr<const AnimatorController> keep = controller_;  // receivers may switch it
    std::string_view firstKeyed;
    for (int i = 0; i < events_.size() && firstKeyed.empty(); ++i)
        if (!events_.at(i)->isClipEnd()) firstKeyed = events_.at(i)->name;
    if (events_.Dispatch(*gameObject()) > 0)
        WarnOnce('e', "", [&] {
            return Who() + ": animation event " + Quote(firstKeyed) +
                   " has no AnimationEventReceiver on the object";
        });
}

}  // namespace engine
