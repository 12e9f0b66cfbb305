#pragma once
#include <string>

#include "engine/tween/Ease.h"
#include "engine/tween/TweenHandle.h"
#include "game/economy/UpgradeManager.h"
#include "game/foundation/EngineTypes.h"
#include "game/screens/FloatCurve.h"

namespace engine {
class UISprite;
class UILabel;
}  // namespace engine

namespace game {

// One upgrade button of the main menu: a tab at the screen edge that slides out into a
// panel with the percentage, the level and the price. It works out how the next step
// can be paid (free, coins, diamonds, a video, or not at all) and shows it: the cost
// icon, grey or not, pulsing or not.
class UpgradeItem : public Component {
public:
    enum class UpgradeItemState {
        Free = 0,
        Coin = 1,
        Diamond = 2,
        Ad = 3,
        Disable = 4,
        DisableAD = 5
    };
    enum class UpgradeItemDisplayState { Hide = 0, Show = 1 };

    static constexpr const char* LevelStr = "Level {0}";

    WeakRef<GameObject> showItem, hideItem, displayItem, remindItem;
    WeakRef<GameObject> costItem, costCoinItem, costDiamondItem, adItems, freeItem;
    UpgradeItemState currState = UpgradeItemState::Free;
    WeakRef<GameObject> percentLabel, levelLabel;
    UpgradeItemType type = UpgradeItemType::Coin;
    float posXFrom = 105;
    float posXTo = 75;
    float displayItemPoxXFrom = 0;
    float displayItemPosXTo = 0;
    UpgradeItemDisplayState upgradeItemDisplayState = UpgradeItemDisplayState::Hide;
    WeakRef<GameObject> btnSprite;  // the button face
    std::string normalBtnSpriteName, grayBtnSpriteName;
    WeakRef<GameObject> coinIcon;
    std::string normalCoinSpriteName, grayCoinSpriteName;
    WeakRef<GameObject> arrow, arrowShadow, upgradeLabel, coinLabel;
    Color normalLabelColor{1, 1, 1, 1}, grayLabelColor{0.8f, 0.8f, 0.8f, 1};
    Color normalShadowColor{0.1f, 0.3f, 0.1f, 1}, grayShadowColor{0.3f, 0.3f, 0.3f, 1};
    engine::TweenHandle btnTweenScale;
    FloatCurve btnTweenAC = FloatCurve::Linear();

    bool StopOption() const { return stopOption; }

    void UpdateItemState(float price, const std::string& percent, float step);
    void UpdateItem();
    void ShowBtn(UpgradeItemDisplayState state);
    void ClickShowBtn();
    void ClickHideBtn();
    void Hide();
    void DoHide(float duration);
    void DoShow(float duration);
    void DoLocalMoveX(Transform* transform, float startPosX, float endPosX, float dura, float delay,
                      std::function<void()> callBack, engine::Ease ease);
    void UpdateAdBtn();
    void ShowAd();
    void SetGray(bool isGray);

    void OnDestroy() override;

private:
    bool stopOption = false;
    bool IsPayable() const {
        return currState != UpgradeItemState::Disable && currState != UpgradeItemState::DisableAD;
    }
};

}  // namespace game
