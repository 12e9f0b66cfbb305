#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "game/foundation/EngineTypes.h"

namespace game {

// Every road, decoration and content piece of the course carries one. It remembers the
// pool key the piece was handed out under, so the piece goes back where it came from,
// and it thins the piece's detail on weak devices.
class SceneResource : public Component {
public:
    std::string key;                              // the pool key the piece was taken under
    std::vector<WeakRef<GameObject>> smallItem;   // designer: small detail
    std::vector<WeakRef<GameObject>> middleItem;  // designer: middle detail

    // Runs every time the piece is handed out for the course: on Poor and VeryPoor
    // devices the small detail goes, on VeryPoor the middle detail too. Nothing is ever
    // switched back on, so a piece that was thinned once stays thin.
    virtual void Init();

    // Assigning into the same string keeps its storage: a pooled piece always comes
    // back under the same key, so setting it again costs nothing.
    void SetKey(std::string_view newKey) { key.assign(newKey); }
    const std::string& GetKey() const { return key; }
};

}  // namespace game
