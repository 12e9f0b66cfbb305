#pragma once
#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationEventQueue.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorStateInfo.h"
#include "engine/anim/BoneBinding.h"
#include "engine/anim/BonePose.h"
#include "engine/core/Component.h"

namespace engine {

// Which clock drives an animator: the game's scaled time (frozen by a time scale of 0)
// or real time (menus that animate while the game is paused).
enum class AnimatorUpdateMode : uint8_t { Normal, UnscaledTime };
// "normal" or "unscaledTime".
void from_json(const nlohmann::json& j, AnimatorUpdateMode& mode);

// The limbs inverse kinematics can place.
enum class AvatarIKGoal : uint8_t { LeftFoot, RightFoot, LeftHand, RightHand };

// Plays an AnimatorController on the bones under its object: per layer a state
// machine driven by parameters, cross-fades between states, layers blended by weight,
// clip events and clip ends reported to the object's AnimationEventReceivers, and an
// optional inverse-kinematics pass (AnimatorIKReceiver).
//
// Each frame's Update advances every layer by the frame's delta (scaled or unscaled,
// times `speed`), takes at most one transition per layer, and writes the bones' local
// transforms. Bones are looked up by path once (again after Rebind) and held weakly;
// a frame allocates nothing.
//
// Rules game code relies on:
// - Every bone channel any clip of the controller animates is written every frame: by
//   the playing states, or with its rest pose (its local transform when first bound)
//   when none of them animates it.
// - The first layer always counts fully; a higher layer blends the bones its states
//   animate over the layers below by its weight (override) or adds to them (additive).
// - While a cross-fade runs, the state being left is the current state and the one
//   being entered the next state; both advance, and both report their events. State
//   transitions wait until the fade ends; Play and CrossFade calls take over at once.
// - Play and CrossFade change the state immediately; the pose follows at the next
//   evaluation. Without a time, asking for the state already playing keeps it going.
// - Events are delivered after the pose is written; those passed in one step arrive
//   once per pass, in order, even when the step jumps over them or across a loop.
// - Disabling the animator and enabling it again starts it over from the default
//   states and parameter values, unless keepAnimatorStateOnDisable is set.
class Animator : public Component {
public:
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

    // ---- content fields ----
    std::string controller;  // resource path of the controller ("" plays nothing)
    float speed = 1;         // multiplies every state's speed
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    bool keepAnimatorStateOnDisable = false;
    // End bones of the IK limbs, found by name under the object; each limb is the end
    // bone, its parent and its grandparent. Content names them (the engine knows no
    // skeleton); a goal without a bone name is skipped.
    std::string leftFootBone;
    std::string rightFootBone;
    std::string leftHandBone;
    std::string rightHandBone;

    Animator() = default;
    // A copy (Instantiate) takes the content fields and starts fresh.
    Animator(const Animator& other);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Switches to another controller and starts it from its defaults.
    void SetController(std::string_view path);
    // The controller in use; nullptr when there is none or it failed to load.
    const AnimatorController* runtimeController() const;

