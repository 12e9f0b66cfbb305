/*
 * Ties three HUD-related classes to the string names the component registry knows them by, and for
 * two of them ties field names to the members they set.
 */
#include "game/screens/HudComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "game/run/GuideManager.h"
#include "game/screens/GamePanel.h"
#include "game/screens/GameUI.h"

namespace game {

void RegisterHudComponents() {
    auto& registry = engine::ComponentRegistry::Instance();
    registry.Register<GuideManager>("GuideManager");
    // The inherited flag's member pointer has type bool BaseUI::*, so the cast turns it into a
    // GameUI member pointer like the rest of the chain.
    registry.Register<GameUI>("GameUI")
        .Field("isHideOthers", static_cast<bool GameUI::*>(&BaseUI::isHideOthers))
        .Field("perfectSpriteName", &GameUI::perfectSpriteName)
        .Field("awesomeSpriteName", &GameUI::awesomeSpriteName)
        .Field("getCoinItemOffset", &GameUI::getCoinItemOffset)
        .Field("keyTargetEuler", &GameUI::keyTargetEuler)
        .Field("keyTargetScale", &GameUI::keyTargetScale)
        .Field("keyAppearScale", &GameUI::keyAppearScale)
        .Field("keyTweenTime", &GameUI::keyTweenTime);
    registry.Register<GamePanel>("GamePanel")
        .Field("fadeColorFrom", &GamePanel::fadeColorFrom)
        .Field("fadeColorTo", &GamePanel::fadeColorTo);
}

}  // namespace game
