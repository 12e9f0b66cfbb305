/*
 * Asks the pool to preload PreloadCount (13) rider bodies on start; without a pool it does
 * nothing.
 */
#include "game/riders/PersonManager.h"

#include "game/foundation/ConstantVar.h"
#include "game/foundation/Pool.h"

namespace game {

void PersonManager::Start() {
    if (Pool* pool = Pool::Instance())
        pool->Preload(Pool_Type::PersonEntity, ConstantVar::Path_Person, PreloadCount);
}

}  // namespace game
