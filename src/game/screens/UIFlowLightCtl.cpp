/*
 * Moves a soft light band across a button in timed sweeps. Awake picks the material and builds the
 * band, Start takes the timing from UIManager, and Update turns elapsed time into an offset and a
 * strength, writes both to the material and lets DrawLight place the band from what the material
 * holds. Buttons of one share group read and write the same material, so the last write decides
 * what DrawLight shows.
 */
#include "game/screens/UIFlowLightCtl.h"

#include <algorithm>

#include "engine/tween/Tween.h"
#include "engine/ui/UIAtlas.h"
#include "engine/ui/UISprite.h"
#include "game/screens/UIManager.h"

namespace game {

using engine::Ease;
using engine::Tween;

void UIFlowLightCtl::Awake() {
    sp = GetComponent<engine::UISprite>();
    UIManager* ui = UIManager::InstanceOrNull();
    if (ShareGroup >= 0 && ui)
        picMat = ui->AcquireFlowLightMaterial(ShareGroup);
    else
        picMat = std::make_shared<engine::Material>();
    if (engine::UISprite* sprite = sp.Get()) {
        // The band is a child cut to the button's rectangle.
        sprite->clip = true;
        GameObject* band = world().NewGameObject("FlowLight", &transform());
        auto* l = band->AddComponent<engine::UISprite>();
        l->anchorMin = Vec2(0.5f, 0);
        l->anchorMax = Vec2(0.5f, 1);
        // The width is fixed here as 22% of the button's size: 200 gives a band of 44.
        l->size = Vec2(sprite->size.x * 0.22f, 0);
        l->color = Color(1, 1, 1, 0);
        l->depth = 100;
        light_ = l;
    }
    mIsPlaying = true;
    mUvAdd = 0;
    PassRect();
}

// With a manager present, its timing replaces whatever was set on this object. The atlas rectangle
// is passed again so that a sprite assigned after Awake counts too.
void UIFlowLightCtl::Start() {
    PassRect();
    if (const UIManager* ui = UIManager::InstanceOrNull()) {
        moveCurve = ui->buttonLightCurve;
        moveDuration = ui->buttonLightTime;
        moveDelay1 = ui->buttonLightMoveDelay1;
        moveDelay2 = ui->buttonLightMoveDelay2;
    }
}

void UIFlowLightCtl::OnDestroy() {
    // Gives back the use counted in Awake, so ShareGroup must keep its value in between.
    if (ShareGroup >= 0)
        if (UIManager* ui = UIManager::InstanceOrNull()) ui->ReleaseFlowLightMaterial(ShareGroup);
}

void UIFlowLightCtl::PassRect() {
    const engine::UISprite* sprite = sp.Get();
    const engine::UIAtlasSprite* s = sprite ? sprite->sprite() : nullptr;
    if (s) {
        widthRate = s->uv.width;
        heightRate = s->uv.height;
        xOffsetRate = s->uv.x;
        // Measures y from the opposite edge: y 0.25 with height 0.25 gives 1 - 0.25 - 0.25 = 0.5.
        yOffsetRate = 1 - s->uv.y - s->uv.height;
    }
    if (!picMat) return;
    picMat->SetFloat("_WidthRate", widthRate);
    picMat->SetFloat("_HeightRate", heightRate);
    picMat->SetFloat("_XOffset", xOffsetRate);
    picMat->SetFloat("_YOffset", yOffsetRate);
}

void UIFlowLightCtl::StartPhase() {
    moveTimer = 0;
    if (!isDoScale) return;
    pulse_.Kill(true);
    pulse_ = Tween::Scale(&transform(), PulseScale, PulseTime)
                 .SetOwner(this)
                 .SetEase(Ease::InOutSine)
                 .SetLoops(2, engine::LoopType::Yoyo);
}

void UIFlowLightCtl::Update() {
    if (mIsPlaying && moveDuration > 0) {
        moveTimer += Time::deltaTime();
        // Short and long rests alternate. With a duration of 2 and delays of 1 and 3, the next
        // sweep begins after 3 seconds, then after 5, then after 3 again.
        const float rest = moveDuration + (moveIndex == 0 ? moveDelay1 : moveDelay2);
        if (moveTimer >= rest) {
            moveIndex = 1 - moveIndex;
            StartPhase();
        }
        const float t = std::clamp(moveTimer / moveDuration, 0.0f, 1.0f);
        mUvAdd = startUV + (endUV - startUV) * moveCurve.Evaluate(t);
        // During the rest the strength is 0, which keeps the band invisible while the offset stays
        // at its end value.
        powerVal = moveTimer <= moveDuration ? curve.Evaluate(t) * mPower : 0;
        if (picMat) {
            picMat->SetFloat(OffsetProperty, mUvAdd);
            picMat->SetFloat(PowerProperty, powerVal);
        }
    }
    DrawLight();
}

void UIFlowLightCtl::DrawLight() {
    engine::UISprite* band = light_.Get();
    const engine::UISprite* sprite = sp.Get();
    if (!band || !sprite || !picMat) return;
    // Whatever the group's material holds is what every member shows.
    const float offset = picMat->GetFloat(OffsetProperty, startUV);
    const float power = enabled() ? picMat->GetFloat(PowerProperty, 0) : 0;
    const float span = endUV - startUV;
    const float along = span != 0 ? (offset - startUV) / span : 0;
    const float w = sprite->width();
    Vec3 p = band->transform().localPosition();
    // For a button 200 wide and a band of 44, x runs from -144 to 144, so the band starts and ends
    // beyond the edges.
    p.x = -w / 2 - band->width() + along * (w + 2 * band->width());
    band->transform().SetLocalPosition(p);
    band->color.a = std::clamp(power, 0.0f, 1.0f);
}

void UIFlowLightCtl::PlayFlow() {
    if (mIsPlaying) return;
    moveTimer = 0;
    moveIndex = 0;
    mIsPlaying = true;
}

void UIFlowLightCtl::StopFlow() {
    mIsPlaying = false;
    moveTimer = 0;
    moveIndex = 0;
    mUvAdd = startUV;
    powerVal = 0;
    // The material is cleared too, because DrawLight reads from it and not from the fields.
    if (picMat) {
        picMat->SetFloat(OffsetProperty, mUvAdd);
        picMat->SetFloat(PowerProperty, 0);
    }
    DrawLight();
}

}  // namespace game
