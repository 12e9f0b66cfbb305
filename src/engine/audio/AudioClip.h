#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A decoded sound: 16-bit samples (interleaved when stereo) at a sample rate. Clips are
// shared (std::shared_ptr) between the service's cache and the sources that play
// them. A backend may attach its own form of the data (a mixer chunk) once.
class AudioClip {
public:
    AudioClip(std::string name, int frequency, int channels, std::vector<int16_t> samples);

    const std::string& name() const { return name_; }
    // Samples per second.
    int frequency() const { return frequency_; }
    int channels() const { return channels_; }
    // Sample frames (samples per channel).
    int samples() const;
    // Seconds.
    float length() const;
    const std::vector<int16_t>& data() const { return data_; }

    // What a backend keeps per clip; freed with the clip.
    struct BackendData {
        virtual ~BackendData() = default;
    };
    BackendData* backendData() const { return backend_.get(); }
    void SetBackendData(std::unique_ptr<BackendData> data) const { backend_ = std::move(data); }

private:
    std::string name_;
    int frequency_;
    int channels_;
    std::vector<int16_t> data_;
    mutable std::unique_ptr<BackendData> backend_;
};

}  // namespace engine
