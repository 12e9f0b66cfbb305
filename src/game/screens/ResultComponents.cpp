/*
 * Binds text names to component classes and text keys to their members, so that the registry can
 * reach the fields by name. The screens go through RegisterScreen, which adds the shared
 * isHideOthers field and hands back the builder for the class's own fields, while UpgradeItem goes
 * to the registry directly. Nothing here creates a component; the one public call only fills the
 * registry, so it has to run before these names are looked up.
 */
#include "game/screens/ResultComponents.h"

#include <nlohmann/json.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/JsonMath.h"
#include "game/foundation/EnumJson.h"
#include "game/screens/FailUI.h"
#include "game/screens/FitMainUI.h"
#include "game/screens/LuckBoxUI.h"
#include "game/screens/MainUI.h"
#include "game/screens/SuccessUI.h"
#include "game/screens/UpgradeItem.h"

namespace game {

// This has to come ahead of the code that could use it for UpgradeItem::type, since C++ does not
// allow a template to be specialized after its first implicit instantiation for the same type.
template <>
struct EnumNames<UpgradeItemType> {
    using V = UpgradeItemType;
    // Renaming an enumerator leaves the text in its pair unchanged, and a new enumerator has no
    // name until it gets an entry here. The views point at string literals, which live as long as
    // the program.
    static constexpr std::pair<std::string_view, V> entries[] = {
        {"Coin", V::Coin}, {"FlipBoost", V::FlipBoost}, {"PlayerSpeed", V::PlayerSpeed}};
};

namespace {
// Starts the registration of a screen class and returns the builder, so the caller can chain more
// Field calls. The unnamed namespace gives the template internal linkage, so the helper of the
// same name in ScreenComponents.cpp does not clash with it.
template <class T>
engine::ComponentTypeBuilder<T> RegisterScreen(const char* name) {
    // &BaseUI::isHideOthers has the type bool BaseUI::*. The cast turns it into bool T::*, so
    // Field receives a pointer to a member of the class being registered.
    return engine::ComponentRegistry::Instance().Register<T>(name).Field(
        "isHideOthers", static_cast<bool T::*>(&BaseUI::isHideOthers));
}
}  // namespace

void RegisterResultComponents() {
    auto& registry = engine::ComponentRegistry::Instance();
    // coinCount and adCoinCount are registered too, but SuccessUI::OnActive recomputes both each
    // time the screen opens, so a value set through these fields lasts only until then.
    RegisterScreen<SuccessUI>("SuccessUI")
        .Field("adBtn", &SuccessUI::adBtn)
        .Field("adLoadBtn", &SuccessUI::adLoadBtn)
        .Field("getBtn", &SuccessUI::getBtn)
        .Field("firstItem", &SuccessUI::firstItem)
        .Field("notFirstItem", &SuccessUI::notFirstItem)
        .Field("firstTip", &SuccessUI::firstTip)
        .Field("notFirstTip", &SuccessUI::notFirstTip)
        .Field("rankLabel", &SuccessUI::rankLabel)
        .Field("rankLabel1", &SuccessUI::rankLabel1)
        .Field("getDiamondItem", &SuccessUI::getDiamondItem)
        .Field("diamond", &SuccessUI::diamond)
        .Field("diamondCountLabel", &SuccessUI::diamondCountLabel)
        .Field("adCoinLabel", &SuccessUI::adCoinLabel)
        .Field("coinEffect", &SuccessUI::coinEffect)
        .Field("coinCount", &SuccessUI::coinCount)
        .Field("adCoinCount", &SuccessUI::adCoinCount);
    // The keys are plain strings that the compiler does not compare with the members. "tittleItem"
    // follows the member's spelling; changing the text changes the key, while renaming the member
    // alone does not.
    RegisterScreen<FailUI>("FailUI")
        .Field("tittleItem", &FailUI::tittleItem)
        .Field("collectBtn", &FailUI::collectBtn)
        .Field("reviveBtn", &FailUI::reviveBtn)
        .Field("getCoinItem", &FailUI::getCoinItem)
        .Field("coinLabel", &FailUI::coinLabel)
        .Field("coinItem", &FailUI::coinItem)
        .Field("sliderItem", &FailUI::sliderItem)
        .Field("uiSlider", &FailUI::uiSlider)
        .Field("percentLabel", &FailUI::percentLabel)
        .Field("adLoadItem", &FailUI::adLoadItem)
        .Field("currLevel", &FailUI::currLevel)
        .Field("nextLevel", &FailUI::nextLevel)
        .Field("desc", &FailUI::desc)
        .Field("maskCollider", &FailUI::maskCollider);
    RegisterScreen<LuckBoxUI>("LuckBoxUI")
        .Field("boxAnimator", &LuckBoxUI::boxAnimator)
        .Field("getCoinTip", &LuckBoxUI::getCoinTip)
        .Field("getCoinUILabel", &LuckBoxUI::getCoinUILabel)
        .Field("helmetSprite", &LuckBoxUI::helmetSprite)
        .Field("adBtn", &LuckBoxUI::adBtn)
        .Field("adLoadItem", &LuckBoxUI::adLoadItem)
        .Field("noThanksBtn", &LuckBoxUI::noThanksBtn)
        .Field("openBtn", &LuckBoxUI::openBtn)
        .Field("getBtn", &LuckBoxUI::getBtn)
        .Field("rewardEffect", &LuckBoxUI::rewardEffect)
        .Field("tittle", &LuckBoxUI::tittle);
    // fitMainUI is a field of the menu; the FitMainUI component type gets its own registration in
    // RegisterScreenComponents.
    RegisterScreen<MainUI>("MainUI")
        .Field("upgradeCoin", &MainUI::upgradeCoin)
        .Field("upgradeFlipBoost", &MainUI::upgradeFlipBoost)
        .Field("upgradeSpeed", &MainUI::upgradeSpeed)
        .Field("guideUpgradeSpeed", &MainUI::guideUpgradeSpeed)
        .Field("soundSprite", &MainUI::soundSprite)
        .Field("levelLabel", &MainUI::levelLabel)
        .Field("levelProgress", &MainUI::levelProgress)
        .Field("upgradeGuideItem", &MainUI::upgradeGuideItem)
        .Field("guideMask", &MainUI::guideMask)
        .Field("guideMaskSprite", &MainUI::guideMaskSprite)
        .Field("soundBtn", &MainUI::soundBtn)
        .Field("shopBtn", &MainUI::shopBtn)
        .Field("levelItem", &MainUI::levelItem)
        .Field("testItem", &MainUI::testItem)
        .Field("testItem_value", &MainUI::testItem_value)
        .Field("endlessBtn", &MainUI::endlessBtn)
        .Field("endlessBtnDisable", &MainUI::endlessBtnDisable)
        .Field("endlessBtnEnable", &MainUI::endlessBtnEnable)
        .Field("endlessLabel", &MainUI::endlessLabel)
        .Field("dailyMissionBtn", &MainUI::dailyMissionBtn)
        .Field("dailyMissionTip", &MainUI::dailyMissionTip)
        .Field("dailyMissionLabel", &MainUI::dailyMissionLabel)
        .Field("mapBtn", &MainUI::mapBtn)
        .Field("mapBtnLabel", &MainUI::mapBtnLabel)
        .Field("tip", &MainUI::tip)
        .Field("shopUnlockProgress", &MainUI::shopUnlockProgress)
        .Field("collectSceneItem", &MainUI::collectSceneItem)
        .Field("fitMainUI", &MainUI::fitMainUI)
        .Field("upgradeBtnAC", &MainUI::upgradeBtnAC)
        .Field("upgradeEffect", &MainUI::upgradeEffect);
    // Registered directly, so this chain adds no isHideOthers field. displayItemPoxXFrom and
    // displayItemPosXTo differ in spelling (Pox, Pos), in the keys as well as in the members.
    registry.Register<UpgradeItem>("UpgradeItem")
        .Field("showItem", &UpgradeItem::showItem)
        .Field("hideItem", &UpgradeItem::hideItem)
        .Field("displayItem", &UpgradeItem::displayItem)
        .Field("remindItem", &UpgradeItem::remindItem)
        .Field("costItem", &UpgradeItem::costItem)
        .Field("costCoinItem", &UpgradeItem::costCoinItem)
        .Field("costDiamondItem", &UpgradeItem::costDiamondItem)
        .Field("adItems", &UpgradeItem::adItems)
        .Field("freeItem", &UpgradeItem::freeItem)
        .Field("percentLabel", &UpgradeItem::percentLabel)
        .Field("levelLabel", &UpgradeItem::levelLabel)
        .Field("type", &UpgradeItem::type)
        .Field("posXFrom", &UpgradeItem::posXFrom)
        .Field("posXTo", &UpgradeItem::posXTo)
        .Field("displayItemPoxXFrom", &UpgradeItem::displayItemPoxXFrom)
        .Field("displayItemPosXTo", &UpgradeItem::displayItemPosXTo)
        .Field("btnSprite", &UpgradeItem::btnSprite)
        .Field("normalBtnSpriteName", &UpgradeItem::normalBtnSpriteName)
        .Field("grayBtnSpriteName", &UpgradeItem::grayBtnSpriteName)
        .Field("coinIcon", &UpgradeItem::coinIcon)
        .Field("normalCoinSpriteName", &UpgradeItem::normalCoinSpriteName)
        .Field("grayCoinSpriteName", &UpgradeItem::grayCoinSpriteName)
        .Field("arrow", &UpgradeItem::arrow)
        .Field("arrowShadow", &UpgradeItem::arrowShadow)
        .Field("upgradeLabel", &UpgradeItem::upgradeLabel)
        .Field("coinLabel", &UpgradeItem::coinLabel)
        .Field("normalLabelColor", &UpgradeItem::normalLabelColor)
        .Field("grayLabelColor", &UpgradeItem::grayLabelColor)
        .Field("normalShadowColor", &UpgradeItem::normalShadowColor)
        .Field("grayShadowColor", &UpgradeItem::grayShadowColor)
        .Field("btnTweenAC", &UpgradeItem::btnTweenAC);
}

}  // namespace game
