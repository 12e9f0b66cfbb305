#pragma once
#include <string_view>
#include <type_traits>

namespace engine {

// A message name that carries the argument types of its listeners, so that the
// compiler, not the running game, rejects a listener or a broadcast with other types:
//
//   inline constexpr engine::Message<bool, int> DoorClosed{"DoorClosed"};
//   Messenger::AddListener(DoorClosed, this, &Lamp::OnDoorClosed);  // void OnDoorClosed(bool, int)
//   Messenger::Broadcast(DoorClosed, locked, roomNumber);
//
// A listener's parameters must be exactly Args, each by value or by const reference;
// a broadcast's arguments must be exactly Args (no conversions: 1.0f is not an int).
// `name` is the bus name, for logs and analytics, and what a listener registered with a
// plain name made at run time meets: both sides share one channel and its run-time check.
//
// Cheap to include: it names no bus, so constant tables can hold messages.
template <class... Args>
struct Message {
    static_assert((std::is_same_v<Args, std::remove_cvref_t<Args>> && ...),
                  "message arguments are plain value types: no references, no const");

    std::string_view name;
};

}  // namespace engine
