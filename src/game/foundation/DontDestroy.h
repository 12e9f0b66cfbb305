#pragma once
#include "game/foundation/EngineTypes.h"

namespace game {

// Keeps its object alive when another world scene is loaded (the managers, the UI root
// and the pool live for the whole game). `isEditor` marks objects that only exist for
// work in the editor scene; those go with their scene like any other.
class DontDestroy : public Component {
public:
    bool isEditor = false;

    void Awake() override;
};

}  // namespace game
