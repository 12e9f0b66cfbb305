/*
 * Plays clips by name on one object, cross-fading them by weight. EnsureLoaded turns the clip
 * paths into states_ and the bone map, and Bind attaches that map to the transforms and sizes the
 * pose buffers; both must have run before a pose is computed. Play, CrossFade and Stop only change
 * the states' flags, times and weights. Advance does the rest each frame: it moves times and
 * weights, averages the playing clips, writes the bones, switches off finished states and finally
 * sends the collected events.
 */
#include "engine/anim/LegacyAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationLibrary.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

namespace {
std::string Quote(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}
// Clips of no length still take a step to play through.
double SafeLength(const AnimationClip& c) {
    return c.length > 1e-6f ? c.length : 1e-6;
}
}  // namespace

// Copies the settings only; loaded states, the binding and playback progress are not taken over.
LegacyAnimation::LegacyAnimation(const LegacyAnimation& other)
    : Component(other),
      clips(other.clips),
      clip(other.clip),
      playAutomatically(other.playAutomatically),
      wrapMode(other.wrapMode),
      updateMode(other.updateMode) {}

std::string LegacyAnimation::Who() const {
    return "LegacyAnimation on " + Quote(gameObject() ? gameObject()->name() : std::string("?"));
}

void LegacyAnimation::EnsureLoaded() {
    // Changing the list of paths is enough to trigger a reload at the next call, which also drops
    // all playback state.
    if (loaded_ && loadedPaths_ == clips) return;
    loaded_ = true;
    loadedPaths_ = clips;
    states_.clear();
    binding_.Clear();
    lastMissing_.clear();
    std::vector<std::shared_ptr<const AnimationClip>> loaded;
    for (const std::string& path : clips) {
        std::shared_ptr<const AnimationClip> c = AnimationLibrary::LoadCurrentClip(path);
        // A failed clip is left out of both lists, so an index into states_ is also the clip index
        // in map_. Advance relies on that when sampling.
        if (!c) continue;  // the library said why
        State s;
        s.clip = c;
        s.end.name = c->name;
        s.end.kind = AnimationEventKind::ClipEnd;
        s.end.time = c->length;
        states_.push_back(std::move(s));
        loaded.push_back(c);
    }
    map_.Build(loaded);
}

void LegacyAnimation::Bind() {
    std::string missing = binding_.Bind(transform(), map_);
    // The same set of missing bones is reported once, not at every rebind; a different set is
    // reported again.
    if (!missing.empty() && missing != lastMissing_)
        Debug::LogWarning(Who() + ": bones not found under it, not animated: " + missing);
    lastMissing_ = missing;
    pose_.assign(map_.boneCount(), {});
    sample_.assign(map_.boneCount(), {});
    weights_.assign(map_.boneCount(), Vec3(0));
}

void LegacyAnimation::Rebind() {
    EnsureLoaded();
    Bind();
}

void LegacyAnimation::Awake() {
    EnsureLoaded();
}

void LegacyAnimation::OnEnable() {
    if (playAutomatically) Play();
}

void LegacyAnimation::Update() {
    const Clock& clock = world().clock();
    Advance(updateMode == AnimatorUpdateMode::UnscaledTime ? clock.unscaledDeltaTime
                                                           : clock.deltaTime);
}

// Neither loads nor warns, so the const queries can use it. With duplicate names the first clip
// wins.
int LegacyAnimation::FindConst(std::string_view name) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].clip->name == name) return static_cast<int>(i);
    return -1;
}

int LegacyAnimation::Find(std::string_view name) {
    EnsureLoaded();
    int i = FindConst(name);
    // Each unknown name is warned about once, so a call repeated every frame doesn't flood the
    // log.
    if (i < 0 && std::find(warnedNames_.begin(), warnedNames_.end(), name) == warnedNames_.end()) {
        warnedNames_.emplace_back(name);
        Debug::LogWarning(Who() + ": no clip " + Quote(name));
    }
    return i;
}

std::string_view LegacyAnimation::GetClipName(int index) const {
    if (index < 0 || index >= clipCount()) return {};
    return states_[index].clip->name;
}

