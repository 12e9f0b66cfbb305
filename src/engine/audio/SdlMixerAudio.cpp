/*
 * Plays clips through SDL_mixer. Open starts SDL's audio subsystem, then the device, and reads
 * back the format in use; PrepareClip converts a clip to that format and attaches the result to
 * it. Play finds a free channel, starts the chunk and returns an id, which ChannelOf checks before
 * Stop, SetVolume or IsPlaying touches the channel. serials_ has one entry per allocated channel,
 * so its size is also the channel count and must grow together with the mixer's.
 */
#include "engine/audio/SdlMixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"

namespace engine {

namespace {

// A voice id is the channel in the low bits and a serial above, so an id left over
// from a sound that ended never matches the next sound on that channel.
constexpr int kChannelBits = 10;
// 10 channel bits give the mask 1023 and leave 22 bits for the serial.
constexpr uint32_t kChannelMask = (1u << kChannelBits) - 1;
static_assert(SdlMixerAudio::kMaxChannels <= (1 << kChannelBits));

// The clip converted to the device's format, as a mixer chunk over our own buffer.
struct MixerChunk : AudioClip::BackendData {
    // The mixer chunk points into this buffer without copying it, so the buffer must not be
    // resized or freed while the chunk exists. The destructor body frees the chunk before the
    // members go.
    std::vector<uint8_t> buffer;
    Mix_Chunk* chunk = nullptr;
    // The device format the buffer was converted to; PrepareClip compares it before reusing the
    // chunk.
    int frequency = 0, channels = 0;
    uint16_t format = 0;
    ~MixerChunk() override {
        // Halts any channel still playing it; safe after the device has closed.
        if (chunk) Mix_FreeChunk(chunk);
    }
};

// Scales 0..1 to the mixer's 0..128 and rounds to nearest, so 0.5 becomes 64; values outside the
// range are clamped.
int MixerVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

std::unique_ptr<SdlMixerAudio> SdlMixerAudio::Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        error = Mix_GetError();
        // Balances the SDL_InitSubSystem above, as no object exists yet whose destructor would do
        // it.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlMixerAudio> audio(new SdlMixerAudio());
    // The device may run in another format than the one requested, so clips are converted to what
    // is reported here.
    Mix_QuerySpec(&audio->deviceFrequency_, &audio->deviceFormat_, &audio->deviceChannels_);
    Mix_AllocateChannels(kInitialChannels);
    // Serial 0 is never given to a voice, so it marks a channel that has not played yet.
    audio->serials_.assign(kInitialChannels, 0);
    return audio;
}

SdlMixerAudio::~SdlMixerAudio() {
    // The order mirrors Open backwards: silence the channels, free the cached chunks, close the
    // device, then leave the subsystem. A clip that a source still shares outlives this.
    Mix_HaltChannel(-1);
    ClearClipCache();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlMixerAudio::PrepareClip(const AudioClip& clip) {
    if (auto* existing = dynamic_cast<MixerChunk*>(clip.backendData())) {
        if (existing->frequency == deviceFrequency_ && existing->channels == deviceChannels_ &&
            existing->format == deviceFormat_)
            return;
    }
    auto data = std::make_unique<MixerChunk>();
    data->frequency = deviceFrequency_;
    data->channels = deviceChannels_;
    data->format = deviceFormat_;
    SDL_AudioCVT cvt;
    const int built =
        SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip.channels()), clip.frequency(),
                          deviceFormat_, static_cast<Uint8>(deviceChannels_), deviceFrequency_);
    // A negative result is a failure, 0 means the samples already fit the device, and a positive
    // one means SDL_ConvertAudio has to run.
    if (built < 0) {
        Debug::LogError("Audio clip cannot be converted for the device: " + clip.name() + ": " +
                        SDL_GetError());
        return;
    }
    const size_t bytes = clip.data().size() * sizeof(int16_t);
    // SDL converts in place, so the buffer needs room for the largest intermediate size: 1000
    // bytes with a len_mult of 4 need 4000.
    data->buffer.resize(bytes * static_cast<size_t>(std::max(1, cvt.len_mult)));
    if (bytes > 0) std::memcpy(data->buffer.data(), clip.data().data(), bytes);
    size_t converted = bytes;
    if (built > 0 && bytes > 0) {
        cvt.buf = data->buffer.data();
        cvt.len = static_cast<int>(bytes);
        if (SDL_ConvertAudio(&cvt) != 0) {
            Debug::LogError("Audio clip cannot be converted for the device: " + clip.name() + ": " +
                            SDL_GetError());
            return;
        }
        converted = static_cast<size_t>(cvt.len_cvt);
    }
    // Cut to the converted size first, because the chunk takes its pointer and length from the
    // buffer on creation.
    data->buffer.resize(converted);
    data->chunk = Mix_QuickLoad_RAW(data->buffer.data(), static_cast<Uint32>(data->buffer.size()));
    if (!data->chunk) {
        Debug::LogError("Audio clip cannot be loaded into the mixer: " + clip.name() + ": " +
                        Mix_GetError());
        return;
    }
    // Attached only once complete; a failure above leaves the clip as it was, and if it had no
    // chunk, Play returns 0.
    clip.SetBackendData(std::move(data));
}

