/*
 * Runs a snowman through hit, burst and reset. BeHit closes the trigger, plays the clip and
 * schedules HideItem; Init undoes all of that, but it does not activate the object, which is left
 * to whoever reuses it.
 */
#include "game/course/SnowMan.h"

#include "game/foundation/ConstantVar.h"
#include "game/foundation/Pool.h"
#include "game/services/SoundsManager.h"

namespace game {

void SnowMan::Init() {
    if (!isRecorded) {
        isRecorded = true;
        if (Transform* body = transform().childCount() > 0 ? transform().GetChild(0) : nullptr) {
            for (Transform* piece : body->children()) {
                childTrans.emplace_back(piece);
                localPosList.push_back(piece->localPosition());
                localEulList.push_back(piece->localRotation());
                localscale.push_back(piece->localScale());
            }
        }
    }
    for (size_t i = 0; i < childTrans.size(); ++i) {
        Transform* piece = childTrans[i].Get();
        // A destroyed piece is skipped without removing it, so the indexes of the pose lists still
        // match.
        if (!piece) continue;
        piece->SetLocalPosition(localPosList[i]);
        piece->SetLocalRotation(localEulList[i]);
        piece->SetLocalScale(localscale[i]);
    }
    if (engine::LegacyAnimation* anima = mAnima.Get()) anima->SetEnabled(false);
    // A snowman reused within two seconds of a hit would otherwise be hidden by the old timer.
    CancelInvoke(this, &SnowMan::HideItem);
    if (engine::Collider* trigger = colli.Get()) trigger->SetEnabled(true);
}

void SnowMan::BeHit(bool isRobot) {
    // Closed first, so that one snowman is not hit again while it bursts.
    if (engine::Collider* trigger = colli.Get()) trigger->SetEnabled(false);
    if (engine::LegacyAnimation* anima = mAnima.Get()) {
        anima->SetEnabled(true);
        anima->Stop();
        anima->Play();
    }
    Invoke(this, &SnowMan::HideItem, HideDelay);
    if (Pool* pool = Pool::Instance()) {
        if (GameObject* effect =
                pool->GetItem(Pool_Type::SnowManEffect, ConstantVar::Path_SnowManEffect)) {
            effect->transform().SetPositionAndRotation(transform().position(),
                                                       transform().rotation());
            pool->Despawn(Pool_Type::SnowManEffect, effect, EffectLifetime);
        }
    }
    // Robots get the burst and the effect, but no sound.
    if (isRobot) return;
    if (SoundsManager* sounds = SoundsManager::Instance()) sounds->PlaySound(SoundsType::hitItem1);
    AdvanceHitSnowManMission();
    RaiseEndlessHitEvent();
}

void SnowMan::HideItem() {
    gameObject()->SetActive(false);
}

void SnowMan::OnCloned(const engine::CloneMap& map) {
    // Without the remap, Init on a copy would move the template's pieces. The poses need no change
    // because they are local.
    for (auto& piece : childTrans) piece = WeakRef<Transform>(map.Remap(piece.Get()));
}

void SnowMan::AdvanceHitSnowManMission() {
    // The daily missions are not in the game yet: nothing to advance.
}

void SnowMan::RaiseEndlessHitEvent() {
    // The endless mode is not in the game yet: nobody keeps its score.
}

}  // namespace game