WrapMode LegacyAnimation::ModeOf(const State& s) const {
    return s.clip->Resolve(wrapMode);
}

bool LegacyAnimation::Play() {
    EnsureLoaded();
    if (states_.empty()) return false;
    if (clip.empty()) return Play(states_.front().clip->name);
    return Play(clip);
}

// Stops the other clips at once and gives this one full weight. A clip already playing keeps its
// time, so calling this every frame doesn't restart it.
bool LegacyAnimation::Play(std::string_view name) {
    int index = Find(name);
    if (index < 0) return false;
    for (int i = 0; i < clipCount(); ++i) {
        State& s = states_[i];
        if (i == index) continue;
        s.enabled = false;
        s.weight = s.targetWeight = 0;
        s.time = 0;
    }
    State& s = states_[index];
    if (!s.enabled) {
        s.time = 0;
        s.fresh = true;
    }
    s.enabled = true;
    s.weight = s.targetWeight = 1;
    s.fadeRate = 0;
    return true;
}

void LegacyAnimation::CrossFade(std::string_view name, float fadeLength) {
    // Written as a negation so that NaN, like zero or a negative length, falls back to an
    // immediate Play.
    if (!(fadeLength > 0)) {
        Play(name);
        return;
    }
    int index = Find(name);
    if (index < 0) return;
    // Weight change per second: a fade of 0.25 s gives 4. The rate assumes a full 0 to 1 change,
    // so a clip already at weight 0.5 gets there in half the time.
    float rate = 1.0f / fadeLength;
    for (int i = 0; i < clipCount(); ++i) {
        State& s = states_[i];
        if (i == index) {
            // A clip that is still fading out keeps its time and weight and simply turns back
            // toward 1; only a stopped one starts from zero.
            if (!s.enabled) {
                s.enabled = true;
                s.time = 0;
                s.weight = 0;
                s.fresh = true;
            }
            s.targetWeight = 1;
            s.fadeRate = rate;
        } else if (s.enabled) {
            s.targetWeight = 0;
            s.fadeRate = rate;
        }
    }
}

void LegacyAnimation::Stop() {
    for (State& s : states_) {
        s.enabled = false;
        s.weight = s.targetWeight = 0;
        s.time = 0;
    }
}

void LegacyAnimation::Stop(std::string_view name) {
    int index = Find(name);
    if (index < 0) return;
    State& s = states_[index];
    s.enabled = false;
    s.weight = s.targetWeight = 0;
    s.time = 0;
}

bool LegacyAnimation::isPlaying() const {
    for (const State& s : states_)
        if (s.enabled) return true;
    return false;
}

bool LegacyAnimation::IsPlaying(std::string_view name) const {
    int i = FindConst(name);
    return i >= 0 && states_[i].enabled;
}

float LegacyAnimation::GetTime(std::string_view name) const {
    int i = FindConst(name);
    return i >= 0 && states_[i].enabled ? static_cast<float>(states_[i].time) : 0.0f;
}

float LegacyAnimation::GetWeight(std::string_view name) const {
    int i = FindConst(name);
    return i >= 0 && states_[i].enabled ? states_[i].weight : 0.0f;
}