VoiceId SdlMixerAudio::Play(const AudioClip& clip, float volume, bool loop) {
    PrepareClip(clip);  // clips made outside this service are converted on first play
    auto* data = dynamic_cast<MixerChunk*>(clip.backendData());
    if (!data || !data->chunk) return 0;
    // Pick the channel ourselves so its volume is set before the first sample mixes.
    int channel = -1;
    for (int c = 0; c < channelCount() && channel < 0; ++c)
        if (!Mix_Playing(c)) channel = c;
    if (channel < 0 && channelCount() < kMaxChannels) {
        // Every channel busy: grow the set rather than drop the sound.
        channel = channelCount();
        // Doubles from 32 up to the limit of 512. The new voice takes the first added channel,
        // whose index is the old count, read before serials_ grows.
        const int grown = std::min(kMaxChannels, channelCount() * 2);
        Mix_AllocateChannels(grown);
        serials_.resize(static_cast<size_t>(grown), 0);
    }
    if (channel < 0) return 0;
    Mix_Volume(channel, MixerVolume(volume));
    if (Mix_PlayChannel(channel, data->chunk, loop ? -1 : 0) < 0) {
        Debug::LogError("Audio clip cannot be played: " + clip.name() + ": " + Mix_GetError());
        return 0;
    }
    const uint32_t serial = nextSerial_++;
    // The largest serial that fits 22 bits is 4194303. Counting then restarts at 1, because serial
    // 0 on channel 0 would make the id 0, which means no voice.
    if (nextSerial_ > (0xFFFFFFFFu >> kChannelBits)) nextSerial_ = 1;
    serials_[static_cast<size_t>(channel)] = serial;
    // Serial 3 on channel 5 gives 3 * 1024 + 5 = 3077.
    return (serial << kChannelBits) | static_cast<uint32_t>(channel);
}

int SdlMixerAudio::ChannelOf(VoiceId voice) const {
    if (voice == 0) return -1;
    const int channel = static_cast<int>(voice & kChannelMask);
    if (channel >= channelCount()) return -1;
    if (serials_[static_cast<size_t>(channel)] != (voice >> kChannelBits)) return -1;
    return channel;
}

void SdlMixerAudio::Stop(VoiceId voice) {
    const int channel = ChannelOf(voice);
    if (channel >= 0) Mix_HaltChannel(channel);
}

void SdlMixerAudio::SetVolume(VoiceId voice, float volume) {
    const int channel = ChannelOf(voice);
    if (channel >= 0) Mix_Volume(channel, MixerVolume(volume));
}

bool SdlMixerAudio::IsPlaying(VoiceId voice) const {
    const int channel = ChannelOf(voice);
    // An id keeps matching its channel after the sound ends, until another voice takes the
    // channel, so the mixer has to be asked too.
    return channel >= 0 && Mix_Playing(channel) != 0;
}

void SdlMixerAudio::SetPaused(bool paused) {
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

}  // namespace engine
