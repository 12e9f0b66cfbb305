#pragma once
#include <array>
#include <map>
#include <memory>
#include <vector>

#include "engine/render/Material.h"
#include "game/foundation/MSingleton.h"
#include "game/screens/BaseUI.h"
#include "game/screens/FloatCurve.h"
#include "game/screens/UIType.h"

namespace game {

class CommonUI;
class InputReceiver;

// The screen stack. Every screen registers here by kind; the open ones sit on a stack
// with the one in front on top. Screens ask it to open a kind or to close the top one,
// never show or hide each other. It also picks the first screen after loading, after a
// restart, after a finished level and when a run starts.
class UIManager : public MSingleton<UIManager> {
public:
    // The screens of the scene: entry k is the screen of UIType k (entries may be empty).
    std::vector<WeakRef<GameObject>> uiArr;
    // The skin-collection screen, used for collectUI under the skin-collection switch.
    WeakRef<GameObject> collectSkinUI;
    WeakRef<CommonUI> commonUI;
    // Pooled UI items are parked under this object.
    WeakRef<GameObject> despawnPoolRoot;
    // The race input surface's object and component.
    WeakRef<GameObject> InputReceiver;
    WeakRef<game::InputReceiver> inputRecei;
    // Shared settings of the flowing light on buttons.
    FloatCurve buttonLightCurve = FloatCurve::Linear();
    float buttonLightTime = 2;
    float buttonLightMoveDelay1 = 1;
    float buttonLightMoveDelay2 = 3;

    // The first screen waits for the stack until the world is in; the race input opens
    // this long after it.
    static constexpr float OpenInputDelay = 0.1f;
    // A finished level shows its result screen this long after the finish.
    static constexpr float CompleteDelay = 3.0f;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void OpenUI(UIType type);
    void CloseUI();
    BaseUI* GetBaseUI(UIType type) const;
    // Opens the rating dialog at 3, 10 and 20 finished levels unless the rating is done.
    bool ShowRate();
    // The first press of a run: the in-run HUD of the mode being played.
    void GameStart();

    // The registered screen of each kind (empty where none is).
    std::array<WeakRef<BaseUI>, kUITypeCount> uiDic{};
    // The open screens, bottom first (the last is in front).
    std::vector<WeakRef<BaseUI>> currShowUI;
    // Every kind opened so far, in order (the run report lists them).
    std::vector<UIType> openedKinds;
    BaseUI* TopUI() const;

    // The light material a share group of flowing-light buttons draws with: made for the
    // first member, kept while any member lives.
    std::shared_ptr<engine::Material> AcquireFlowLightMaterial(int group);
    void ReleaseFlowLightMaterial(int group);
    int FlowLightUsers(int group) const;

    // Message handlers.
    void OnStartGame();
    void OnHideLoading();
    void OnRestart();
    void OnComplete();
    void CompleteMethod();
    void OpenInputReceiver();

private:
    void Register(UIType type, GameObject* go);
    void ResultStep();
    // Opens the first screen after loading or a restart; when that kind has no screen,
    // closes what is open instead, so the race shows.
    void OpenFirstScreen(UIType type);

    struct FlowLightGroup {
        std::shared_ptr<engine::Material> material;
        int users = 0;
    };
    // ShareGroudMat and ReferenceCount of the flowing lights, kept by the scene's stack.
    std::map<int, FlowLightGroup> flowLightGroups_;
    void ShowGestureHint();
    // Pops the top screen without looking at what lies beneath.
    BaseUI* PopTop();
};

}  // namespace game
