/*
 * Answers the game's calls by matching the method name, and plays ads as timed cards held in one
 * overlay. CallVoid opens a card, Update counts it down, and closing or skipping it queues a reply
 * for TakeMessages to hand over. Time moves only through Update, so both the countdown and the
 * Slow readiness stand still unless it is called.
 */
#include "engine/host/DesktopHost.h"

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine {

DesktopHost::DesktopHost(Settings settings) : settings_(std::move(settings)) {
    // Without a data directory the path stays empty, which AppendAnalytics takes as analytics
    // being off.
    if (!settings_.dataDir.empty()) analyticsFile_ = settings_.dataDir / "analytics.jsonl";
    if (settings_.phoneMemoryMegabytes <= 0)
        settings_.phoneMemoryMegabytes = ReadSystemMemoryMegabytes();
}

int64_t DesktopHost::ReadSystemMemoryMegabytes() {
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    int64_t kilobytes = 0;
    std::string unit;
    // Reads triples of name, number and unit, and stops at the first line that does not fit. The
    // figure is in kB, so 8192000 gives 8000 MB; the division drops any remainder.
    while (meminfo >> key >> kilobytes >> unit)
        if (key == "MemTotal:") return kilobytes / 1024;
    // Used when the file cannot be opened, as on systems without /proc, or the entry is not found.
    return 4096;
}

bool DesktopHost::VideoReady() const {
    switch (settings_.ads) {
        case AdReadiness::Ready:
            return overlay_.kind == Overlay::Kind::None;
        case AdReadiness::Never:
            return false;
        case AdReadiness::Slow:
            // Counted from the moment the last video opened, not closed: with the defaults, one
            // opened at 10 s ends its countdown at 15 s and the next is ready from 18 s. The far
            // negative start value makes the first video ready at once.
            return overlay_.kind == Overlay::Kind::None &&
                   clock_ - lastVideoShown_ >= settings_.slowReadySeconds;
    }
    return false;
}

void DesktopHost::CallVoid(std::string_view method, const std::vector<std::string>& args) {
    if (method == "internalShowAdsBanner") {
        bannerVisible_ = true;
    } else if (method == "internalHideAdsBanner") {
        bannerVisible_ = false;
    } else if (method == "internalShowAdsInterstitial") {
        // A card already up stays; the new request is dropped and queues no reply.
        if (overlay_.kind != Overlay::Kind::None) return;
        overlay_ = {Overlay::Kind::Interstitial, settings_.interstitialSeconds, false};
    } else if (method == "internalShowVideoAds") {
        if (!VideoReady()) {
            Debug::LogWarning("desktop host: a rewarded video was asked for while none is ready");
            return;
        }
        overlay_ = {Overlay::Kind::RewardedVideo, settings_.videoSeconds, false};
        lastVideoShown_ = clock_;
    } else if (method == "internalHideFakeLoading") {
        loadingCover_ = false;
    } else if (method == "internalRating") {
        Debug::Log("desktop host: the store rating page would open now");
    } else if (method == "flurryLogEventMap") {
        AppendAnalytics(args);
    } else if (method == "setNotificationAlarm") {
        Debug::Log("desktop host: reminder notifications scheduled");
    } else if (method == "CancelAllNotification") {
        Debug::Log("desktop host: reminder notifications cancelled");
    } else {
        Debug::LogWarning("desktop host: unknown method " + std::string(method));
    }
}

bool DesktopHost::CallBool(std::string_view method) {
    if (method == "IsBannerAdsReady") return settings_.ads != AdReadiness::Never;
    // Slow holds back rewarded videos only; an interstitial just needs the overlay to be free.
    if (method == "IsInterstitialAdReady")
        return settings_.ads != AdReadiness::Never && overlay_.kind == Overlay::Kind::None;
    if (method == "internalIsVideoAdsReady") return VideoReady();
    if (method == "GetIsTypeA") return true;
    Debug::LogWarning("desktop host: unknown method " + std::string(method));
    return false;
}

int DesktopHost::CallInt(std::string_view method) {
    if (method == "getAPILevel") return settings_.apiLevel;
    if (method == "GetLogoWidth" || method == "GetLogoHeight") return 0;
    Debug::LogWarning("desktop host: unknown method " + std::string(method));
    return 0;
}

int64_t DesktopHost::CallLong(std::string_view method) {
    if (method == "getPhoneMemory") return settings_.phoneMemoryMegabytes;
    Debug::LogWarning("desktop host: unknown method " + std::string(method));
    return 0;
}

std::string DesktopHost::CallString(std::string_view method) {
    if (method == "getModel") return settings_.model;
    if (method == "GetGLEVersion") return settings_.glesVersion;
    Debug::LogWarning("desktop host: unknown method " + std::string(method));
    return {};
}

void DesktopHost::Update(float unscaledSeconds) {
    // Runs even with no card up, because VideoReady measures the Slow wait on this clock.
    clock_ += unscaledSeconds;
    if (overlay_.kind == Overlay::Kind::None) return;
    overlay_.remaining -= unscaledSeconds;
    if (overlay_.remaining > 0) return;
    // A finished video card stays up at zero until it is closed or skipped, so later updates pass
    // here again and change nothing.
    overlay_.remaining = 0;
    if (overlay_.kind == Overlay::Kind::Interstitial) {
        overlay_ = {};
        Send("InterstitialAdClosedCallBack", "interstitial");
    } else {
        overlay_.canClose = true;
        // PressClose refuses a card whose canClose is unset, so the flag has to be set first.
        if (settings_.autoClose) PressClose();
    }
}

void DesktopHost::PressClose() {
    if (overlay_.kind != Overlay::Kind::RewardedVideo || !overlay_.canClose) return;
    overlay_ = {};
    Send("VideoAdsClosedCallBack", "reward");
}

// Works at any point of the video, even after the countdown. The argument matches that of
// PressClose, so only the method name tells the game which of the two happened.
void DesktopHost::PressSkip() {
    if (overlay_.kind != Overlay::Kind::RewardedVideo) return;
    overlay_ = {};
    Send("VideoAdsSkippedCallBack", "reward");
}

void DesktopHost::AppendAnalytics(const std::vector<std::string>& args) {
    if (analyticsFile_.empty()) return;
    // Missing arguments become empty strings and those past the third are ignored. The time is in
    // whole seconds.
    nlohmann::json line = {{"title", args.size() > 0 ? args[0] : ""},
                           {"name", args.size() > 1 ? args[1] : ""},
                           {"value", args.size() > 2 ? args[2] : ""},
                           {"time", std::chrono::duration_cast<std::chrono::seconds>(
                                        std::chrono::system_clock::now().time_since_epoch())
                                        .count()}};
    // Opened for each event and closed on return, so earlier lines are kept and each event reaches
    // the file without waiting for shutdown. A missing directory is not created here; the event is
    // then dropped with a warning.
    std::ofstream out(analyticsFile_, std::ios::app);
    if (!out) {
        Debug::LogWarning("desktop host: cannot append to " + analyticsFile_.string());
        return;
    }
    // dump() without an indent escapes line breaks inside strings, which keeps one event to one
    // line.
    out << line.dump() << '\n';
}

}  // namespace engine