    // ---- parameters (unknown names and wrong types log one warning per name) ----
    int GetParameterId(std::string_view name) const;  // -1 when there is no such parameter
    void SetBool(std::string_view name, bool value);
    void SetBool(int id, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    void SetFloat(int id, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    void SetInteger(int id, int value);
    int GetInteger(std::string_view name) const;
    // A trigger stays set until a transition that tests it fires (which clears it) or
    // ResetTrigger.
    void SetTrigger(std::string_view name);
    void SetTrigger(int id);
    void ResetTrigger(std::string_view name);
    void ResetTrigger(int id);
    bool GetTrigger(std::string_view name) const;

    // ---- states ----
    // Jumps to a state. `layer` -1: the first layer that has it. `normalizedTime`
    // kKeepTime: from the start, or on as it is when that state already plays.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = kKeepTime);
    // Cross-fades to a state over `durationSeconds`. `normalizedTimeOffset` as Play's time.
    void CrossFade(std::string_view stateName, float durationSeconds, int layer = -1,
                   float normalizedTimeOffset = kKeepTime);

    int layerCount() const;
    int GetLayerIndex(std::string_view layerName) const;  // -1 when there is none
    std::string_view GetLayerName(int layer) const;
    void SetLayerWeight(int layer, float weight);  // clamped to 0..1
    float GetLayerWeight(int layer) const;

    std::string_view GetCurrentStateName(int layer = 0) const;
    bool IsInState(std::string_view stateName, int layer = 0) const;
    bool IsInTransition(int layer = 0) const;
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
    // The state a running cross-fade goes to (empty name when none runs).
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer = 0) const;

    // Advances the animation by `seconds` of this animator's time (times `speed`) and
    // writes the pose, as Update does with the frame's delta.
    void Advance(float seconds);
    // Looks the bones up again (after bones were added, renamed or moved). Bones bound
    // before keep their rest pose.
    void Rebind();

    // ---- inverse kinematics (set from OnAnimatorIK) ----
    void SetIKPosition(AvatarIKGoal goal, Vec3 worldPosition);
    void SetIKPositionWeight(AvatarIKGoal goal, float weight);
    void SetIKRotation(AvatarIKGoal goal, Quat worldRotation);
    void SetIKRotationWeight(AvatarIKGoal goal, float weight);
    // The end bone of a limb, or nullptr when the object has none of that name.
    Transform* GetIKBone(AvatarIKGoal goal);

private:
    struct ParamValue {
        float f = 0;
        int i = 0;
        bool b = false;
    };
    // Where one state's playback is, in passes through its motion.
    struct Playback {
        int state = -1;
        double time = 0;
        double stepFrom = 0;  // the last step's range, for exit times
        double stepTo = 0;
        bool stepIncludesStart = false;
        bool fresh = true;  // not advanced since it was entered
    };
    struct LayerRuntime {
        Playback current;
        Playback next;
        bool fading = false;
        bool currentIsSnapshot = false;  // the fade leaves a frozen pose, not a state
        float fadeElapsed = 0;
        float fadeDuration = 0;
        float weight = 1;
        Pose snapshot;
        Pose lastOutput;  // the layer's pose during the last evaluated fade
        bool lastOutputValid = false;
    };
    struct IKGoal {
        Vec3 position{0, 0, 0};
        Quat rotation{1, 0, 0, 0};
        float positionWeight = 0;
        float rotationWeight = 0;
        WeakRef<Transform> upper, middle, end;
    };
    struct BlendWeights {
        int a = -1, b = -1;  // clip indices
        float t = 0;         // share of b
    };

    // Loads the controller named by `controller` when it changed; true when one is in use.
    bool EnsureController();
    void ResetRuntime();
    void Bind();
    void Evaluate(float deltaSeconds);
    void StepLayer(int layer, float dt);
    void AdvancePlayback(int layer, Playback& p, float dt);
    void CheckTransitions(int layer);
    bool TransitionPasses(const AnimatorTransition& t, const Playback& p) const;
    void StartFade(int layer, int state, float duration, double offset);
    void BuildPose();
    void SampleState(int layer, const Playback& p, const Pose& below, Pose& out);
    BlendWeights Weights(const AnimatorMotion& motion) const;
    double StateDuration(const AnimatorState& s) const;
    bool StateLoops(const AnimatorState& s) const;
    float StateRate(const AnimatorState& s) const;
    AnimatorStateInfo Info(int layer, const Playback& p) const;
    void RunIK();
    void DeliverEvents();

    int ResolveLayer(std::string_view stateName, int layer, int& state, const char* call);
    // The parameter with that name and type, or -1 after a warning.
    int Param(std::string_view name, AnimatorParameterType type, const char* call) const;
    int ParamById(int id, AnimatorParameterType type, const char* call) const;
    // Logs makeText() the first time (kind, name) comes up; later calls cost no allocation.
    template <class MakeText>
    void WarnOnce(char kind, std::string_view name, MakeText&& makeText) const;
    std::string Who() const;

    // Loaded on Awake, or by the first call that changes something before that.
    std::shared_ptr<const AnimatorController> controller_;
    std::string loadedPath_;
    bool loaded_ = false;
    std::vector<ParamValue> params_;
    std::vector<LayerRuntime> layers_;
    mutable std::vector<std::string> warned_;

    BoneBinding binding_;
    std::string lastMissing_;
    Pose pose_, sourceBuffer_, targetBuffer_, treeBuffer_, identity_;
    AnimationEventQueue events_;
    std::array<IKGoal, 4> ik_;
    bool hasIKPass_ = false;
    bool resetOnEnable_ = false;
};

}  // namespace engine
