#pragma once
#include <vector>

#include "game/foundation/MSingleton.h"

namespace game {

class Person;

// Ranks the riders of a race by distance travelled. The list is re-sorted every frame
// (index 0 leads); after the sort each rider tests contact with its list neighbours,
// which is how riders bump into each other without every pair being tested. Robots
// not yet spawned count as ahead of everybody, so the player's rank on a streamed
// field starts at the back. Endless runs have no ranking.
class RankManager : public MSingleton<RankManager> {
public:
    // The ranking, leader first. Entries are weak: a rider destroyed mid-race (a fallen
    // player's old object) drops out instead of dangling.
    std::vector<WeakRef<Person>> personList;
    // Start index of the sort; reset to 0 and never raised.
    int completePerson = 0;
    // The player's rider.
    WeakRef<Person> player;

    // Room for the largest field and a few replaced players, so a race never grows it.
    static constexpr int kCapacity = 64;

    void Awake() override;
    void Update() override;

    void AddPlayer(Person* p);
    // The player's rider object was replaced (a revive, a refreshed rider): the new one
    // takes the old one's place and index.
    void ChangePlayer(Person* p);
    void AddRobot(Person* p);
    // Takes a robot out; the riders behind it move up by one. A dead robot left when it
    // died, so a later removal for falling behind does nothing.
    void RemoveRobot(Person* p, bool isBehind);
    void RemoveAllRobot();
    // A fresh list with only the player in it.
    void ResetRank();
    // The displayed rank: list index + robots not yet spawned + 1.
    int GetRank(const Person* person) const;
    // A rider crossed the finish: nothing to do, the list keeps its order.
    void PersonComplete() {}
    // The per-frame sort and neighbour contacts.
    void UpdateRank();

    // The index of `p` in the list, or -1.
    int IndexOf(const Person* p) const;
    int Count() const { return static_cast<int>(personList.size()); }

private:
    // Drops entries whose rider object is gone and renumbers the rest.
    void DropGone();
    static bool IsEndless();
};

}  // namespace game
