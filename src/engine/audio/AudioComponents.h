#pragma once

namespace engine {

// Registers the audio module's components (AudioSource) for prefabs and scenes.
void RegisterAudioComponents();

}  // namespace engine
