#pragma once
#include <string>

#include "game/economy/MissionType.h"

namespace game {

// Play reported to the analytics service: one RecordFlurry per event family, each
// building a (title, name, value) triple and handing it to the host bridge. Levels past
// 120, steps past 50 and the like are not reported at all, so the dashboards keep a
// fixed set of buckets.
class FlurryManager {
public:
    enum class Level { level_start, level_getfirst, level_challengetimes, level_flipx2 };
    enum class Ads { Ads_Reward, Ads_RewardSuccess, Ads_Interstitial, Ads_RewardAppeart };
    enum class PhoneQuality { VeryGoodPhone, GoodPhone, MiddlePhone, VeryPoorPhone, PoorPhone };
    enum class Flip { Total, FlipTimes };
    enum class FallDown { Total, FallDownCount };
    enum class Resource { skateboard, helmet, skin };
    enum class Level_speed { speed };
    enum class Skill { FlipBoost, Coin, Speed };
    enum class Mission { Complete, Appear };
    enum class Mission_Complete_All { UpdateMissions, CompleteMissions, Time };
    enum class Endless_Match { Meter, CompleteTimes };

    // `isBonusLevel` defaults to the level manager's flag (false without one).
    static void RecordFlurry(Level e, int level);
    static void RecordFlurry(Level e, int level, bool isBonusLevel);
    static void RecordFlurry(Flip e, int level, int flips);
    static void RecordFlurry(FallDown e, int level, int falls);
    static void RecordFlurry(Ads e, const std::string& value);
    static void RecordFlurry(PhoneQuality e);
    static void RecordFlurry(Resource e, int id);
    static void RecordFlurry(Level_speed e, int step, int level);
    static void RecordFlurry(Level_speed e, int step, int level, bool isBonusLevel);
    static void RecordFlurry(Skill e, int step);
    static void RecordFlurry(Mission e, MissionType type, const std::string& target);
    static void RecordFlurry(Mission e, MissionType type, const std::string& target,
                             float completeTime);
    static void RecordFlurry(Mission_Complete_All e, float useSecond);
    static void RecordFlurry(Endless_Match e, int value);

    // The written names, as they are sent.
    static const char* NameOf(Level e);
    static const char* NameOf(Ads e);
    static const char* NameOf(PhoneQuality e);
    static const char* NameOf(Resource e);
    static const char* NameOf(Skill e);
    static const char* NameOf(Mission e);
    static const char* NameOf(MissionType t);

    // The buckets the dashboards group by.
    static std::string LevelTitle(int level);               // "Level", "Level(2)", "Level(3)"
    static std::string MissionTimeBucket(float useSecond);  // "0-10" ... ">24h"
    static std::string EndlessMeterBucket(int meters);      // "0-500" ... "5000+"
};

}  // namespace game
