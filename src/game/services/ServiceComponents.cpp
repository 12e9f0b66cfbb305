/*
 * Ties component names to their classes and exposes chosen members as named fields, so that
 * objects can be built and tuned from data. It has to run before anything that looks these
 * components up by name. Renaming a member in C++ leaves the string unchanged, and existing data
 * depends on that string.
 */
#include "game/services/ServiceComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "game/foundation/EnumJson.h"
#include "game/screens/BaseUI.h"
#include "game/services/ABTest.h"
#include "game/services/AdsController.h"
#include "game/services/Platform.h"
#include "game/services/RewardVideoOffer.h"
#include "game/services/SoundCheck.h"
#include "game/services/SoundsManager.h"

namespace game {
void RegisterServiceComponents() {
    auto& registry = engine::ComponentRegistry::Instance();
    registry.Register<Platform>("Platform");
    ABTest::RegisterSwitches();
    registry.Register<SoundsManager>("SoundsManager")
        .Field("audioDataArray", &SoundsManager::audioDataArray);
    // Only the settings are exposed; the position in the sequence and the wait start from their
    // defaults.
    registry.Register<SoundCheck>("SoundCheck")
        .Field("isRunning", &SoundCheck::isRunning)
        .Field("gapSeconds", &SoundCheck::gapSeconds);
    registry.Register<AdsController>("AdsController").Field("isShowAds", &AdsController::isShowAds);
    // The callbacks are no fields: the screen assigns them in code before it calls Open.
    registry.Register<RewardVideoOffer>("RewardVideoOffer")
        .Field("videoAdType", &RewardVideoOffer::videoAdType)
        .Field("screen", &RewardVideoOffer::screen)
        .Field("skipSeconds", &RewardVideoOffer::skipSeconds)
        .Field("declineDelay", &RewardVideoOffer::declineDelay)
        .Field("firstPollDelay", &RewardVideoOffer::firstPollDelay)
        .Field("pollDelayAfterSkip", &RewardVideoOffer::pollDelayAfterSkip)
        .Field("isShowDeclineLater", &RewardVideoOffer::isShowDeclineLater);
}
}  // namespace game
