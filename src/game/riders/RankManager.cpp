#include "game/riders/RankManager.h"

#include "game/riders/Person.h"

namespace game {

int RankManager::GetRank(const Person* person) const {
    return person ? person->currRank + 1 : 0;
}

}  // namespace game
