/*
 * Turns named animation events into calls on the rider's body. Each event is looked up by name in
 * a fixed table of member functions, and the matching one is called without arguments on the
 * entity that personEntity refers to. Clip-end events, names not in the table and events arriving
 * after the body is gone have no effect.
 */
#include "game/riders/AnimatorEventReceive.h"

#include <string_view>
#include <utility>

#include "game/riders/PersonEntity.h"

namespace game {

void AnimatorEventReceive::OnAnimationEvent(const engine::AnimationEvent& event) {
    if (event.isClipEnd()) return;  // the clips key their own ends by name
    PersonEntity* body = personEntity.Get();
    if (!body) return;
    using Handler = void (PersonEntity::*)();
    static constexpr std::pair<std::string_view, Handler> kHandlers[] = {
        {"StopRunClipEnd", &PersonEntity::StopStartRunState},
        {"FallGroundClipEnd", &PersonEntity::StopFallGroundState},
        {"StopClipEnd", &PersonEntity::StopEndState},
        {"CelebrateClipEnd", &PersonEntity::StopCelebrateState},
        {"HandClipEnd", &PersonEntity::StopHandClip},
        {"StopRun0ClipEnd", &PersonEntity::StopRun0Clip},
        {"BeHitClipEnd", &PersonEntity::StopBeHitAnima},
        {"RunBoost", &PersonEntity::RunBoost},
        {"StopTurnClipEnd", &PersonEntity::TurnAnimationEnd},
    };
    // Names are compared in full, and the search ends at the first match, so one event triggers
    // one handler at most.
    for (const auto& [name, handler] : kHandlers)
        if (event.name == name) {
            (body->*handler)();
            return;
        }
}

}  // namespace game