void LegacyAnimation::Advance(float seconds) {
    EnsureLoaded();
    if (!binding_.bound()) Bind();
    // A non-finite step counts as 0, since adding it would spoil the stored times and weights for
    // good.
    float dt = std::isfinite(seconds) ? seconds : 0.0f;
    bool any = false;
    for (State& s : states_) {
        if (!s.enabled) continue;
        any = true;
        WrapMode mode = ModeOf(s);
        double length = SafeLength(*s.clip);
        if (dt > 0) {
            double from = s.time;
            s.time += dt;
            // Both ends are in passes through the clip, not wrapped: with length 2, moving from
            // 1.9 s to 2.1 s passes 0.95 and 1.05, so the end of the pass lies inside the range.
            events_.Collect(s.clip.get(), from / length, s.time / length, mode == WrapMode::Loop,
                            s.fresh, &s.end);
            // Cleared only after a positive step, so a clip started while time stands still is
            // still fresh when time resumes.
            s.fresh = false;
        }
        if (s.fadeRate > 0 && dt > 0) {
            float step = s.fadeRate * dt;
            // Clamped at the target: at rate 4 and steps of 0.1 s, the weight goes 0, 0.4, 0.8, 1.
            s.weight = s.weight < s.targetWeight ? std::min(s.targetWeight, s.weight + step)
                                                 : std::max(s.targetWeight, s.weight - step);
            if (s.weight == s.targetWeight) s.fadeRate = 0;
        }
    }
    // With nothing enabled no bones are written, so they keep the last pose after a stop.
    if (any) {
        // Weighted average of the playing clips; a total weight below 1 leaves part of
        // the rest pose.
        PoseMath::CopyUnmarked(binding_.restPose(), pose_);
        std::fill(weights_.begin(), weights_.end(), Vec3(0));
        for (size_t index = 0; index < states_.size(); ++index) {
            const State& s = states_[index];
            if (!s.enabled || !(s.weight > 0)) continue;
            // Starts from the rest pose with cleared marks, so the marks found afterwards come
            // from this clip alone.
            PoseMath::CopyUnmarked(binding_.restPose(), sample_);
            map_.Sample(index, *s.clip, s.clip->LocalTime(s.time, wrapMode), sample_);
            for (size_t b = 0; b < pose_.size(); ++b) {
                const BonePose& in = sample_[b];
                if (!in.channels) continue;
                BonePose& out = pose_[b];
                Vec3& w = weights_[b];
                if (in.channels & PoseChannel::Position) {
                    // Running average: with weights 0.6 and 0.2, the first clip is taken whole
                    // (0.6 / 0.6) and the second mixed in by 0.2 / 0.8 = 0.25, its share of the
                    // total. Totals are kept per channel in w, because clips may animate different
                    // parts of a bone.
                    out.position = glm::mix(out.position, in.position, s.weight / (w.x + s.weight));
                    w.x += s.weight;
                }
                if (in.channels & PoseChannel::Rotation) {
                    out.rotation =
                        glm::slerp(out.rotation, in.rotation, s.weight / (w.y + s.weight));
                    w.y += s.weight;
                }
                if (in.channels & PoseChannel::Scale) {
                    out.scale = glm::mix(out.scale, in.scale, s.weight / (w.z + s.weight));
                    w.z += s.weight;
                }
                out.channels |= in.channels;
            }
        }
        const Pose& rest = binding_.restPose();
        for (size_t b = 0; b < pose_.size(); ++b) {
            BonePose& out = pose_[b];
            const Vec3& w = weights_[b];
            // A total of 0.3 puts the bone 30% of the way from rest to the average. From 1 upward
            // the average stands as it is, and at 0 the channel already holds the rest value.
            if (w.x > 0 && w.x < 1) out.position = glm::mix(rest[b].position, out.position, w.x);
            if (w.y > 0 && w.y < 1) out.rotation = glm::slerp(rest[b].rotation, out.rotation, w.y);
            if (w.z > 0 && w.z < 1) out.scale = glm::mix(rest[b].scale, out.scale, w.z);
        }
        binding_.Write(pose_);
    }
    // States are switched off after the pose is written, so a clip that plays once still shows its
    // final sample in the frame it ends.
    for (State& s : states_) {
        if (!s.enabled) continue;
        // The target must be 0 as well, because a clip just starting to fade in may also have
        // weight 0.
        bool fadedOut = s.targetWeight == 0 && s.weight <= 0;
        bool finished = ModeOf(s) == WrapMode::Once && s.time >= SafeLength(*s.clip);
        if (fadedOut || finished) {
            s.enabled = false;
            s.weight = s.targetWeight = 0;
            s.time = 0;
        }
    }
    if (int dropped = events_.TakeDropped())
        Debug::LogWarning(Who() + ": " + std::to_string(dropped) +
                          " animation events dropped in one frame");
    // Sent last, when the loops over states_ are done, so a handler that starts or stops clips
    // here doesn't disturb this frame's pose.
    if (events_.size() > 0 && gameObject()) events_.Dispatch(*gameObject());
}

}  // namespace engine
