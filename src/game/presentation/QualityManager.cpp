/*
 * Picks one of five quality classes from memory, graphics memory, API level, screen size and
 * model, then applies it to the frame rate and the quality settings. Start gathers the facts,
 * takes the forced class or lets Classify decide, logs the outcome and ends in SetQuality. The
 * result stays in currQuality, which the yes/no queries and GetTimeScale read, so before Start
 * they answer for the default, VeryGood.
 */
#include "game/presentation/QualityManager.h"

#include <sstream>

#include "engine/core/QualitySettings.h"
#include "engine/core/Service.h"
#include "engine/core/SystemInfo.h"
#include "engine/prefs/Prefs.h"
#include "game/foundation/ConstantVar.h"
#include "game/services/FlurryManager.h"
#include "game/services/Platform.h"

namespace game {

namespace {
// The order must match the Quality values 0 to 4: QualityName indexes this table with the enum,
// and ParseQuality casts the index back.
constexpr const char* kQualityNames[] = {"VeryGood", "Good", "Middle", "Poor", "VeryPoor"};
}  // namespace

const char* QualityManager::QualityName(Quality q) {
    return kQualityNames[static_cast<int>(q)];
}

// The match is exact and case-sensitive. When nothing matches, out is left untouched, so read it
// only after a true result.
bool QualityManager::ParseQuality(std::string_view name, Quality& out) {
    for (int i = 0; i < 5; ++i)
        if (name == kQualityNames[i]) {
            out = static_cast<Quality>(i);
            return true;
        }
    return false;
}

QualityManager::Quality QualityManager::Classify(const DeviceFacts& f, bool* lowKeyMaterial) {
    const int64_t R = f.ram;
    const int V = f.vm;
    const int A = f.api;
    const int64_t P = static_cast<int64_t>(f.screenWidth) * f.screenHeight;
    const int H = f.screenHeight;
    Quality q;
    // The first test that hits wins, so later ones rely on the limits already passed. With vm
    // 2048, ram 4000 and a 1920 by 1080 screen, api 25 gives Middle, 26 gives Good and 27 gives
    // VeryGood.
    if (V < 200) {
        q = Quality::VeryPoor;
    } else if (V <= 300 && !(R >= 1000 && A >= 18 && H <= 810)) {
        // Reached with vm from 200 to 300 when even one of the three conditions fails, for example
        // ram 1500 and api 19 but a height of 1080.
        q = Quality::VeryPoor;
    } else if (V > 300 && (R < 1000 || A < 18)) {
        q = Quality::VeryPoor;
    } else if (R < 2000 || V < 300 || A <= 20) {
        q = Quality::Poor;
    } else if (P < 921600) {
        // 1280 by 720 is exactly 921600 pixels and passes; 1184 by 720 is 852480 and stops here.
        q = Quality::Poor;
    } else if (V <= 1024) {
        q = Quality::Middle;
    } else if (R < 3000 || A < 26) {
        q = Quality::Middle;
    } else if (A == 26) {
        q = Quality::Good;
    } else {
        q = Quality::VeryGood;
    }
    // The model overrides replace the class found above, so they can raise VeryPoor to Poor as
    // well as lower Middle to it.
    const std::string& m = f.model;
    if ((m == "Nexus 6P" || m == "LM-Q710.FG" || m == "SM-G5700" || m == "SM-N9108V") &&
        V <= 1024 && R < 3000)
        q = Quality::Poor;
    else if (m == "SM-J3308" && V <= 1024 && R < 3000)
        q = Quality::Poor;
    if (m == "XT1662" && V <= 1024 && R < 4000) q = Quality::Poor;
    if (lowKeyMaterial) *lowKeyMaterial = (m == "Galaxy Nexus" && q == Quality::VeryPoor);
    return q;
}

QualityManager::DeviceFacts QualityManager::ReadDeviceFacts() {
    DeviceFacts f;
    f.ram = Platform::GetPhoneMemory();
    f.api = Platform::GetAPILevel();
    f.model = Platform::GetPhoneModel();
    f.gleVersion = Platform::GetGLEVersion();
    engine::SystemInfo fallback;
    const engine::SystemInfo* info = engine::Service<engine::SystemInfo>::Get();
    // The default-built object fills in when no service is registered. It lives in this scope, so
    // the pointer stays valid for the reads below.
    if (!info) info = &fallback;
    f.vm = info->graphicsMemorySize;
    f.engineMemory = info->systemMemorySize;
    f.screenWidth = info->screenWidth;
    f.screenHeight = info->screenHeight;
    return f;
}

void QualityManager::Start() {
    DeviceFacts f = ReadDeviceFacts();
    Quality forced;
    if (!forcedQuality.empty() && ParseQuality(forcedQuality, forced)) {
        currQuality = forced;
        isLowKeyMaterial = false;
    } else {
        if (!forcedQuality.empty())
            Debug::LogWarning("QualityManager: unknown quality " + forcedQuality);
        currQuality = Classify(f, &isLowKeyMaterial);
    }
    decided_ = true;
    std::ostringstream line;
    line << "QualityManager: model=" << f.model << " ram=" << f.ram
         << " engineMemory=" << f.engineMemory << " vm=" << f.vm << " gleVersion=" << f.gleVersion
         << " api=" << f.api << " screen.width=" << f.screenWidth
         << " screen.height=" << f.screenHeight << " quality=" << QualityName(currQuality);
    Debug::Log(line.str());
    SetQuality();
}

int QualityManager::TargetFrameRate(Quality q) {
    switch (q) {
        case Quality::VeryGood:
        case Quality::Good:
            return 60;
        case Quality::Middle:
            return 45;
        default:
            return 30;
    }
}

int QualityManager::AntiAliasing(Quality q) {
    switch (q) {
        case Quality::VeryGood:
        case Quality::Good:
            return 4;
        case Quality::Middle:
            return 2;
        default:
            return 0;
    }
}

void QualityManager::SetQuality() {
    // The flag is stored before the event goes out. Later calls skip the event but still apply the
    // settings below.
    if (Prefs::GetInt(ConstantVar::Flurry_Record_PhoneQuality, 0) == 0) {
        Prefs::SetInt(ConstantVar::Flurry_Record_PhoneQuality, 1);
        // Class k is sent as value k, which names Poor and VeryPoor the other way round.
        FlurryManager::RecordFlurry(
            static_cast<FlurryManager::PhoneQuality>(static_cast<int>(currQuality)));
    }
    Time::SetTargetFrameRate(TargetFrameRate(currQuality));
    if (auto* settings = engine::Service<engine::QualitySettings>::Get()) {
        settings->shadows = IsShowShadow();
        settings->antiAliasing = AntiAliasing(currQuality);
    }
}

// These factors must follow TargetFrameRate: 60 / 45 is about 1.333 and 60 / 30 is 2.
float QualityManager::GetTimeScale() const {
    switch (currQuality) {
        case Quality::Poor:
        case Quality::VeryPoor:
            return 2.0f;
        case Quality::Middle:
            return 1.333f;
        default:
            return 1.0f;
    }
}

}  // namespace game
