/*
 * Makes the UI components around the screen stack known to the component registry by text name,
 * most with a chain of text keys tied to member pointers. The dialogs and the loading screen start
 * through RegisterScreen; the others call the registry themselves. Two plain structs nested in
 * CommonUI are not components, so they get from_json functions, which let nlohmann::json fill them
 * from an object key by key. The public entry point only describes types, so it belongs before any
 * lookup of these names.
 */
#include "game/screens/ScreenComponents.h"

#include <nlohmann/json.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/JsonMath.h"
#include "engine/ui/UITexture.h"
#include "game/foundation/EnumJson.h"
#include "game/run/InputReceiver.h"
#include "game/screens/ArrowAnimation.h"
#include "game/screens/ButtonSound.h"
#include "game/screens/CommonUI.h"
#include "game/screens/DiamondAnima.h"
#include "game/screens/DiamondAnimaPool.h"
#include "game/screens/FakeLoadingUI.h"
#include "game/screens/FitBgScale.h"
#include "game/screens/FitBgWidget.h"
#include "game/screens/FitDouble.h"
#include "game/screens/FitLogo.h"
#include "game/screens/FitMainUI.h"
#include "game/screens/FitScaleWidget.h"
#include "game/screens/PauseUI.h"
#include "game/screens/QuitUI.h"
#include "game/screens/RateUI.h"
#include "game/screens/UIFlowLightCtl.h"
#include "game/screens/UIManager.h"
#include "game/screens/UIWidgetFit.h"

