#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/anim/AnimationEvent.h"

namespace engine {

// A table "event name -> member function" for an AnimationEventReceiver, so a receiver
// reads as the list of events it answers:
//
//   void OnAnimationEvent(const AnimationEvent& e) override {
//       static const AnimationEventHandlers<RiderEvents> handlers{
//           {"Land", &RiderEvents::OnLand}, {"Boost", &RiderEvents::OnBoost}};
//       handlers.Dispatch(*this, e);
//   }
//
// Only keyed events are matched; clip-end events carry state names and are told apart
// with AnimationEvent::isClipEnd().
template <class T>
class AnimationEventHandlers {
public:
    using Handler = void (T::*)();

    AnimationEventHandlers(std::initializer_list<std::pair<std::string_view, Handler>> entries) {
        for (auto& [name, handler] : entries) entries_.emplace_back(std::string(name), handler);
    }

    // Calls the handler named like the event; false when the table has none.
    bool Dispatch(T& target, const AnimationEvent& event) const {
        if (event.isClipEnd()) return false;
        for (auto& [name, handler] : entries_) {
            if (name == event.name) {
                (target.*handler)();
                return true;
            }
        }
        return false;
    }

private:
    std::vector<std::pair<std::string, Handler>> entries_;
};

}  // namespace engine
