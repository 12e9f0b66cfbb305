/*
 * Forwards requests from the game to the connected host by method name and brings the host's
 * callbacks back into the game. The static calls look the host up each time, so they work without
 * the component and follow a host that connects or goes away. Callbacks take the other way: Update
 * collects the waiting messages once per frame and Deliver picks the handler by name. The
 * component also loads the saved rating flag and has the host set or cancel notification alarms as
 * the application loses or gains focus.
 */
#include "game/services/Platform.h"

#include <charconv>

#include "engine/core/Service.h"
#include "engine/prefs/Prefs.h"
#include "game/foundation/ConstantVar.h"
#include "game/run/GameController.h"
#include "game/services/AdsController.h"

namespace game {

engine::HostActivity* Platform::Host() {
    return engine::Service<engine::HostActivity>::Get();
}

void Platform::Awake() {
    // The first live component stays registered. A later one leaves before touching the shared
    // rating flag, and its duplicate mark keeps Update from taking messages meant for the
    // registered one.
    if (_instance && _instance.Get() != this) {
        Debug::Log("There is already an instance created (" + gameObject()->name() +
                   "). Destroying new one.");
        isDuplicate_ = true;
        world().Destroy(gameObject());
        return;
    }
    _instance = WeakRef<Platform>(this);
    // Any stored value above zero counts as rated; Rating writes 1.
    isSubmitRate = Prefs::GetInt(ConstantVar::PlayerPrefs_SubmitRate, 0) > 0;
    bonusCount_ = Prefs::GetInt("BonusCount", -1);
    bonusTime_ = Prefs::GetString("BonusTime", "0");
    inbox_.reserve(8);
}

void Platform::Update() {
    engine::HostActivity* host = Host();
    if (!host || isDuplicate_) return;
    // The buffer is a member so its storage is reused from frame to frame; emptying it first keeps
    // messages already delivered from being handled twice.
    inbox_.clear();
    host->TakeMessages(inbox_);
    for (const auto& message : inbox_) Deliver(message);
}

// Names must match exactly, including case. A new host callback needs a branch here, otherwise it
// is only logged as unknown and dropped.
void Platform::Deliver(const engine::HostActivity::Message& message) {
    if (message.method == "VideoAdsClosedCallBack")
        VideoAdsClosedCallBack(message.argument);
    else if (message.method == "VideoAdsSkippedCallBack")
        VideoAdsSkippedCallBack(message.argument);
    else if (message.method == "VideoAdsReadyCallBack")
        VideoAdsReadyCallBack(message.argument);
    else if (message.method == "InterstitialAdClosedCallBack")
        InterstitialAdClosedCallBack(message.argument);
    else
        Debug::LogWarning("Platform: the host sent an unknown callback " + message.method);
}

void Platform::VideoAdsClosedCallBack(const std::string& adType) {
    Debug::Log("video ads callback : " + adType);
    // The host's ad type is only logged; which reward is due comes from the purpose AdsController
    // stored at the request.
    if (AdsController* ads = AdsController::Instance()) ads->FinishRewardVideoAd();
}

// A skipped video gives no reward and does not restart the interstitial interval, since
// AdsController is not told.
void Platform::VideoAdsSkippedCallBack(const std::string& adType) {
    Debug::Log("video ads skipped callback : " + adType);
}

// Alarms exist only while the player is away: losing focus requests them and returning cancels
// them.
void Platform::OnApplicationFocus(bool hasFocus) {
    if (hasFocus)
        CancelAllNotificationAlarm();
    else
        SetNotificationAlarm();
}

void Platform::OnApplicationQuit() {
    SetNotificationAlarm();
    world().Destroy(gameObject());
}

void Platform::OnDestroy() {
    // The check keeps a destroyed duplicate from unregistering the component that is still in use.
    if (_instance.Get() == this) _instance.Reset();
}

void Platform::ShowAdsBanner() {
    if (auto* h = Host()) h->CallVoid("internalShowAdsBanner");
}
void Platform::HideAdsBanner() {
    if (auto* h = Host()) h->CallVoid("internalHideAdsBanner");
}
bool Platform::IsBannerAdsReady() {
    auto* h = Host();
    return h ? h->CallBool("IsBannerAdsReady") : false;
}
bool Platform::IsInterstitialAdReady() {
    auto* h = Host();
    return h ? h->CallBool("IsInterstitialAdReady") : false;
}
void Platform::ShowAdsInterstitial() {
    if (auto* h = Host()) h->CallVoid("internalShowAdsInterstitial");
}
bool Platform::IsVideoAdsReady() {
    if (auto* h = Host()) return h->CallBool("internalIsVideoAdsReady");
    // Without a host the run controller's flag stands in, so screens can be tried with a video
    // reported as ready; ShowVideoAds still does nothing then.
    const GameController* run = GameController::InstanceOrNull();
    return run ? run->isVideoAdReady : false;
}
void Platform::ShowVideoAds() {
    if (auto* h = Host()) h->CallVoid("internalShowVideoAds");
}
void Platform::HideFakeLoading() {
    if (auto* h = Host()) h->CallVoid("internalHideFakeLoading");
}

void Platform::Rating() {
    World* world = engine::CurrentWorld();
    // Creates the bridge component when none is registered, provided there is a current world.
    // This comes before the flag is set below because Awake loads the flag from the preferences
    // and could otherwise overwrite it with the old value.
    if (!_instance && world) world->NewGameObject("Platform")->AddComponent<Platform>();
    if (auto* h = Host()) h->CallVoid("internalRating");
    // Recorded as soon as the rating is requested, with or without a host; no answer from the host
    // is awaited.
    Prefs::SetInt(ConstantVar::PlayerPrefs_SubmitRate, 1);
    isSubmitRate = true;
}

// Reads false until Awake has loaded the saved value or Rating has run in this session.
bool Platform::IsSubmitRate() {
    return isSubmitRate;
}

void Platform::FlurryLogEventMap(const std::string& title, const std::string& name,
                                 const std::string& value) {
    if (auto* h = Host()) h->CallVoid("flurryLogEventMap", {title, name, value});
}

std::string Platform::GetPhoneModel() {
    auto* h = Host();
    return h ? h->CallString("getModel") : std::string();
}
int64_t Platform::GetPhoneMemory() {
    auto* h = Host();
    return h ? h->CallLong("getPhoneMemory") : 400;
}
int Platform::GetAPILevel() {
    auto* h = Host();
    return h ? h->CallInt("getAPILevel") : 20;
}
float Platform::GetGLEVersion() {
    auto* h = Host();
    if (!h) return 3.0f;
    std::string text = h->CallString("GetGLEVersion");
    float version = 3.0f;
    // Reads a number at the very start of the text and ignores what follows: "3.2 abc" gives 3.2,
    // while text that is empty or begins with a letter or a space fails and gives 3.0. The decimal
    // point does not depend on the locale.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), version);
    return ec == std::errc() ? version : 3.0f;
}
Platform::LogoSize Platform::GetLogoSize() {
    auto* h = Host();
    // Without a host the size is 0 by 0, so callers must be ready for zero before dividing by it.
    if (!h) return {};
    return {h->CallInt("GetLogoWidth"), h->CallInt("GetLogoHeight")};
}
bool Platform::IsTypeA() {
    auto* h = Host();
    return h ? h->CallBool("GetIsTypeA") : true;
}
void Platform::SetNotificationAlarm() {
    if (auto* h = Host()) h->CallVoid("setNotificationAlarm");
}
void Platform::CancelAllNotificationAlarm() {
    if (auto* h = Host()) h->CallVoid("CancelAllNotification");
}

}  // namespace game