namespace game {

namespace {
// Every screen has the stack's own switch.
template <class T>
engine::ComponentTypeBuilder<T> RegisterScreen(const char* name) {
    // The cast from bool BaseUI::* to bool T::* compiles only where T is BaseUI or derives from
    // it, so a class outside the screen hierarchy cannot be registered through this helper.
    return engine::ComponentRegistry::Instance().Register<T>(name).Field(
        "isHideOthers", static_cast<bool T::*>(&BaseUI::isHideOthers));
}
}  // namespace

// nlohmann::json finds this by argument-dependent lookup in the namespace around CommonUI, so it
// has to stay in game itself: inside the unnamed namespace above, that lookup would miss it. Each
// value call passes the current member as the default, so a missing key changes nothing:
// {"holdTime": 0.5} sets holdTime and leaves bgMoveDura as it was.
void from_json(const nlohmann::json& j, CommonUI::AnimaData& d) {
    d.bgMoveDura = j.value("bgMoveDura", d.bgMoveDura);
    d.holdTime = j.value("holdTime", d.holdTime);
}

// A missing key keeps the member here as well, but a value that cannot be converted to the
// member's type makes the call throw, and so does a j that is not an object. The members are
// assigned one after another, so those before the failing key keep their new values.
void from_json(const nlohmann::json& j, CommonUI::AnimaData2& d) {
    d.bgMoveDelay = j.value("bgMoveDelay", d.bgMoveDelay);
    d.bgMoveDura = j.value("bgMoveDura", d.bgMoveDura);
    d.bg2MoveDelay = j.value("bg2MoveDelay", d.bg2MoveDelay);
    d.snowTime = j.value("snowTime", d.snowTime);
    d.waitTimeAfterUnfreezeEffect =
        j.value("waitTimeAfterUnfreezeEffect", d.waitTimeAfterUnfreezeEffect);
    d.unfreezeTime = j.value("unfreezeTime", d.unfreezeTime);
    d.unfreezeEffectTime = j.value("unfreezeEffectTime", d.unfreezeEffectTime);
}

void RegisterScreenComponents() {
    auto& registry = engine::ComponentRegistry::Instance();
    // InputReceiver and inputRecei are two distinct keys for two distinct members, so data for one
    // does not reach the other.
    registry.Register<UIManager>("UIManager")
        .Field("uiArr", &UIManager::uiArr)
        .Field("collectSkinUI", &UIManager::collectSkinUI)
        .Field("commonUI", &UIManager::commonUI)
        .Field("despawnPoolRoot", &UIManager::despawnPoolRoot)
        .Field("InputReceiver", &UIManager::InputReceiver)
        .Field("inputRecei", &UIManager::inputRecei)
        .Field("buttonLightCurve", &UIManager::buttonLightCurve)
        .Field("buttonLightTime", &UIManager::buttonLightTime)
        .Field("buttonLightMoveDelay1", &UIManager::buttonLightMoveDelay1)
        .Field("buttonLightMoveDelay2", &UIManager::buttonLightMoveDelay2);
    // animaData and animaData2 are nested objects rather than single values; the from_json
    // functions above define their keys and are declared ahead of this chain, so they are visible
    // where it is compiled.
    registry.Register<CommonUI>("CommonUI")
        .Field("coinGmo", &CommonUI::coinGmo)
        .Field("diamondGmo", &CommonUI::diamondGmo)
        .Field("coinCount", &CommonUI::coinCount)
        .Field("diamondCount", &CommonUI::diamondCount)
        .Field("diamondItem", &CommonUI::diamondItem)
        .Field("gestureGmo", &CommonUI::gestureGmo)
        .Field("gesture", &CommonUI::gesture)
        .Field("fadeMask", &CommonUI::fadeMask)
        .Field("bannerBg", &CommonUI::bannerBg)
        .Field("coinAnima", &CommonUI::coinAnima)
        .Field("diamondAnima", &CommonUI::diamondAnima)
        .Field("diamondAnimaPool", &CommonUI::diamondAnimaPool)
        .Field("gestureRangeX", &CommonUI::gestureRangeX)
        .Field("isNewTrans2", &CommonUI::isNewTrans2)
        .Field("isNewTrans", &CommonUI::isNewTrans)
        .Field("animaData", &CommonUI::animaData)
        .Field("animaData2", &CommonUI::animaData2)
        .Field("transMoveTo1", &CommonUI::transMoveTo1)
        .Field("transMoveTo2", &CommonUI::transMoveTo2)
        .Field("transMask", &CommonUI::transMask)
        .Field("transBg01", &CommonUI::transBg01)
        .Field("transBg02", &CommonUI::transBg02)
        .Field("snowEffect01", &CommonUI::snowEffect01)
        .Field("unfreezeEffect", &CommonUI::unfreezeEffect)
        .Field("newTransItem", &CommonUI::newTransItem)
        .Field("transBg", &CommonUI::transBg)
        .Field("transEffect", &CommonUI::transEffect)
        .Field("transGroup1", &CommonUI::transGroup1)
        .Field("transGroup2", &CommonUI::transGroup2)
        .Field("transItem1", &CommonUI::transItem1)
        .Field("transGroupParent", &CommonUI::transGroupParent);
    registry.Register<DiamondAnima>("DiamondAnima")
        .Field("flipDiamond", &DiamondAnima::flipDiamond)
        .Field("idleDiamond", &DiamondAnima::idleDiamond)
        .Field("flipDiamondCount", &DiamondAnima::flipDiamondCount)
        .Field("flySpeedCurve", &DiamondAnima::flySpeedCurve)
        .Field("flyScaleCurve", &DiamondAnima::flyScaleCurve);
    // Uses the same five keys as DiamondAnima, but the pointers belong to this class, so the two
    // are set independently and a field added to both needs a line in both chains.
    registry.Register<DiamondAnimaPool>("DiamondAnimaPool")
        .Field("flipDiamond", &DiamondAnimaPool::flipDiamond)
        .Field("idleDiamond", &DiamondAnimaPool::idleDiamond)
        .Field("flipDiamondCount", &DiamondAnimaPool::flipDiamondCount)
        .Field("flySpeedCurve", &DiamondAnimaPool::flySpeedCurve)
        .Field("flyScaleCurve", &DiamondAnimaPool::flyScaleCurve);
    RegisterScreen<FakeLoadingUI>("FakeLoadingUI")
        .Field("loadingSlider", &FakeLoadingUI::loadingSlider)
        .Field("thumb", &FakeLoadingUI::thumb)
        .Field("moveSpeed", &FakeLoadingUI::moveSpeed);
    RegisterScreen<PauseUI>("PauseUI")
        .Field("tittle", &PauseUI::tittle)
        .Field("continueBtn", &PauseUI::continueBtn)
        .Field("resumeBtn", &PauseUI::resumeBtn)
        .Field("continueBtnRoot", &PauseUI::continueBtnRoot)
        .Field("resumeBtnRoot", &PauseUI::resumeBtnRoot)
        .Field("mask", &PauseUI::mask);
    RegisterScreen<QuitUI>("QuitUI")
        .Field("tittle", &QuitUI::tittle)
        .Field("exitBtn", &QuitUI::exitBtn)
        .Field("resumeBtn", &QuitUI::resumeBtn);
    // windows and window differ by one letter: the first is a single object, the second a list
    // whose order matters, since the class tells its panels apart by index. The RateUI constructor
    // sets isHideOthers to false, so the shared field starts from that value here.
    RegisterScreen<RateUI>("RateUI")
        .Field("windows", &RateUI::windows)
        .Field("window", &RateUI::window)
        .Field("likeBtn", &RateUI::likeBtn)
        .Field("submitBtn", &RateUI::submitBtn)
        .Field("closeBtn", &RateUI::closeBtn);
    // There are no fields to describe, but the call is still needed for the registry to know the
    // class by name.
    registry.Register<ButtonSound>("ButtonSound");
    registry.Register<UIFlowLightCtl>("UIFlowLightCtl")
        .Field("ShareGroup", &UIFlowLightCtl::ShareGroup)
        .Field("mPower", &UIFlowLightCtl::mPower)
        .Field("startUV", &UIFlowLightCtl::startUV)
        .Field("endUV", &UIFlowLightCtl::endUV)
        .Field("curve", &UIFlowLightCtl::curve)
        .Field("isDoScale", &UIFlowLightCtl::isDoScale);
    registry.Register<ArrowAnimation>("ArrowAnimation")
        .Field("mat", &ArrowAnimation::mat)
        .Field("changeTime", &ArrowAnimation::changeTime)
        .Field("arr", &ArrowAnimation::arr);
    registry.Register<UIWidgetFit>("UIWidgetFit")
        .Field("uiWidget", &UIWidgetFit::uiWidget)
        .Field("width", &UIWidgetFit::width)
        .Field("height", &UIWidgetFit::height);
    // The key here is "widget", while UIWidgetFit, FitLogo and FitBgWidget call theirs "uiWidget".
    registry.Register<FitScaleWidget>("FitScaleWidget")
        .Field("widget", &FitScaleWidget::widget)
        .Field("type", &FitScaleWidget::type);
    registry.Register<FitMainUI>("FitMainUI").Field("itemData", &FitMainUI::itemData);
    registry.Register<FitLogo>("FitLogo").Field("uiWidget", &FitLogo::uiWidget);
    registry.Register<FitDouble>("FitDouble")
        .Field("leftItem", &FitDouble::leftItem)
        .Field("rightItem", &FitDouble::rightItem);
    registry.Register<FitBgScale>("FitBgScale").Field("dir", &FitBgScale::dir);
    registry.Register<FitBgWidget>("FitBgWidget").Field("uiWidget", &FitBgWidget::uiWidget);
}

}  // namespace game
