/*
 * Waking marks the object to outlive scene loads, unless isEditor is set.
 */
#include "game/foundation/DontDestroy.h"

namespace game {

void DontDestroy::Awake() {
    if (!isEditor) gameObject()->SetDontDestroyOnLoad(true);
}

}  // namespace game
