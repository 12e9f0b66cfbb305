/*
 * Turns game events into title, name and value strings and passes them through one helper to
 * Platform, which drops them when no host is connected. The overloads keep no state; they filter
 * out values beyond the reporting limits, then group the rest, by level range, count, minutes or
 * meters, so that the number of distinct strings stays small. Where a caller does not say whether
 * a level is a bonus level, the level manager's flag at the moment of the call decides.
 */
#include "game/services/FlurryManager.h"

#include <algorithm>
#include <cmath>

#include "game/run/LevelManager.h"
#include "game/services/Platform.h"

namespace game {

namespace {

// These limits are inclusive, because the checks drop only larger values: level 120 is still sent,
// level 121 is not.
constexpr int LastReportedLevel = 120;  // the level dashboards stop here
constexpr int LastDetailedLevel = 40;   // per-level flip and fall buckets stop here
constexpr int LastReportedSkillStep = 50;
constexpr int LastReportedSpeedStep = 31;
constexpr int LastReportedEndlessRun = 50;

bool CurrentIsBonusLevel() {
    const LevelManager* levels = LevelManager::InstanceOrNull();
    return levels && levels->isBonusLevel;
}

void Send(const std::string& title, const std::string& name, const std::string& value) {
    Platform::FlurryLogEventMap(title, name, value);
}

// "Total" and, on the early levels, a bucket per count ("..._10+" past ten).
void SendCountWithBucket(const char* title, const char* bucketPrefix, int level, int count) {
    // The total goes out for every level; only the bucket event below is limited to the early
    // ones.
    Send(title, "Total", std::to_string(count));
    if (level > LastDetailedLevel) return;
    // Example: 12 flips on level 7 send "FlipTimes_10+" with the value "Level7", while exactly 10
    // flips still get their own bucket, "FlipTimes_10".
    const std::string bucket =
        std::string(bucketPrefix) + (count > 10 ? std::string("10+") : std::to_string(count));
    Send(title, bucket, "Level" + std::to_string(level));
}

}  // namespace

// The returned strings are what the analytics service receives, so renaming one starts a separate
// series there. The switch has no default label, which lets a compiler that checks enum switches
// point out an unhandled new value; such a value would be sent as an empty name.
const char* FlurryManager::NameOf(Level e) {
    switch (e) {
        case Level::level_start:
            return "level_start";
        case Level::level_getfirst:
            return "level_getfirst";
        case Level::level_challengetimes:
            return "level_challengetimes";
        case Level::level_flipx2:
            return "level_flipx2";
    }
    return "";
}

const char* FlurryManager::NameOf(Ads e) {
    switch (e) {
        case Ads::Ads_Reward:
            return "Ads_Reward";
        case Ads::Ads_RewardSuccess:
            return "Ads_RewardSuccess";
        case Ads::Ads_Interstitial:
            return "Ads_Interstitial";
        case Ads::Ads_RewardAppeart:
            return "Ads_RewardAppeart";
    }
    return "";
}

const char* FlurryManager::NameOf(PhoneQuality e) {
    switch (e) {
        case PhoneQuality::VeryGoodPhone:
            return "VeryGoodPhone";
        case PhoneQuality::GoodPhone:
            return "GoodPhone";
        case PhoneQuality::MiddlePhone:
            return "MiddlePhone";
        case PhoneQuality::VeryPoorPhone:
            return "VeryPoorPhone";
        case PhoneQuality::PoorPhone:
            return "PoorPhone";
    }
    return "";
}

const char* FlurryManager::NameOf(Resource e) {
    switch (e) {
        case Resource::skateboard:
            return "skateboard";
        case Resource::helmet:
            return "helmet";
        case Resource::skin:
            return "skin";
    }
    return "";
}

const char* FlurryManager::NameOf(Skill e) {
    switch (e) {
        case Skill::FlipBoost:
            return "FlipBoost";
        case Skill::Coin:
            return "Coin";
        case Skill::Speed:
            return "Speed";
    }
    return "";
}

const char* FlurryManager::NameOf(Mission e) {
    return e == Mission::Complete ? "Complete" : "Appear";
}

const char* FlurryManager::NameOf(MissionType t) {
    switch (t) {
        case MissionType::Coin:
            return "Coin";
        case MissionType::RunDistance:
            return "RunDistance";
        case MissionType::Finish:
            return "Finish";
        case MissionType::Win:
            return "Win";
        case MissionType::Flip:
            return "Flip";
        case MissionType::HitSnowMan:
            return "HitSnowMan";
        case MissionType::Upgrade:
            return "Upgrade";
        case MissionType::HitRobot:
            return "HitRobot";
    }
    return "";
}

// Splits the levels into blocks of 40: level 40 gives "Level", 41 gives "Level(2)" and 81 gives
// "Level(3)". The speed events repeat the same limits in their own code, so a change here has to
// be made there too.
std::string FlurryManager::LevelTitle(int level) {
    if (level > 80) return "Level(3)";
    if (level > 40) return "Level(2)";
    return "Level";
}

std::string FlurryManager::MissionTimeBucket(float useSecond) {
    // Whole minutes, rounded up.
    const bool hasRemainder = std::fmod(useSecond, 60.0f) != 0;
    // The cast cuts off the fraction, so adding one rounds up: 90 s gives 1.5 + 1 and becomes 2,
    // while exactly 120 s has no remainder and stays 2.
    const int m = static_cast<int>(useSecond / 60.0f + (hasRemainder ? 1.0f : 0.0f));
    auto range = [](int from, int to) { return std::to_string(from) + "-" + std::to_string(to); };
    if (m <= 60) {
        // Upper bounds belong to the lower bucket, hence the step back on an exact multiple:
        // minute 10 gives q = 1 - 1 = 0 and "0-10", minute 11 gives q = 1 and "10-20".
        const int q = m / 10 - (m % 10 == 0 ? 1 : 0);
        return range(10 * q, 10 * q + 10);
    }
    if (m <= 300) {
        // The same scheme in half hours counted from minute 60: minute 61 gives "60-90", and
        // minute 300 gives q = 8 - 1 = 7 and "270-300".
        const int q = (m - 60) / 30 - ((m - 60) % 30 == 0 ? 1 : 0);
        return range(60 + 30 * q, 90 + 30 * q);
    }
    if (m <= 1440) {
        // Two-hour steps from minute 300 do not divide the day evenly, so the last bucket is cut
        // at 1440: minute 1400 gives q = 9 and "1380-1440".
        const int q = (m - 300) / 120 - ((m - 300) % 120 == 0 ? 1 : 0);
        return range(300 + 120 * q, std::min(420 + 120 * q, 1440));
    }
    return ">24h";
}

std::string FlurryManager::EndlessMeterBucket(int meters) {
    if (meters > 5000) return "5000+";
    if (meters < 500) return "0-500";
    // Here the lower bound belongs to the bucket, unlike the mission times: 500 m gives
    // "500-1000", and 1250 m gives q = 2 and "1000-1500".
    const int q = meters / 500;
    return std::to_string(500 * q) + "-" + std::to_string(500 * q + 500);
}

void FlurryManager::RecordFlurry(Level e, int level) {
    RecordFlurry(e, level, CurrentIsBonusLevel());
}

void FlurryManager::RecordFlurry(Level e, int level, bool isBonusLevel) {
    // A bonus level keeps the title of its number but loses the number in the value: level 45 is
    // sent under "Level(2)" as "Level bonus".
    if (level > LastReportedLevel) return;
    Send(LevelTitle(level), NameOf(e),
         isBonusLevel ? std::string("Level bonus") : "Level" + std::to_string(level));
}

void FlurryManager::RecordFlurry(Flip /*e*/, int level, int flips) {
    SendCountWithBucket("Flip", "FlipTimes_", level, flips);
}

void FlurryManager::RecordFlurry(FallDown /*e*/, int level, int falls) {
    SendCountWithBucket("FallDown", "FallDownTimes_", level, falls);
}

void FlurryManager::RecordFlurry(Ads e, const std::string& value) {
    Send("Ads", NameOf(e), value);
}

void FlurryManager::RecordFlurry(PhoneQuality e) {
    Send("PhoneQuality", NameOf(e), "times");
}

void FlurryManager::RecordFlurry(Resource e, int id) {
    Send("Resource", NameOf(e), std::to_string(id));
}

void FlurryManager::RecordFlurry(Level_speed e, int step, int level) {
    RecordFlurry(e, step, level, CurrentIsBonusLevel());
}

void FlurryManager::RecordFlurry(Level_speed /*e*/, int step, int level, bool isBonusLevel) {
    // Bonus levels are dropped entirely here, whereas the level events above still send them under
    // a shared value.
    if (step > LastReportedSpeedStep || level > LastReportedLevel || isBonusLevel) return;
    // Steps are split after 10 and 20, and levels after 40 and 80: step 15 on level 50 gets
    // "_part02" and "(2)", with the name "speed_15" and the value "level_50".
    const char* part = step <= 10 ? "_part01" : step <= 20 ? "_part02" : "_part03";
    const char* group = level <= 40 ? "(1)" : level <= 80 ? "(2)" : "(3)";
    Send(std::string("speed_") + part + group, "speed_" + std::to_string(step),
         "level_" + std::to_string(level));
}

void FlurryManager::RecordFlurry(Skill e, int step) {
    if (step > LastReportedSkillStep) return;
    Send("Skill", NameOf(e), "step" + std::to_string(step));
}

void FlurryManager::RecordFlurry(Mission e, MissionType type, const std::string& target) {
    Send(std::string("Mission_") + NameOf(e), NameOf(type), target);
}

// Passing a completion time selects this overload, which sends nothing; the overload without a
// time is the one that reports the event.
void FlurryManager::RecordFlurry(Mission /*e*/, MissionType /*type*/, const std::string& /*target*/,
                                 float /*completeTime*/) {
    // Completion times per mission are not reported.
}

void FlurryManager::RecordFlurry(Mission_Complete_All e, float useSecond) {
    // The time is ignored for UpdateMissions. Both other values take the path below and send two
    // events, the completion and its time bucket.
    if (e == Mission_Complete_All::UpdateMissions) {
        Send("Mission_Complete_All", "UpdateMissions", "times");
        return;
    }
    Send("Mission_Complete_All", "CompleteMissions", "times");
    Send("Mission_Complete_All", "Time", MissionTimeBucket(useSecond));
}

void FlurryManager::RecordFlurry(Endless_Match e, int value) {
    if (e == Endless_Match::CompleteTimes) {
        // The run count is sent as it is and therefore needs a limit; meters are grouped into
        // buckets, which already have an open top.
        if (value > LastReportedEndlessRun) return;
        Send("Endless_Match", "CompleteTimes", std::to_string(value));
        return;
    }
    Send("Endless_Match", "Meter", EndlessMeterBucket(value));
}

}  // namespace game
