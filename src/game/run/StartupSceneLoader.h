#pragma once
#include "game/foundation/EngineTypes.h"

namespace game {

// The start-up world load, standing in for the loading screen until the screens exist.
// When the game starts it waits as long as the loading screen's first pause, then loads
// the level's world scene (the bonus scene on a bonus level, else the current theme's),
// takes the host's loading cover down and says the loading is over and the world is in,
// as the loading screen does when its bar is full. The loading screen takes this job
// over: then this component and its bootstrap object go.
class StartupSceneLoader : public Component {
public:
    // The loading screen lets the first frames draw before it starts the load.
    static constexpr float LoadDelay = 0.1f;

    void Awake() override;

    void OnStartGame();
    void LoadLevelScene();
};

}  // namespace game
