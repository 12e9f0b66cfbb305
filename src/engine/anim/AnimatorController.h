#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationEvent.h"
#include "engine/anim/BoneMap.h"

namespace engine {

enum class AnimatorParameterType : uint8_t { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class AnimatorConditionMode : uint8_t { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    int parameter = -1;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
};

struct AnimatorTransition {
    int from = -1;  // -1: from Any State
    int to = -1;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 0;                // normalized time of the source state
    float duration = 0;                // seconds of cross-fade
    float offset = 0;                  // normalized time the destination starts at
    bool canTransitionToSelf = false;  // Any State only
};

// What a state plays: one clip, or a 1D blend tree of clips placed along a float
// parameter (children sorted by threshold).
struct AnimatorMotion {
    int clip = -1;  // index into AnimatorController::clips(); -1: none (or a blend tree)
    struct Child {
        int clip = -1;
        float threshold = 0;
    };
    std::vector<Child> children;
    int parameter = -1;  // the blend tree's float parameter
    bool isBlendTree() const { return !children.empty(); }
};

struct AnimatorState {
    std::string name;
    AnimatorMotion motion;
    float speed = 1;
    int speedParameter = -1;       // float parameter multiplying speed, or -1
    int8_t loop = -1;              // -1: as the clip says, 0: plays once, 1: loops
    AnimationEvent clipEnd;        // reported at the end of every pass
    std::vector<int> transitions;  // indices into the layer's transitions, in order
};

enum class AnimatorLayerBlending : uint8_t { Override, Additive };

struct AnimatorLayer {
    std::string name;
    float defaultWeight = 1;
    AnimatorLayerBlending blending = AnimatorLayerBlending::Override;
    bool ikPass = false;
    int defaultState = 0;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::vector<int> anyStateTransitions;  // indices into transitions, in order
};

// A state-machine description shared by every Animator that uses it: parameters,
// layers of states and transitions, and the clips they play.
//
// Content: resources/<path>.controller.json, loaded by AnimationLibrary::LoadController:
//   {
//     "parameters": [
//       {"name": "IsWaving", "type": "bool", "default": false},   // bool | float | int | trigger
//       {"name": "speed", "type": "float", "default": 1}
//     ],
//     "layers": [
//       {"name": "Base Layer",
//        "weight": 1,                  // the first layer always counts fully
//        "blending": "override",       // | "additive" (relative to each clip's first frame)
//        "ikPass": false,              // call AnimatorIKReceiver::OnAnimatorIK for this layer
//        "defaultState": "Rest",       // defaults to the first state
//        "states": [
//          {"name": "Rest", "clip": "showcase/anim/ArmRest"},
//          {"name": "Wave", "clip": "showcase/anim/ArmWave", "speed": 1,
//           "speedParameter": "speed", "loop": true},
//          {"name": "Move", "blendTree": {"parameter": "speed", "children": [
//              {"clip": "a/Walk", "threshold": 0}, {"clip": "a/Run", "threshold": 1}]}}
//        ],
//        "transitions": [
//          {"from": "Rest", "to": "Wave", "duration": 0.25,
//           "conditions": [{"parameter": "IsWaving", "mode": "true"}]},
//          {"from": "Wave", "to": "Rest", "exitTime": 1, "duration": 0.2},
//          {"from": "Any State", "to": "Rest", "conditions": [{"parameter": "stop"}]}
//        ]}
//     ]
//   }
// Condition modes: "true" (default; bools and triggers), "false", "greater", "less"
// (float or int against "value"), "equals", "notEquals" (int against "value").
// A transition with "exitTime" waits for the source's normalized time to pass it (every
// loop when below 1); "duration" is the cross-fade in seconds; "offset" the normalized
// time the destination starts at; Any State transitions never go to the state already
// playing unless "canTransitionToSelf" is true. A transition with neither conditions nor
// exit time would fire every frame and is dropped with a warning.
class AnimatorController {
public:
    // Loads a clip by resource path; nullptr when it cannot (the loader logs).
    using ClipLoader = std::function<std::shared_ptr<const AnimationClip>(std::string_view)>;

    // nullptr with the reason in `error` when the JSON is not a controller. Content
    // slips that leave a usable controller (an unknown key, a dropped transition) are
    // added to `warnings`, one line each.
    static std::shared_ptr<AnimatorController> FromJson(const nlohmann::json& json,
                                                        const ClipLoader& loadClip,
                                                        std::string& error,
                                                        std::vector<std::string>& warnings);

    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
    const std::vector<AnimatorLayer>& layers() const { return layers_; }
    // Every clip a state plays (nullptr where loading failed), with its resource path.
    const std::vector<std::shared_ptr<const AnimationClip>>& clips() const { return clips_; }
    const std::vector<std::string>& clipPaths() const { return clipPaths_; }
    const BoneMap& boneMap() const { return boneMap_; }

    int FindParameter(std::string_view name) const;
    int FindLayer(std::string_view name) const;
    int FindState(int layer, std::string_view name) const;

private:
    int ClipIndex(std::string_view path, const ClipLoader& loadClip);

    std::vector<AnimatorParameter> parameters_;
    std::vector<AnimatorLayer> layers_;
    std::vector<std::shared_ptr<const AnimationClip>> clips_;
    std::vector<std::string> clipPaths_;
    BoneMap boneMap_;
};

}  // namespace engine
