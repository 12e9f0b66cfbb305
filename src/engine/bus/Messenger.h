#pragma once
#include <string_view>
#include <utility>

#include "engine/bus/MessageBus.h"
#include "engine/core/Service.h"

// The facade game code sends and hears messages through. Every call goes to the
// engine's current MessageBus (engine::Service<engine::MessageBus>); without one the
// call does nothing and the missing bus is reported once.
//
// Messages the game knows ahead are typed constants (engine::Message), checked by the
// compiler; a name made at run time goes by its text and is checked by the bus.
//
//   inline constexpr engine::Message<bool, int> DoorClosed{"DoorClosed"};
//   Messenger::AddListener(DoorClosed, this, &Lamp::OnDoorClosed);
//   Messenger::Broadcast(DoorClosed, locked, roomNumber);
//   Messenger::Broadcast<int>(nameMadeAtRunTime, 3);   // checked when it is delivered
namespace Messenger {

// The bus in force, or null (reported once until a bus is installed again).
engine::MessageBus* CurrentBus();

template <class... Args, class T, class C, class... P>
void AddListener(std::string_view message, T* owner, void (C::*method)(P...)) {
    if (engine::MessageBus* bus = CurrentBus()) bus->AddListener<Args...>(message, owner, method);
}

template <class... Args, class T, class C, class... P>
void RemoveListener(std::string_view message, T* owner, void (C::*method)(P...)) {
    if (engine::MessageBus* bus = CurrentBus())
        bus->RemoveListener<Args...>(message, owner, method);
}

// A callable listener that lives as long as `owner` (see MessageBus::AddListener).
template <class... Args, class Owner, class F>
requires(!std::is_member_function_pointer_v<std::remove_cvref_t<F>>) engine::ListenerHandle
    AddListener(std::string_view message, Owner* owner, F&& callable) {
    engine::MessageBus* bus = CurrentBus();
    return bus ? bus->AddListener<Args...>(message, owner, std::forward<F>(callable)) : 0;
}

inline bool RemoveListener(engine::ListenerHandle handle) {
    engine::MessageBus* bus = CurrentBus();
    return bus && bus->RemoveListener(handle);
}

template <class... Args>
void Broadcast(std::string_view message, const Args&... args) {
    if (engine::MessageBus* bus = CurrentBus()) bus->Broadcast<Args...>(message, args...);
}

// Typed messages: the listener's or the broadcast's types must be the message's.
template <class... A, class T, class C, class... P>
void AddListener(engine::Message<A...> message, T* owner, void (C::*method)(P...)) {
    if (engine::MessageBus* bus = CurrentBus()) bus->AddListener(message, owner, method);
}

template <class... A, class T, class C, class... P>
void RemoveListener(engine::Message<A...> message, T* owner, void (C::*method)(P...)) {
    if (engine::MessageBus* bus = CurrentBus()) bus->RemoveListener(message, owner, method);
}

template <class... A, class Owner, class F>
requires(!std::is_member_function_pointer_v<std::remove_cvref_t<F>>) engine::ListenerHandle
    AddListener(engine::Message<A...> message, Owner* owner, F&& callable) {
    engine::MessageBus* bus = CurrentBus();
    return bus ? bus->AddListener(message, owner, std::forward<F>(callable)) : 0;
}

template <class... A, class... B>
void Broadcast(engine::Message<A...> message, const B&... args) {
    if (engine::MessageBus* bus = CurrentBus()) bus->Broadcast(message, args...);
}

}  // namespace Messenger
