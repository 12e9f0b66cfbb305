// The player rider's snow and sparkle: the powder under its skis, the plumes and speed
// lines of a boost, the burst of a landing, the key's sparkle, the finish turn with the
// snow its board throws up, and the push collider that follows it.
#include "engine/anim/Animator.h"
#include "engine/content/Resources.h"
#include "engine/tween/Tween.h"
#include "game/foundation/ConstantVar.h"
#include "game/foundation/Pool.h"
#include "game/presentation/TrailManager.h"
#include "game/riders/PersonCollider.h"
#include "game/riders/PersonEntity.h"
#include "game/riders/Player.h"

namespace game {

namespace {

// The finish snow sits on the left board, tilted up and out to the side.
const Vec3 kSuccessEffectPosition{0.152f, -0.036f, 0};
const Vec3 kSuccessEffectEuler{-35, -90, 0};
constexpr float kSpeedEffectTime = 1.0f;
constexpr float kDownSmokeTime = 3.0f;
constexpr float kKeyEffectTime = 2.0f;
// Landings come a few seconds apart and each burst stays three: a few copies ready.
constexpr int kPreloadDownSmoke = 3;

void PlaceLocal(Transform& t, Transform* parent, Vec3 position = Vec3(0, 0, 0),
                Vec3 euler = Vec3(0, 0, 0)) {
    t.SetParent(parent, false);
    t.SetLocalPosition(position);
    t.SetLocalRotation(engine::QuatFromEuler(euler));
    t.SetLocalScale(Vec3(1, 1, 1));
}

// A copy of the effect at `path` placed at `parent`'s origin, hidden; empty when the
// content lacks it.
GameObject* LoadHidden(World& world, const char* path, Transform* parent) {
    GameObject* original = Resources::Load(path);
    if (!original || !parent) return nullptr;
    GameObject* copy = world.Instantiate(original, parent);
    if (!copy) return nullptr;
    PlaceLocal(copy->transform(), parent);
    copy->SetActive(false);
    return copy;
}

// The node the finish turn rotates: the body's animator node.
Transform* AnimatorNode(const Player& p) {
    PersonEntity* body = p.personEntityStr.Get();
    if (!body) return nullptr;
    if (engine::Animator* animator = body->mAnimator.Get()) return &animator->transform();
    return &body->transform();
}

}  // namespace

void Player::LoadEffects() {
    TakePersonCollider();
    // Made before the race so that a landing or the key builds nothing during it.
    if (Pool* pool = Pool::InstanceOrNull()) {
        pool->Preload(Pool_Type::DownSmoke, ConstantVar::Path_DownSmoke, kPreloadDownSmoke);
        pool->Preload(Pool_Type::KeyEffect, ConstantVar::Path_KeyEffect, 1);
    }
    if (!isLoadSpeedEffect) {
        isLoadSpeedEffect = true;
        speedEffect.Reset(
            LoadHidden(world(), ConstantVar::Path_SpeedEffect, speedEffectRoot.Get()));
    }
    if (GameObject* lines = speedEffect.Get()) lines->SetActive(false);
    CancelInvoke(this, &Player::HideSpeedEffect);
    if (!isLoadSuccessEffect) {
        isLoadSuccessEffect = true;
        Transform* root = successEffectRoot.Get();
        successEffect.Reset(LoadHidden(world(), ConstantVar::Path_PlayerSuccessEffect, root));
        PersonEntity* body = personEntityStr.Get();
        Transform* board = body ? body->leftBoardRoot.Get() : nullptr;
        if (root && board) PlaceLocal(*root, board, kSuccessEffectPosition, kSuccessEffectEuler);
    }
    if (GameObject* snow = successEffect.Get()) snow->SetActive(false);
}

void Player::TakePersonCollider() {
    if (personCollider) return;
    Pool* pool = Pool::InstanceOrNull();
    if (!pool) return;
    GameObject* go = pool->GetItem(Pool_Type::PersonCollider, ConstantVar::Path_PersonCollider);
    if (!go) return;
    PersonCollider* collider = go->GetComponent<PersonCollider>();
    if (!collider) return;
    collider->person.Reset(this);
    go->transform().SetPosition(transform().position());
    personCollider.Reset(collider);
}

void Player::ReturnPersonCollider() {
    PersonCollider* collider = personCollider.Get();
    personCollider = {};
    if (!collider) return;
    collider->person = {};
    if (Pool* pool = Pool::InstanceOrNull())
        pool->Despawn(Pool_Type::PersonCollider, collider->gameObject());
}

void Player::ResetEffects() {
    // A fall returned the push collider; the rider needs it again for the next run.
    TakePersonCollider();
    HideNormalSmoke();
    isShowNormalSmoke = false;
    isShowSpeedSmoke = false;
    if (TrailManager* trails = TrailManager::InstanceOrNull()) trails->HideSpeedSmoke();
    completeRotateTween.Kill();
    if (Transform* node = AnimatorNode(*this)) node->SetLocalRotation(engine::QuatIdentity());
    HideSpeedEffect();
    CancelInvoke(this, &Player::HideSpeedEffect);
    if (GameObject* snow = successEffect.Get()) snow->SetActive(false);
}

void Player::DeadEffects() {
    HideNormalSmoke();
    HideSpeedSmoke();
    HideSpeedEffect();
    CancelInvoke(this, &Player::HideSpeedEffect);
    ReturnPersonCollider();
    if (TrailManager* trails = TrailManager::InstanceOrNull()) trails->PlayerDead();
}

// ---------------------------------------------------------------- sprays

void Player::ShowSpeedSmoke() {
    Person::ShowSpeedSmoke();
    if (isShowSpeedSmoke || isDead) return;
    isShowSpeedSmoke = true;
    if (TrailManager* trails = TrailManager::InstanceOrNull())
        trails->ShowSpeedSmoke(personEntityStr.Get());
    ShowSpeedEffect();
}

void Player::HideSpeedSmoke() {
    if (!isShowSpeedSmoke) return;
    isShowSpeedSmoke = false;
    if (TrailManager* trails = TrailManager::InstanceOrNull()) trails->HideSpeedSmoke();
}

void Player::ShowSpeedEffect() {
    GameObject* lines = speedEffect.Get();
    if (!lines) return;
    CancelInvoke(this, &Player::HideSpeedEffect);
    // Off and on again, so the lines start over.
    lines->SetActive(false);
    lines->SetActive(true);
    Invoke(this, &Player::HideSpeedEffect, kSpeedEffectTime);
}

void Player::HideSpeedEffect() {
    if (GameObject* lines = speedEffect.Get()) lines->SetActive(false);
}

void Player::UpdateNormalSmoke() {
    TrailManager* trails = TrailManager::InstanceOrNull();
    const bool onOrdinaryRamp = IsAnyPointsOnSlope() && !IsPointsOnBigSlope();
    if (!IsPointsGrounded() || isStopMove || onOrdinaryRamp) {
        HideNormalSmoke();
        return;
    }
    if (!isShowNormalSmoke) {
        isShowNormalSmoke = true;
        if (trails) trails->ShowNormalSmoke(personEntityStr.Get());
    }
    if (!trails) return;
    if (GetSpeed() <= 0.01f)
        trails->NormalSmokeFadeOut();
    else
        trails->NormalSmokeFadeIn();
}

void Player::HideNormalSmoke() {
    if (!isShowNormalSmoke) return;
    isShowNormalSmoke = false;
    if (TrailManager* trails = TrailManager::InstanceOrNull()) trails->HideNormalSmoke();
}

void Player::ShowDownSmoke() {
    const TrailManager* trails = TrailManager::InstanceOrNull();
    if (!trails || !trails->isShowTrail) return;
    Pool* pool = Pool::InstanceOrNull();
    if (!pool) return;
    GameObject* spray = pool->GetItem(Pool_Type::DownSmoke, ConstantVar::Path_DownSmoke);
    if (!spray) return;
    spray->transform().SetPosition(transform().position());
    spray->transform().SetRotation(engine::QuatIdentity());
    pool->Despawn(Pool_Type::DownSmoke, spray, kDownSmokeTime);
}

void Player::ShowKeyEffect(const Vec3& at) {
    Pool* pool = Pool::InstanceOrNull();
    if (!pool) return;
    GameObject* sparkle = pool->GetItem(Pool_Type::KeyEffect, ConstantVar::Path_KeyEffect);
    if (!sparkle) return;
    sparkle->transform().SetPosition(at);
    sparkle->transform().SetRotation(engine::QuatIdentity());
    pool->Despawn(Pool_Type::KeyEffect, sparkle, kKeyEffectTime);
}

void Player::PlayCompleteEffect() {
    completeRotateTween.Kill();
    if (Transform* node = AnimatorNode(*this))
        completeRotateTween =
            engine::Tween::LocalRotate(node, completeEuler, 2.0f).SetEase(engine::Ease::InOutSine);
    if (GameObject* snow = successEffect.Get()) {
        snow->SetActive(false);
        snow->SetActive(true);
    }
}

}  // namespace game
