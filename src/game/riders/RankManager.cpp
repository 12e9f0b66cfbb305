/*
 * Keeps personList ordered by z, with a rider's currRank following its index. Riders join at the
 * back; the sort in UpdateRank then carries them forward, swapping two ranks together with two
 * entries. Gone riders have to leave the list before that sort, because it dereferences the
 * entries unchecked. Robots leave through RemoveRobot when they die, and RobotManager calls it for
 * those it despawns behind the camera. In an endless run the robot and sorting methods return at
 * once.
 */
#include "game/riders/RankManager.h"

#include <utility>

#include "game/riders/Person.h"
#include "game/riders/Robot.h"
#include "game/riders/RobotManager.h"
#include "game/run/LevelManager.h"

namespace game {

bool RankManager::IsEndless() {
    const LevelManager* levels = LevelManager::InstanceOrNull();
    return levels && levels->isEndless;
}

void RankManager::Awake() {
    MSingleton::Awake();
    personList.reserve(kCapacity);
}

void RankManager::Update() {
    UpdateRank();
}

int RankManager::IndexOf(const Person* p) const {
    if (!p) return -1;
    for (size_t i = 0; i < personList.size(); ++i)
        if (personList[i].Get() == p) return static_cast<int>(i);
    return -1;
}

void RankManager::AddPlayer(Person* p) {
    if (!p) return;
    player.Reset(p);
    personList.emplace_back(p);
    p->SetCurrRank(static_cast<int>(personList.size()) - 1);
}

void RankManager::ChangePlayer(Person* p) {
    if (!p) return;
    // The old rider may already be destroyed; its slot is found by identity.
    const Person* old = player.Unchecked();
    // Stays -1 when there is no old player or its entry is not in the list.
    int index = -1;
    for (size_t i = 0; i < personList.size() && old; ++i)
        if (personList[i].Unchecked() == old) index = static_cast<int>(i);
    if (index < 0) {
        // The old player never joined this ranking: the new one joins at the back.
        AddPlayer(p);
        return;
    }
    personList[static_cast<size_t>(index)].Reset(p);
    player.Reset(p);
    p->SetCurrRank(index);
}

// The robot starts with the last index whatever its z; the next sort moves it forward.
void RankManager::AddRobot(Person* p) {
    if (!p || IsEndless()) return;
    personList.emplace_back(p);
    p->SetCurrRank(static_cast<int>(personList.size()) - 1);
}

void RankManager::RemoveRobot(Person* p, bool isBehind) {
    if (!p || IsEndless()) return;
    // Robot::Dead has already taken a dead robot out. Without this return the walk below would
    // find no entry for it and lower the rank of every live rider by one.
    if (isBehind && p->GetIsDead()) return;
    // Walks from the back so that only riders behind p are renumbered: with p at index 2 of 5,
    // entries 4 and 3 drop to ranks 3 and 2, then p is erased.
    for (int i = static_cast<int>(personList.size()) - 1; i >= 0; --i) {
        Person* entry = personList[static_cast<size_t>(i)].Get();
        if (entry == p) {
            personList.erase(personList.begin() + i);
            return;
        }
        if (entry) entry->SetCurrRank(entry->currRank - 1);
    }
}

void RankManager::RemoveAllRobot() {
    if (IsEndless()) return;
    size_t kept = 0;
    for (size_t i = 0; i < personList.size(); ++i) {
        Person* entry = personList[i].Get();
        // Robots are told from the player by type; an entry already gone fails this test and stays
        // until DropGone.
        if (entry && dynamic_cast<Robot*>(entry)) continue;
        if (kept != i) personList[kept] = std::move(personList[i]);
        ++kept;
    }
    personList.resize(kept);
}

void RankManager::ResetRank() {
    completePerson = 0;
    personList.clear();
    // With the list empty, the player gets rank 0 again.
    if (Person* p = player.Get()) AddPlayer(p);
}

int RankManager::GetRank(const Person* person) const {
    if (!person) return 0;
    const RobotManager* robots = RobotManager::InstanceOrNull();
    // With RobotCount 24, spawnCount 5 and a currRank of 0, the result is 0 + 19 + 1 = 20.
    const int unspawned = robots ? robots->RobotCount - robots->spawnCount : 0;
    return person->currRank + unspawned + 1;
}

void RankManager::DropGone() {
    size_t kept = 0;
    bool dropped = false;
    for (size_t i = 0; i < personList.size(); ++i) {
        if (!personList[i]) {
            dropped = true;
            continue;
        }
        if (kept != i) personList[kept] = std::move(personList[i]);
        ++kept;
    }
    // Renumbering is needed only after an entry left; the survivors keep their order.
    if (!dropped) return;
    personList.resize(kept);
    for (size_t i = 0; i < personList.size(); ++i) personList[i]->SetCurrRank(static_cast<int>(i));
}

void RankManager::UpdateRank() {
    if (IsEndless()) return;
    DropGone();
    const int n = static_cast<int>(personList.size());
    // A bubble sort by distance: the list is nearly sorted from the frame before, and
    // equal distances keep their order.
    for (int pass = 0; pass < n - 1; ++pass) {
        for (int b = completePerson; b < n - 1; ++b) {
            Person* front = personList[static_cast<size_t>(b)].Get();
            Person* back = personList[static_cast<size_t>(b + 1)].Get();
            if (front->transform().position().z < back->transform().position().z) {
                std::swap(personList[static_cast<size_t>(b)],
                          personList[static_cast<size_t>(b + 1)]);
                back->SetCurrRank(b);
                front->SetCurrRank(b + 1);
            }
        }
    }
    // Neighbours test contact: each rider tests the one just ahead of it (from the third
    // place on; the second place was tested by the leader) and the one just behind it.
    for (int k = 0; k < n; ++k) {
        Person* rider = personList[static_cast<size_t>(k)].Get();
        if (!rider) continue;
        if (k >= 2)
            if (Person* ahead = personList[static_cast<size_t>(k - 1)].Get())
                rider->UpdatePersonPos(ahead);
        if (k + 1 < n)
            if (Person* behind = personList[static_cast<size_t>(k + 1)].Get())
                rider->UpdatePersonPos(behind);
    }
}

}  // namespace game
