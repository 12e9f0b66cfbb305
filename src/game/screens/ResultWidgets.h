#pragma once
#include "game/foundation/EngineTypes.h"

namespace game {

class CommonUI;

// Small helpers the result screens and the main menu share. Each tolerates a missing
// object, so a part left out of a prefab leaves the screen working.
CommonUI* ResultCommon();
void Activate(const WeakRef<GameObject>& go, bool on);
bool IsShown(const WeakRef<GameObject>& go);
Vec3 LocalPos(const WeakRef<GameObject>& go);
void SetLocalPos(const WeakRef<GameObject>& go, Vec3 p);
Vec3 WorldPos(const WeakRef<GameObject>& go);

// Where a finished or failed level goes on: the collection screen. While the game has no
// collection screen the chain it starts (collection, key chests, rating) is skipped and
// the level restarts under the covered transition, as that chain ends, so a player is
// never left on a result screen with nothing to press.
void GoOnToCollect(bool byFail);

}  // namespace game
