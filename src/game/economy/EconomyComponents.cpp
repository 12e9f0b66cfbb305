/*
 * Registers the two economy managers under string names and ties each listed designer field to its
 * member, so a renamed member needs its string kept in step with the data that uses it.
 */
#include "game/economy/EconomyComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "game/economy/CurrencyManager.h"
#include "game/economy/UpgradeManager.h"

namespace game {
void RegisterEconomyComponents() {
    auto& registry = engine::ComponentRegistry::Instance();
    registry.Register<CurrencyManager>("CurrencyManager")
        .Field("isAutoGetCoin", &CurrencyManager::isAutoGetCoin)
        .Field("getCoinCount", &CurrencyManager::getCoinCount)
        .Field("isAutoGetDiamond", &CurrencyManager::isAutoGetDiamond)
        .Field("getDiamondCount", &CurrencyManager::getDiamondCount)
        .Field("isAutoGetKey", &CurrencyManager::isAutoGetKey);
    // The track settings are public too but not bound: Init fills them from the table and the
    // saves.
    registry.Register<UpgradeManager>("UpgradeManager")
        .Field("isInit", &UpgradeManager::isInit)
        .Field("upgradeDiamondCount", &UpgradeManager::upgradeDiamondCount);
}
}  // namespace game
