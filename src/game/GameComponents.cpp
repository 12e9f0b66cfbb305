/*
 * Gathers the registration functions of the game's component groups into one call, which GameMain
 * makes before it creates the app and loads the start scene.
 */
#include "game/GameComponents.h"

#include "game/course/CourseComponents.h"
#include "game/economy/EconomyComponents.h"
#include "game/foundation/FoundationComponents.h"
#include "game/presentation/EffectComponents.h"
#include "game/presentation/PresentationComponents.h"
#include "game/riders/BodyComponents.h"
#include "game/riders/OutfitComponents.h"
#include "game/riders/RiderComponents.h"
#include "game/riders/RobotComponents.h"
#include "game/run/RunComponents.h"
#include "game/screens/HudComponents.h"
#include "game/screens/ResultComponents.h"
#include "game/screens/ScreenComponents.h"
#include "game/services/ServiceComponents.h"

namespace game {
// A new group of components needs its own call here, or content can't name its types. Nothing here
// guards against a second run, so each function called must itself accept being repeated.
void RegisterGameComponents() {
    RegisterFoundationComponents();
    RegisterRunComponents();
    RegisterEconomyComponents();
    RegisterCourseComponents();
    RegisterPresentationComponents();
    RegisterEffectComponents();
    RegisterRiderComponents();
    RegisterBodyComponents();
    RegisterRobotComponents();
    RegisterOutfitComponents();
    RegisterServiceComponents();
    RegisterScreenComponents();
    RegisterHudComponents();
    RegisterResultComponents();
}
}  // namespace game
