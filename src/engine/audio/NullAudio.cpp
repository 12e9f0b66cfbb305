/*
 * Simulates playback with timestamps instead of sound: a voice that does not loop counts as
 * playing until the clock has moved past its start by the clip's length. Play, Stop and SetVolume
 * also append to a bounded history. Voices that run out are not cleared; they stay in the list
 * until Play reuses their slot, so VoiceVolume still answers for them.
 */
#include "engine/audio/NullAudio.h"

#include <algorithm>

#include "engine/core/Clock.h"
#include "engine/core/Service.h"

namespace engine {

NullAudio::NullAudio() {
    voices_.reserve(64);
    // Room for the whole kept history at once: a sound played mid-game grows nothing.
    records_.reserve(kMaxRecords);
}

double NullAudio::Now() const {
    if (const Clock* clock = Service<Clock>::Get()) return clock->unscaledTime;
    return Time::unscaledTime();
}

const NullAudio::Voice* NullAudio::Find(VoiceId id) const {
    if (id == 0) return nullptr;
    for (const Voice& v : voices_)
        if (v.active && v.id == id) return &v;
    return nullptr;
}

NullAudio::Voice* NullAudio::Find(VoiceId id) {
    return const_cast<Voice*>(static_cast<const NullAudio*>(this)->Find(id));
}

bool NullAudio::Playing(const Voice& v) const {
    if (!v.active) return false;
    if (v.loop) return true;
    // Time is frozen at pausedAt_ while paused, so a clip 1 second into its 3 still reads as
    // playing however long the pause lasts.
    const double now = paused_ ? pausedAt_ : Now();
    return now - v.start < v.length;
}

void NullAudio::Remember(Record record) {
    // Dropping half at once, 4096 down to 2048, means the remaining records are shifted once per
    // 2048 requests and not on each one.
    if (records_.size() >= kMaxRecords)
        records_.erase(records_.begin(), records_.begin() + kMaxRecords / 2);
    records_.push_back(std::move(record));
}

VoiceId NullAudio::Play(const AudioClip& clip, float volume, bool loop) {
    volume = std::clamp(volume, 0.0f, 1.0f);
    // Reuse a finished voice, as a mixer reuses its channels.
    Voice* slot = nullptr;
    for (Voice& v : voices_)
        if (!Playing(v)) {
            slot = &v;
            break;
        }
    if (!slot) slot = &voices_.emplace_back();
    const VoiceId id = nextId_++;
    // 0 means no voice, so the counter skips it after wrapping around.
    if (nextId_ == 0) nextId_ = 1;
    *slot = Voice{id, clip.name(), paused_ ? pausedAt_ : Now(), clip.length(), volume, loop, true};
    Remember({Record::Kind::Play, id, clip.name(), volume, loop, Now()});
    return id;
}

void NullAudio::Stop(VoiceId voice) {
    Voice* v = Find(voice);
    if (!v) return;
    Remember({Record::Kind::Stop, voice, v->clip, v->volume, v->loop, Now()});
    v->active = false;
}

void NullAudio::SetVolume(VoiceId voice, float volume) {
    Voice* v = Find(voice);
    if (!v) return;
    v->volume = std::clamp(volume, 0.0f, 1.0f);
    Remember({Record::Kind::Volume, voice, v->clip, v->volume, v->loop, Now()});
}

bool NullAudio::IsPlaying(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v && Playing(*v);
}

void NullAudio::SetPaused(bool paused) {
    if (paused == paused_) return;
    if (paused) {
        pausedAt_ = Now();
    } else {
        // Time stood still for the voices while paused.
        const double held = Now() - pausedAt_;
        // Shifting the start keeps the part already played: a voice started at 10, paused at 12
        // and resumed at 20 gets start 18, so 2 seconds still count as played. A voice started
        // during the pause begins at the resume.
        for (Voice& v : voices_) v.start += held;
    }
    paused_ = paused;
}

float NullAudio::VoiceVolume(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v ? v->volume : -1.0f;
}

int NullAudio::PlayingCount() const {
    int n = 0;
    for (const Voice& v : voices_)
        if (Playing(v)) ++n;
    return n;
}

}  // namespace engine
