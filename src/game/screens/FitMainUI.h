#pragma once
#include <vector>

#include "game/foundation/EngineTypes.h"

namespace game {

// Keeps the main menu's right-hand elements at their distance from the right edge on a
// screen wider than 9:16, and moves them below the collection banner when the
// skin-collection screen is on. The menu calls SetPosition when it opens; it acts once.
class FitMainUI : public Component {
public:
    std::vector<WeakRef<GameObject>> itemData;
    bool isInit = false;

    static constexpr float CollectSkinDrop = 86;

    void SetPosition();
};

}  // namespace game
