#include "game/course/BoxItem.h"

#include "game/run/PlayerManager.h"

namespace game {

void BoxItem::Init() {
    CancelInvoke(this, &BoxItem::Active);
    Invoke(this, &BoxItem::Active, SettleTime);
    isPlaySound = false;
    isActive = false;
}

void BoxItem::FixedUpdate() {
    if (!isActive) return;
    const Vec3 position = transform().position();
    // Asked every step, so a missing manager reads as "no player" without a warning
    // flooding the log.
    const PlayerManager* players = PlayerManager::InstanceOrNull();
    const Player* player = players ? players->player.Get() : nullptr;
    const bool leftBehind =
        player && player->transform().position().z - position.z > BehindPlayerDistance;
    if (leftBehind || position.y < FallenHeight) {
        isActive = false;
        gameObject()->SetActive(false);
    }
}

void BoxItem::PlaySound() {
    if (isPlaySound) return;
    isPlaySound = true;
    if (SoundsManager* sounds = SoundsManager::Instance()) sounds->PlaySound(soundType);
}

}  // namespace game
