#pragma once
#include <vector>

#include "game/foundation/EngineTypes.h"

namespace game {

class BoxItem;

// A hand-built section of course with physics boxes. At every restart the boxes are
// put back where the section was built with them, once at once and once more a second
// later, after anything still tumbling from the last run has come to rest against them.
class FixedLevel : public Component {
public:
    std::vector<WeakRef<BoxItem>> boxes;  // every box among the descendants, found on creation
    std::vector<Vec3> pos;                // their local positions then
    std::vector<Quat> rot;                // and local rotations

    static constexpr float SecondReseatDelay = 1.0f;

    void Awake() override;
    void ReStart();
    void ReStartBoxes();
};

}  // namespace game
