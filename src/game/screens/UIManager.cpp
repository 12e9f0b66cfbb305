/*
 * Runs the stack of screens and decides which one comes next. Awake fills uiDic from the scene's
 * list and subscribes to four game messages; their handlers choose a kind and pass it to OpenUI,
 * directly or through OpenFirstScreen. OpenUI either clears the stack or freezes the screen in
 * front, and CloseUI pops the front screen and thaws the one below. The stack holds weak
 * references, so TopUI and PopTop step over screens that have been destroyed. The class also
 * counts the users of the light materials shared between buttons.
 */
#include "game/screens/UIManager.h"

#include <string>

#include "engine/bus/Messenger.h"
#include "game/course/SceneThemeController.h"
#include "game/foundation/ConstantVar.h"
#include "game/run/GameController.h"
#include "game/run/InputReceiver.h"
#include "game/run/LevelManager.h"
#include "game/screens/CommonUI.h"
#include "game/services/ABTest.h"
#include "game/services/Platform.h"

namespace game {

void UIManager::Awake() {
    MSingleton::Awake();
    // The position in uiArr is the UIType value, so entry 2 becomes successUI. The loop stops at
    // the shorter of the two containers, and empty entries are passed over by Register.
    for (size_t k = 0; k < uiArr.size() && k < uiDic.size(); ++k)
        Register(static_cast<UIType>(k), uiArr[k].Get());
    Messenger::AddListener(ConstantVar::Messenger_Restart, this, &UIManager::OnRestart);
    Messenger::AddListener(ConstantVar::Messenger_Complete, this, &UIManager::OnComplete);
    Messenger::AddListener(ConstantVar::Messenger_StartGame, this, &UIManager::OnStartGame);
    Messenger::AddListener(ConstantVar::Messenger_HideLoading, this, &UIManager::OnHideLoading);
}

void UIManager::Start() {
    // Runs after Awake has filled uiDic, so this screen takes the collectUI place from the one in
    // uiArr, which stays hidden.
    if (ABTest::IsCollectSkin() && collectSkinUI) Register(UIType::collectUI, collectSkinUI.Get());
}

void UIManager::OnDestroy() {
    Messenger::RemoveListener(ConstantVar::Messenger_Restart, this, &UIManager::OnRestart);
    Messenger::RemoveListener(ConstantVar::Messenger_Complete, this, &UIManager::OnComplete);
    Messenger::RemoveListener(ConstantVar::Messenger_StartGame, this, &UIManager::OnStartGame);
    Messenger::RemoveListener(ConstantVar::Messenger_HideLoading, this, &UIManager::OnHideLoading);
}

// Links a kind to the screen component on an object. An object without a BaseUI is logged and left
// as it was, neither hidden nor registered; a second call for the same kind replaces the first.
void UIManager::Register(UIType type, GameObject* go) {
    if (!go) return;
    BaseUI* ui = go->GetComponent<BaseUI>();
    if (!ui) {
        Debug::LogError("UIManager : \"" + go->name() + "\" holds no screen for " +
                        std::string(EnumNameOf(type)));
        return;
    }
    // A screen waits hidden until the stack opens it.
    go->SetActive(false);
    uiDic[static_cast<size_t>(type)] = ui;
}

// Gives null for a value outside the table, for a kind that was not registered and for a screen
// destroyed since.
BaseUI* UIManager::GetBaseUI(UIType type) const {
    const auto index = static_cast<size_t>(type);
    return index < uiDic.size() ? uiDic[index].Get() : nullptr;
}

BaseUI* UIManager::TopUI() const {
    for (auto it = currShowUI.rbegin(); it != currShowUI.rend(); ++it)
        if (BaseUI* ui = it->Get()) return ui;
    return nullptr;
}

BaseUI* UIManager::PopTop() {
    // A screen destroyed while open has left an empty entry: it is skipped.
    while (!currShowUI.empty()) {
        BaseUI* ui = currShowUI.back().Get();
        currShowUI.pop_back();
        if (ui) return ui;
    }
    return nullptr;
}

// Each call counts one user and must be matched by one ReleaseFlowLightMaterial with the same
// group, or the entry outlives its buttons.
std::shared_ptr<engine::Material> UIManager::AcquireFlowLightMaterial(int group) {
    FlowLightGroup& g = flowLightGroups_[group];
    if (!g.material) g.material = std::make_shared<engine::Material>();
    ++g.users;
    return g.material;
}

void UIManager::ReleaseFlowLightMaterial(int group) {
    auto it = flowLightGroups_.find(group);
    if (it == flowLightGroups_.end()) return;
    // Erasing drops just the manager's own reference; a button still holding the pointer keeps its
    // material alive. The next acquire for this group makes a new material with its own count.
    if (--it->second.users <= 0) flowLightGroups_.erase(it);
}

int UIManager::FlowLightUsers(int group) const {
    auto it = flowLightGroups_.find(group);
    return it == flowLightGroups_.end() ? 0 : it->second.users;
}

void UIManager::OpenUI(UIType type) {
    BaseUI* ui = GetBaseUI(type);
    if (!ui) {
        // Every kind not built yet ends here; the call changes nothing.
        Debug::LogWarning("UIManager : no screen registered for UIType." +
                          std::string(EnumNameOf(type)));
        return;
    }
    // A screen that is in front or frozen further down is not pushed a second time, which keeps
    // one stack entry per screen.
    if (ui->uiState != UIState::inactive) return;
    if (ui->isHideOthers) {
        while (BaseUI* open = PopTop()) open->OnInactive();
    } else if (BaseUI* top = TopUI()) {
        // Just the front screen needs freezing, as those below it were frozen when it was opened
        // over them.
        top->OnFreeze();
    }
    // The push comes before OnActive, so code run from there already finds this screen on top.
    currShowUI.emplace_back(ui);
    openedKinds.push_back(type);
    ui->OnActive();
}

// The screen leaves the stack before OnInactive runs, so a screen opened from that call is not
// popped in its place.
void UIManager::CloseUI() {
    BaseUI* closed = PopTop();
    if (!closed) return;
    closed->OnInactive();
    // Opening such a screen emptied the stack, so it has nothing beneath it to thaw.
    if (closed->isHideOthers) return;
    BaseUI* top = TopUI();
    if (top && top->uiState == UIState::freeze) top->OnUnFreeze();
}

bool UIManager::ShowRate() {
    const GameController* game = GameController::InstanceOrNull();
    const LevelManager* levels = LevelManager::InstanceOrNull();
    const SceneThemeController* themes = SceneThemeController::InstanceOrNull();
    if (game && game->isDeadShowRate) return false;
    const int times = levels ? levels->GetCompleteTimes() : 0;
    // The count must match exactly: 3 passes, while 4 waits until 10. Without a LevelManager the
    // count is 0 and the dialog stays closed.
    if (times != 3 && times != 10 && times != 20) return false;
    if (Platform::IsSubmitRate()) return false;
    if (themes && themes->isBonusCollect) return false;
    if (levels && levels->isOpenCollectByFail) return false;
    OpenUI(UIType::RateUI);
    return true;
}

void UIManager::GameStart() {
    // Endless is tested before bonus and wins if both are set. Without a LevelManager the ordinary
    // HUD opens.
    const LevelManager* levels = LevelManager::InstanceOrNull();
    if (levels && levels->isEndless)
        OpenUI(UIType::EndlessGameUI);
    else if (levels && levels->isBonusLevel)
        OpenUI(UIType::BonusGameUI);
    else
        OpenUI(UIType::gameUI);
}

void UIManager::ShowGestureHint() {
    if (CommonUI* common = commonUI.Get()) common->ShowGesture();
}

void UIManager::OpenFirstScreen(UIType type) {
    OpenUI(type);
    if (GetBaseUI(type)) return;
    // The screen of that kind is not there: what is open (the loading screen, a pause
    // dialog before a restart) would otherwise hide the race for good.
    while (BaseUI* open = PopTop()) open->OnInactive();
}

void UIManager::OnStartGame() {
    OpenUI(UIType::LoadingUI);
}

void UIManager::OnHideLoading() {
    const LevelManager* levels = LevelManager::InstanceOrNull();
    // The cases are tried in order: guide level, bonus level, daily mission, main menu. The guide
    // level skips the menu and goes straight to the run's HUD with the gesture hint.
    if (levels && levels->isGuideLevel()) {
        OpenFirstScreen(UIType::gameUI);
        ShowGestureHint();
    } else if (levels && levels->isBonusLevel) {
        OpenFirstScreen(UIType::BonusMainUI);
    } else if (ABTest::IsShowDailyMission()) {
        // The mission screen comes first and leads on to the main menu when it closes.
        OpenUI(UIType::MissionUI);
        if (BaseUI* mission = GetBaseUI(UIType::MissionUI)) {
            // Clearing first leaves a single follow-up, so callbacks added for an earlier opening
            // do not run as well.
            mission->onClose.clear();
            // The callback is stored in the mission screen and may be called after this manager is
            // gone, hence the weak reference.
            mission->onClose.push_back([self = WeakRef<UIManager>(this)] {
                if (UIManager* ui = self.Get()) ui->OpenUI(UIType::mainUI);
            });
        } else {
            // Without a mission screen nothing would ever lead on: the menu comes now.
            OpenFirstScreen(UIType::mainUI);
        }
    } else {
        OpenFirstScreen(UIType::mainUI);
    }
    // A repeated message restarts the delay instead of queuing a second opening.
    CancelInvoke(this, &UIManager::OpenInputReceiver);
    Invoke(this, &UIManager::OpenInputReceiver, OpenInputDelay);
}

void UIManager::OpenInputReceiver() {
    if (GameObject* go = InputReceiver.Get()) go->SetActive(true);
    // The member InputReceiver hides the class of the same name, so the type is written with its
    // namespace. The singleton serves as fallback when the component was not linked in the scene.
    game::InputReceiver* input = inputRecei.Get();
    if (!input) input = game::InputReceiver::InstanceOrNull();
    if (input) input->Open();
}

void UIManager::OnRestart() {
    LevelManager* levels = LevelManager::InstanceOrNull();
    if (levels && levels->isGuideLevel()) {
        OpenFirstScreen(UIType::gameUI);
        // Without a LevelManager this branch is taken as well, so the last one can rely on a bonus
        // level being played.
        ShowGestureHint();
    } else if (!levels || !levels->isBonusLevel) {
        OpenFirstScreen(UIType::mainUI);
    } else {
        if (SceneThemeController* themes = SceneThemeController::Instance())
            themes->LoadBonusLevel();
        OpenFirstScreen(UIType::BonusMainUI);
    }
}

void UIManager::OnComplete() {
    CancelInvoke(this, &UIManager::CompleteMethod);
    Invoke(this, &UIManager::CompleteMethod, CompleteDelay);
}

void UIManager::CompleteMethod() {
    const GameController* game = GameController::InstanceOrNull();
    // A mission finished in this level is shown before the result; the daily missions
    // report it here once they exist.
    const bool missionCompleted = false;
    // As missionCompleted is constantly false, isMissionAutoFinish alone decides here.
    if (missionCompleted || (game && game->isMissionAutoFinish)) {
        OpenUI(UIType::MissionUI);
        // Without a mission screen nothing would close it and show the result: it comes now.
        if (BaseUI* mission = GetBaseUI(UIType::MissionUI)) {
            mission->onClose.push_back([self = WeakRef<UIManager>(this)] {
                if (UIManager* ui = self.Get()) ui->ResultStep();
            });
            // Leaving here keeps the result from opening at once; it follows from the callback
            // when the mission screen closes.
            return;
        }
    }
    ResultStep();
}

// A bonus level has its own result screen and takes precedence over the lucky box, which in turn
// replaces the plain success screen.
void UIManager::ResultStep() {
    const LevelManager* levels = LevelManager::InstanceOrNull();
    if (levels && levels->isBonusLevel)
        OpenUI(UIType::BonusSuccessUI);
    else if (levels && levels->IsLuckyBoxAfterLevel(-1))
        OpenUI(UIType::luckyBoxUI);
    else
        OpenUI(UIType::successUI);
}

}  // namespace game
