/*
 * Keeps a list of rider nodes, each paired with a pooled label. ShowRank takes the label from the
 * pool, HideRank gives it back, and UpdateRank changes just the number. Place does the
 * positioning, for one node on request and for the whole list in LateUpdate: it bends the head
 * point in camera space, then picks colour and visibility from the distance along z to the player.
 */
#include "game/riders/UI3DManager.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/render/WorldBend.h"
#include "game/course/SceneGlobalCurve.h"
#include "game/foundation/ConstantVar.h"
#include "game/foundation/Pool.h"
#include "game/presentation/MainCamera.h"
#include "game/riders/Player.h"
#include "game/riders/RankText.h"
#include "game/run/GameController.h"
#include "game/run/LevelManager.h"
#include "game/run/PlayerManager.h"

namespace game {

namespace {

bool IsEndless() {
    const LevelManager* levels = LevelManager::InstanceOrNull();
    return levels && levels->isEndless;
}

// The camera the labels are seen through: the rider's own camera in the rider's-eye
// view, otherwise the race camera.
const engine::Camera* LabelCamera() {
    const GameController* game = GameController::InstanceOrNull();
    // A missing or inactive rider's camera falls through to the race camera, and without that to
    // the engine's main one.
    if (game && game->isNewView) {
        const PlayerManager* players = PlayerManager::InstanceOrNull();
        const Player* player = players ? players->player.Get() : nullptr;
        if (GameObject* own = player ? player->GetPersonCamera() : nullptr)
            if (own->activeInHierarchy())
                if (const engine::Camera* c = own->GetComponent<engine::Camera>()) return c;
    }
    const MainCamera* cam = MainCamera::InstanceOrNull();
    if (const engine::Camera* c = cam ? cam->mCamera.Get() : nullptr) return c;
    return engine::Camera::main();
}

Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

}  // namespace

void UI3DManager::Awake() {
    MSingleton::Awake();
    rankDic.reserve(kCapacity);
}

UI3DManager::RankEntry* UI3DManager::Find(const GameObject* node) {
    // The pointer comparison alone is not enough: the node must also still be alive for its entry
    // to match.
    for (RankEntry& e : rankDic)
        if (e.node.Unchecked() == node && e.node) return &e;
    return nullptr;
}

RankText* UI3DManager::GetRankText(const GameObject* node) const {
    for (const RankEntry& e : rankDic)
        if (e.node.Unchecked() == node && e.node && e.label) return e.text;
    return nullptr;
}

Color UI3DManager::ColorAt(float d) const {
    // Up to 30 the clamp gives pure oriColor; 40 gives (40 - 30) / 20 = 0.5, an even mix; from 50
    // on it is farColor.
    return Mix(oriColor, farColor, std::clamp((d - kFadeStart) / kFadeLength, 0.0f, 1.0f));
}

void UI3DManager::ShowRank(GameObject* node) {
    // A node already listed returns here, so repeated calls never take a second label from the
    // pool.
    if (!node || IsEndless() || Find(node)) return;
    Pool* pool = Pool::Instance();
    if (!pool) return;
    GameObject* label = pool->GetItem(Pool_Type::RankText, ConstantVar::Path_RankText);
    if (!label) return;
    RankText* text = label->GetComponent<RankText>();
    if (!text) text = label->AddComponent<RankText>();
    label->transform().SetParent(rankParent ? rankParent.Get() : &transform(), false);
    label->transform().SetLocalRotation(engine::QuatIdentity());
    rankDic.push_back({WeakRef<GameObject>(node), WeakRef<GameObject>(label), text});
    UpdateRankPos(node);
}

void UI3DManager::HideRank(GameObject* node) {
    for (size_t i = 0; i < rankDic.size(); ++i) {
        // Unlike Find, this does not ask whether the node is alive, so the entry of a destroyed
        // rider can still be removed.
        if (rankDic[i].node.Unchecked() != node) continue;
        if (GameObject* label = rankDic[i].label.Get())
            if (Pool* pool = Pool::InstanceOrNull())
                pool->Despawn(Pool_Type::RankText, label, 0,
                              rankParent ? rankParent.Get() : &transform());
        // The entry goes even when its label or the pool is gone. Erasing shifts the later
        // entries, hence the return straight after.
        rankDic.erase(rankDic.begin() + static_cast<long>(i));
        return;
    }
}

void UI3DManager::UpdateRank(GameObject* node, int rank) {
    RankEntry* e = Find(node);
    // The text pointer is valid only while the label lives, so the label is checked before it is
    // used.
    if (!e || !e->label) return;
    e->text->Set(rank, e->text->color, e->text->shown);
}

void UI3DManager::Place(RankEntry& e) {
    GameObject* node = e.node.Get();
    GameObject* label = e.label.Get();
    if (!node || !label) return;
    const Vec3 head = node->transform().position() + Vec3(0, kHeadHeight, 0);
    Vec3 p = head;
    const engine::Camera* cam = LabelCamera();
    // Without a camera the label stays at the unbent head position; without a curve manager the
    // bend amount is 0.
    if (cam) {
        // Into the camera's space, down by the world's bend there, and back.
        const Transform& t = cam->transform();
        const SceneGlobalCurve* curve = SceneGlobalCurve::InstanceOrNull();
        Vec3 local = t.InverseTransformPoint(head);
        local = engine::WorldBend::Bend(local, curve ? curve->curvePara : 0.0f);
        p = t.TransformPoint(local);
    }
    e.text->Place(p, cam);
    const PlayerManager* players = PlayerManager::InstanceOrNull();
    const Player* player = players ? players->player.Get() : nullptr;
    // Measured along world z, not in a straight line, and from 0 when there is no player. A rider
    // behind gives a negative value, so its label stays shown in oriColor.
    const float d = p.z - (player ? player->transform().position().z : 0.0f);
    // Exactly 50 is still shown, in full farColor.
    if (d > kHideAhead) {
        e.text->SetShown(false);
        return;
    }
    e.text->SetColor(ColorAt(d));
    e.text->SetShown(true);
}

void UI3DManager::UpdateRankPos(GameObject* node) {
    if (RankEntry* e = Find(node)) Place(*e);
}

void UI3DManager::LateUpdate() {
    for (RankEntry& e : rankDic) Place(e);
}

}  // namespace game
