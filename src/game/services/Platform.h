#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/host/HostActivity.h"
#include "game/foundation/EngineTypes.h"

namespace game {

// The only door to the host activity (ads, analytics, rating, notifications, device
// facts). Each operation calls one named method on the host, or answers with a fixed
// fallback when no host is connected. The component is the bridge object that
// receives the host's callbacks.
class Platform : public Component {
public:
    static void ShowAdsBanner();
    static void HideAdsBanner();
    static bool IsBannerAdsReady();
    static bool IsInterstitialAdReady();
    static void ShowAdsInterstitial();
    static bool IsVideoAdsReady();
    static void ShowVideoAds();
    static void HideFakeLoading();
    static void Rating();
    static bool IsSubmitRate();
    static void FlurryLogEventMap(const std::string& title, const std::string& name,
                                  const std::string& value);
    static std::string GetPhoneModel();
    static int64_t GetPhoneMemory();
    static int GetAPILevel();
    static float GetGLEVersion();
    struct LogoSize {
        int width = 0;
        int height = 0;
    };
    static LogoSize GetLogoSize();
    static bool IsTypeA();
    static void SetNotificationAlarm();
    static void CancelAllNotificationAlarm();

    // Host callbacks, by the method names the host sends.
    void VideoAdsClosedCallBack(const std::string& adType);
    void VideoAdsSkippedCallBack(const std::string& adType);
    void VideoAdsReadyCallBack(const std::string&) {}
    void InterstitialAdClosedCallBack(const std::string&) {}

    void Awake() override;
    void Update() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

    static Platform* instance() { return _instance.Get(); }
    int bonusCount() const { return bonusCount_; }
    const std::string& bonusTime() const { return bonusTime_; }

    // The host currently connected (nullptr on fallbacks).
    static engine::HostActivity* Host();

private:
    void Deliver(const engine::HostActivity::Message& message);

    static inline WeakRef<Platform> _instance;
    static inline bool isSubmitRate = false;
    bool isDuplicate_ = false;
    int bonusCount_ = -1;
    std::string bonusTime_ = "0";
    std::vector<engine::HostActivity::Message> inbox_;
};

}  // namespace game
