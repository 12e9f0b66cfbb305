#include "game/GameMain.h"

namespace game {
int GameMain(int, char**) { return 0; }
}  // namespace game
