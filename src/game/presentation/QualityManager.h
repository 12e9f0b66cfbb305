#pragma once
#include <cstdint>
#include <string>

#include "game/foundation/MSingleton.h"

namespace game {

// Sorts the device into one of five classes once, when the game starts, and applies
// it: frame rate, shadows, anti-aliasing. Everything that can save work asks it.
class QualityManager : public MSingleton<QualityManager> {
public:
    enum class Quality { VeryGood = 0, Good = 1, Middle = 2, Poor = 3, VeryPoor = 4 };

    // The facts the class is decided from.
    struct DeviceFacts {
        int64_t ram = 0;  // megabytes
        int vm = 0;       // graphics memory, megabytes
        int api = 0;      // Android API level (a desktop host reports one)
        std::string model;
        int screenWidth = 0;
        int screenHeight = 0;
        float gleVersion = 3.0f;  // logged only
        int engineMemory = 0;     // logged only
    };

    Quality currQuality = Quality::VeryGood;
    bool isLowKeyMaterial = false;
    // Designer/test override: a class name ("Poor") used instead of measuring.
    std::string forcedQuality;

    void Start() override;

    // The class the rules give for these facts; sets *lowKeyMaterial for the one model
    // that needs the simple key material.
    static Quality Classify(const DeviceFacts& facts, bool* lowKeyMaterial);
    static const char* QualityName(Quality q);
    static bool ParseQuality(std::string_view name, Quality& out);
    static DeviceFacts ReadDeviceFacts();

    // Applies the class: analytics once per install, frame rate, shadows, anti-aliasing.
    void SetQuality();

    bool IsShowShadow() const { return currQuality < Quality::Middle; }
    bool IsHighFps() const { return currQuality < Quality::Poor; }
    bool IsShowSceneSmallItem() const { return currQuality < Quality::Poor; }
    bool IsShowSceneMiddleItem() const { return currQuality < Quality::VeryPoor; }
    bool IsShowGoodTrail() const { return currQuality < Quality::VeryPoor; }
    bool IsNormalResolution() const { return currQuality < Quality::Poor; }
    bool IsReduceRobot() const { return currQuality == Quality::VeryPoor; }
    bool IsLowKeyMat() const { return isLowKeyMaterial; }
    // Frame factor of per-frame motion: 60 divided by the target frame rate.
    float GetTimeScale() const;
    static int TargetFrameRate(Quality q);
    static int AntiAliasing(Quality q);

    bool isDecided() const { return decided_; }

private:
    bool decided_ = false;
};

}  // namespace game
