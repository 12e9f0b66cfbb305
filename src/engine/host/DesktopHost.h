#pragma once
#include <filesystem>
#include <string>

#include "engine/host/HostActivity.h"

namespace engine {

// The host on a desktop: ads are our own overlay cards, analytics go to a JSON-lines
// file in the data directory, rating and notifications are logged, device facts come
// from the OS with settings for what a desktop does not have.
class DesktopHost : public HostActivity {
public:
    enum class AdReadiness { Ready, Never, Slow };

    struct Settings {
        std::filesystem::path dataDir;
        AdReadiness ads = AdReadiness::Ready;
        float videoSeconds = 5.0f;         // length of a rewarded video card
        float interstitialSeconds = 2.0f;  // an interstitial card closes itself
        float slowReadySeconds = 8.0f;     // Slow: a video is ready again this long after the last
        std::string model = "Linux desktop";
        int apiLevel = 28;
        std::string glesVersion = "3.0";
        int64_t phoneMemoryMegabytes = 0;  // 0 = read from the OS
        // No one is there to press close (headless runs): a watched video closes itself.
        bool autoClose = false;
    };

    // What the app draws over the game while an ad is up.
    struct Overlay {
        enum class Kind { None, Interstitial, RewardedVideo } kind = Kind::None;
        float remaining =
            0;  // seconds until the card may be closed (video) or closes (interstitial)
        bool canClose = false;  // rewarded video watched to the end
    };

    explicit DesktopHost(Settings settings);

    void CallVoid(std::string_view method, const std::vector<std::string>& args = {}) override;
    bool CallBool(std::string_view method) override;
    int CallInt(std::string_view method) override;
    int64_t CallLong(std::string_view method) override;
    std::string CallString(std::string_view method) override;
    void Update(float unscaledSeconds) override;

    const Overlay& overlay() const { return overlay_; }
    bool bannerVisible() const { return bannerVisible_; }
    bool loadingCoverVisible() const { return loadingCover_; }
    // The player's buttons on the video card.
    void PressClose();
    void PressSkip();

    static int64_t ReadSystemMemoryMegabytes();
    const std::filesystem::path& analyticsFile() const { return analyticsFile_; }

private:
    bool VideoReady() const;
    void AppendAnalytics(const std::vector<std::string>& args);

    Settings settings_;
    std::filesystem::path analyticsFile_;
    Overlay overlay_;
    bool bannerVisible_ = false;
    bool loadingCover_ = true;
    float clock_ = 0;
    float lastVideoShown_ = -1e9f;
};

}  // namespace engine
