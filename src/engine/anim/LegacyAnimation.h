#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationEventQueue.h"
#include "engine/anim/Animator.h"
#include "engine/anim/BoneBinding.h"
#include "engine/anim/BoneMap.h"
#include "engine/core/Component.h"

namespace engine {

// Plays clips by name on the bones under its object without a state machine: the
// simple props (a snowman that bursts, a chest lid, a spinning sign). Each clip plays
// once, loops or holds its last frame (its own wrap mode, or `wrapMode` for all);
// CrossFade blends clips by weight. Only the bones of the playing clips are written:
// once nothing plays, the object's transforms are left as they are, so code may put
// them back itself. Clip events and clip ends reach the object's AnimationEventReceivers
// as with the Animator (a clip end carries the clip's name).
//
// Content: {"type": "LegacyAnimation", "fields": {"clips": ["props/SnowmanBurst"],
//           "clip": "SnowmanBurst", "playAutomatically": false, "wrapMode": "default"}}
// A clip is named by its "name", else by the last segment of its path.
class LegacyAnimation : public Component {
public:
    // ---- content fields ----
    std::vector<std::string> clips;         // resource paths of the clips
    std::string clip;                       // name of the default clip ("" = the first)
    bool playAutomatically = true;          // play the default clip whenever enabled
    WrapMode wrapMode = WrapMode::Default;  // Default: each clip's own
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

    LegacyAnimation() = default;
    // A copy (Instantiate) takes the content fields and starts fresh.
    LegacyAnimation(const LegacyAnimation& other);

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    // Plays the default clip / the named clip at full weight and stops every other one.
    // A clip already playing is not rewound. false (logged once per name) when there is
    // no such clip.
    bool Play();
    bool Play(std::string_view name);
    // Fades the named clip in (from its start unless it already plays) and every other
    // playing clip out over `fadeLength` seconds.
    void CrossFade(std::string_view name, float fadeLength = 0.3f);
    // Stops every clip (or one) and rewinds it; the bones keep their last pose.
    void Stop();
    void Stop(std::string_view name);

    bool isPlaying() const;
    bool IsPlaying(std::string_view name) const;
    // Seconds into the named clip (0 when it does not play).
    float GetTime(std::string_view name) const;
    float GetWeight(std::string_view name) const;
    int clipCount() const { return static_cast<int>(states_.size()); }
    std::string_view GetClipName(int index) const;

    // Advances by `seconds` and writes the pose, as Update does with the frame's delta.
    void Advance(float seconds);
    // Looks the bones up again; bones bound before keep their rest pose.
    void Rebind();

private:
    struct State {
        std::shared_ptr<const AnimationClip> clip;
        AnimationEvent end;  // the clip-end event, named after the clip
        double time = 0;     // seconds since it started
        float weight = 0;
        float targetWeight = 0;
        float fadeRate = 0;  // weight per second toward the target
        bool enabled = false;
        bool fresh = true;
    };

    // Loads the clips named by `clips` when the list changed (content or code set it).
    void EnsureLoaded();
    void Bind();
    int Find(std::string_view name);
    int FindConst(std::string_view name) const;
    WrapMode ModeOf(const State& s) const;
    std::string Who() const;

    bool loaded_ = false;
    std::vector<std::string> loadedPaths_;
    std::vector<State> states_;
    BoneMap map_;
    BoneBinding binding_;
    std::string lastMissing_;
    Pose pose_, sample_;
    std::vector<Vec3> weights_;  // per bone: accumulated weight of position, rotation, scale
    AnimationEventQueue events_;
    std::vector<std::string> warnedNames_;
};

}  // namespace engine
