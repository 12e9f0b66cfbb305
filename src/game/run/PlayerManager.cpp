/*
 * Spawns the player's rider and leads it through death and revival, driven by the messages
 * registered in Awake. Dead picks one of four ways: the endless failure screen, the failure flow,
 * the rating dialog or a quick revive. A revive takes a new rider from the pool, puts it at a free
 * spot and hands it to RankManager. The failure flow works in two halves joined by revivePos:
 * DeadMethod stores the spot and NewRevive uses it later.
 */
#include "game/run/PlayerManager.h"

#include <algorithm>

#include "engine/bus/Messenger.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/Prefs.h"
#include "game/foundation/ConstantVar.h"
#include "game/foundation/Pool.h"
#include "game/presentation/MainCamera.h"
#include "game/riders/RankManager.h"
#include "game/run/GameController.h"
#include "game/run/LevelManager.h"
#include "game/screens/UIManager.h"
#include "game/services/ABTest.h"

namespace game {

void PlayerManager::Awake() {
    MSingleton<PlayerManager>::Awake();
    Messenger::AddListener(ConstantVar::Messenger_StartGame, this, &PlayerManager::StartGame);
    Messenger::AddListener(ConstantVar::Messenger_Revive, this, &PlayerManager::Revive);
    Messenger::AddListener(ConstantVar::Messenger_Restart, this, &PlayerManager::Restart);
    Messenger::AddListener(ConstantVar::Messenger_Dead, this, &PlayerManager::Dead);
    Messenger::AddListener(ConstantVar::Messenger_SelectSkinItem, this,
                           &PlayerManager::SelectSkinItem);
    continuousFailCount = Prefs::GetInt(ConstantVar::PlayerPrefs_RealContinuousFailCount, 0);
}

void PlayerManager::OnDestroy() {
    // Every listener added in Awake is removed here with the same message and method, so a new one
    // there needs its partner here.
    Messenger::RemoveListener(ConstantVar::Messenger_StartGame, this, &PlayerManager::StartGame);
    Messenger::RemoveListener(ConstantVar::Messenger_Revive, this, &PlayerManager::Revive);
    Messenger::RemoveListener(ConstantVar::Messenger_Restart, this, &PlayerManager::Restart);
    Messenger::RemoveListener(ConstantVar::Messenger_Dead, this, &PlayerManager::Dead);
    Messenger::RemoveListener(ConstantVar::Messenger_SelectSkinItem, this,
                              &PlayerManager::SelectSkinItem);
}

void PlayerManager::SelectSkinItem(SkinType type, int id) {
    if (Player* p = player.Get()) p->ChangeSkin(type, id);
}

float PlayerManager::GetPlayerRegularSpeed() const {
    // The speed-upgrade track has one step so far: the regular speed.
    return playerRegularSpeed;
}

void PlayerManager::SetPlayerRegularSpeed(float value) {
    // The value alone does not reach a rider already on the course; ChangeMaxSpeed tells it. With
    // no rider the value is just stored.
    playerRegularSpeed = value;
    UpdatePlayerRegularSpeed();
}

void PlayerManager::UpdatePlayerRegularSpeed() {
    if (Player* p = player.Get()) p->ChangeMaxSpeed();
}

Player* PlayerManager::SpawnPlayer() {
    Pool* pool = Pool::Instance();
    if (!pool) return nullptr;
    GameObject* go = pool->GetItem(Pool_Type::Player, ConstantVar::Path_Player);
    if (!go) return nullptr;
    go->transform().SetParent(&transform(), false);
    go->transform().SetLocalPosition(Vec3(0, 0, 0));
    Player* p = go->GetComponent<Player>();
    if (!p) {
        Debug::LogError(std::string("the player template has no Player: ") +
                        ConstantVar::Path_Player);
        return nullptr;
    }
    // Set before Init, so code that Init runs can already find this rider as the current one. On
    // the failures above, `player` keeps what it had.
    player = p;
    p->Init();
    return p;
}

void PlayerManager::StartGame() {
    Player* p = SpawnPlayer();
    if (RankManager* ranks = RankManager::InstanceOrNull()) ranks->AddPlayer(p);
}

void PlayerManager::Restart() {
    if (Player* p = player.Get()) p->ReStart();
}

void PlayerManager::RefreshPlayer() {
    if (Player* old = player.Get()) {
        old->isCheckCompleteRank = true;
        old->DespawnPoint();  // its contact points go back to the pool, not with it
        world().Destroy(old->gameObject());
    }
    // Emptied first because a failed SpawnPlayer leaves the reference untouched, and it could then
    // still name the rider just destroyed.
    player = {};
    SpawnPlayer();
    if (RankManager* ranks = RankManager::InstanceOrNull()) ranks->ChangePlayer(player.Get());
}

void PlayerManager::PlayerCompleted(bool isFirst) {
    // Unlike the tutorial manager's count of the same name, this one has its own saved key and
    // goes back to 0 only on a win.
    continuousFailCount = isFirst ? 0 : continuousFailCount + 1;
    Prefs::SetInt(ConstantVar::PlayerPrefs_RealContinuousFailCount, continuousFailCount);
}

void PlayerManager::Dead() {
    const LevelManager* levels = LevelManager::InstanceOrNull();
    const bool tutorial = levels && levels->isGuideLevel();
    // Endless comes before the other cases, so neither the failure variant nor the rating dialog
    // applies to it.
    if (levels && levels->isEndless) {
        if (UIManager* ui = UIManager::Instance()) ui->OpenUI(UIType::EndlessFailUI);
        return;
    }
    // The tutorial never enters the failure flow, even in the failure variant; it goes on to the
    // rating dialog or the quick revive.
    if (ABTest::IsPlayerFail() && !tutorial) {
        DeadMethod();
        return;
    }
    const GameController* game = GameController::InstanceOrNull();
    if (game && game->isDeadShowRate) {
        // Closing the rating dialog revives the rider (AfterRate).
        if (UIManager* ui = UIManager::Instance()) ui->OpenUI(UIType::RateUI);
        return;
    }
    // The flag rises at once and falls after 1 second, while Revive starts at 0.1, so it covers
    // the wait as well as the first moments after the revive.
    isRevive = true;
    Invoke(this, &PlayerManager::Revive, 0.1f);
    Invoke(this, &PlayerManager::AfterRevive, 1.0f);
}

// With a start of 40 and boxes blocked at 40 and 41 the result is 42, where the free box reaches
// from 38 to 46 along the course. If every step is blocked, the loop ends and returns startZ +
// 10000, which has not been tested.
float PlayerManager::FindFreeSpot(float startZ, int layerMask) {
    float z = startZ;
    // A course is a few thousand units long; past that nothing can block.
    for (int i = 0; i < 10000; ++i, z += 1)
        if (!Physics::CheckBox(Vec3(0, 0, z), Vec3(4, 3, 4), engine::QuatIdentity(), layerMask))
            break;
    return z;
}

namespace {
float CameraZ() {
    const MainCamera* cam = MainCamera::InstanceOrNull();
    return cam ? cam->GetPosZ() : 0.0f;
}
}  // namespace

void PlayerManager::DeadMethod() {
    // With the camera at 100 the search starts at 95. If 97 is free, revivePos and the camera's
    // goal both become 102. The spot is kept in a field because the revive comes only after the
    // failure screen.
    const float z = FindFreeSpot(CameraZ() - 5, kFailReviveMask);
    revivePos = Vec3(0, 0, z + 5);
    // The camera goes to the revive spot, then the failure screen opens.
    auto openFailUI = [] {
        if (UIManager* ui = UIManager::Instance()) ui->OpenUI(UIType::FailUI);
    };
    if (MainCamera* cam = MainCamera::InstanceOrNull())
        cam->MoveToward(z + 5, openFailUI);
    else
        openFailUI();
}

void PlayerManager::ReviveAfterFail() {
    isRevive = true;
    Invoke(this, &PlayerManager::Revive, 0.1f);
    Invoke(this, &PlayerManager::AfterRevive, 1.0f);
}

void PlayerManager::AfterRate() {
    ReviveAfterFail();
}

void PlayerManager::AfterRevive() {
    isRevive = false;
}

void PlayerManager::PlaceRevived(float z) {
    Player* old = player.Get();
    // Read before SpawnPlayer points `player` at the new rider, or a key already picked up would
    // be lost with the old one.
    const bool key = old && old->IsGetKey();
    Player* p = SpawnPlayer();
    if (!p) return;
    // SpawnPlayer leaves the rider at its parent's origin, so it has to be moved before Revive()
    // runs and before the ranking takes it over.
    p->transform().SetPosition(Vec3(0, 0, z));
    p->SetIsGetKey(key);
    p->Revive();
    if (RankManager* ranks = RankManager::InstanceOrNull()) ranks->ChangePlayer(p);
}

void PlayerManager::Revive() {
    const LevelManager* levels = LevelManager::InstanceOrNull();
    const bool tutorial = levels && levels->isGuideLevel();
    // The same test as in Dead, so a death that went through DeadMethod comes back through
    // NewRevive and finds revivePos filled.
    if (ABTest::IsPlayerFail() && !tutorial) {
        NewRevive();
        return;
    }
    const float z = FindFreeSpot(CameraZ() - 5, kReviveMask);
    if (MainCamera* cam = MainCamera::InstanceOrNull()) {
        // The camera calls back after its move, when this manager may be gone; the weak reference
        // then turns the call into nothing. z is copied because this function has returned by
        // then.
        WeakRef<PlayerManager> self(this);
        cam->MoveToward(z + 5, [self, z]() {
            if (PlayerManager* m = self.Get()) m->PlaceRevived(z);
        });
    } else {
        PlaceRevived(z);
    }
}

void PlayerManager::NewRevive() {
    PlaceRevived(revivePos.z);
    // Places the rider once more after its Revive(), so whatever that did to the position, it ends
    // exactly at revivePos. DeadMethod has already sent the camera there, so it only needs to
    // start following.
    if (Player* p = player.Get()) p->transform().SetPosition(revivePos);
    if (MainCamera* cam = MainCamera::InstanceOrNull()) cam->StartFollowPlayer();
}

float PlayerManager::GetEndlessMaxSpeed(float posZ) const {
    // Goes in a straight line from 0.3 at the start to 0.36 at 1000: 500 gives 0.33. The clamp
    // holds 0.3 for negative positions and 0.36 beyond 1000.
    const float t = std::clamp(posZ / 1000.0f, 0.0f, 1.0f);
    return 0.3f + (0.36f - 0.3f) * t;
}

}  // namespace game
