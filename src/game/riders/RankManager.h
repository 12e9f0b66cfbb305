#pragma once
#include "game/foundation/MSingleton.h"

namespace game {

class Person;

// Ranks the riders by distance. For now it only answers the riders' own questions: the
// displayed rank of a rider is its place in the list, counted from 1.
class RankManager : public MSingleton<RankManager> {
public:
    int GetRank(const Person* person) const;
    // A rider crossed the finish: nothing to do, the list keeps its order.
    void PersonComplete() {}
};

}  // namespace game
