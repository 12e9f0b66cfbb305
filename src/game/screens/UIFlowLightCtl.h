#pragma once
#include <memory>

#include "engine/render/Material.h"
#include "engine/tween/TweenHandle.h"
#include "game/foundation/EngineTypes.h"
#include "game/screens/FloatCurve.h"

namespace engine {
class UISprite;
}

namespace game {

// A light that sweeps across a button now and then, with an optional pulse of the
// button at each sweep. The sweep's place and strength are shader parameters of the
// button's light material ("_FlowLightOffset", "_FlowLightPower"; the sprite's place in
// its atlas as "_WidthRate", "_HeightRate", "_XOffset", "_YOffset"); buttons of one share
// group use one material, so they all sweep with the values written last. The light is
// drawn as a soft band clipped to the button, from the material's values.
class UIFlowLightCtl : public Component {
public:
    int ShareGroup = -1;  // below 0: a material of its own
    std::shared_ptr<engine::Material> picMat;
    WeakRef<engine::UISprite> sp;
    float widthRate = 1, heightRate = 1, xOffsetRate = 0, yOffsetRate = 0;
    float mPower = 0.5f;
    float startUV = -0.3f;
    float endUV = 0.47f;
    FloatCurve curve = FloatCurve{{{0, 0}, {0.5f, 1}, {1, 0}}};  // strength over a sweep
    FloatCurve moveCurve = FloatCurve::Linear();
    float moveDuration = 2;
    float moveDelay1 = 1, moveDelay2 = 3;
    float moveTimer = 0;
    int moveIndex = 0;
    bool isDoScale = false;
    bool mIsPlaying = false;
    float mUvAdd = 0;
    float powerVal = 0;

    static constexpr const char* OffsetProperty = "_FlowLightOffset";
    static constexpr const char* PowerProperty = "_FlowLightPower";
    static constexpr float PulseScale = 1.1f;
    static constexpr float PulseTime = 0.15f;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void PlayFlow();
    void StopFlow();

private:
    void PassRect();
    void StartPhase();
    void DrawLight();

    WeakRef<engine::UISprite> light_;
    engine::TweenHandle pulse_;
};

}  // namespace game
