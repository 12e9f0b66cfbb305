#pragma once
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/bus/Message.h"
#include "engine/bus/MessageSignature.h"
#include "engine/core/Object.h"

namespace engine {

// Identifies one registration made with a callable, so that it can be removed again.
using ListenerHandle = std::uint64_t;

namespace bus_detail {

template <class... T>
struct TypeList {};

// The argument types a registration declares: the explicit ones when the caller wrote
// them, otherwise the parameter types of the handler.
template <class Explicit, class Deduced>
struct ChooseArgs;
template <class... D>
struct ChooseArgs<TypeList<>, TypeList<D...>> {
    using type = TypeList<std::remove_cvref_t<D>...>;
};
template <class E0, class... E, class... D>
struct ChooseArgs<TypeList<E0, E...>, TypeList<D...>> {
    using type = TypeList<std::remove_cvref_t<E0>, std::remove_cvref_t<E>...>;
};

// The parameter types of a non-generic callable (lambda, functor, function pointer);
// no parameters when they cannot be read (a generic lambda needs explicit types).
template <class M>
struct OperatorParams {
    using type = TypeList<>;
};
template <class R, class C, class... P>
struct OperatorParams<R (C::*)(P...)> {
    using type = TypeList<P...>;
};
template <class R, class C, class... P>
struct OperatorParams<R (C::*)(P...) const> {
    using type = TypeList<P...>;
};
template <class R, class C, class... P>
struct OperatorParams<R (C::*)(P...) noexcept> {
    using type = TypeList<P...>;
};
template <class R, class C, class... P>
struct OperatorParams<R (C::*)(P...) const noexcept> {
    using type = TypeList<P...>;
};
template <class F, class = void>
struct CallableParams {
    using type = TypeList<>;
};
template <class R, class... P>
struct CallableParams<R (*)(P...), void> {
    using type = TypeList<P...>;
};
template <class R, class... P>
struct CallableParams<R (*)(P...) noexcept, void> {
    using type = TypeList<P...>;
};
template <class F>
struct CallableParams<F, std::void_t<decltype(&F::operator())>>
    : OperatorParams<decltype(&F::operator())> {};

// Whether the callable's parameter types can be read (not a generic lambda, not an
// overloaded functor).
template <class F, class = void>
inline constexpr bool kReadableParams = false;
template <class R, class... P>
inline constexpr bool kReadableParams<R (*)(P...), void> = true;
template <class R, class... P>
inline constexpr bool kReadableParams<R (*)(P...) noexcept, void> = true;
template <class F>
inline constexpr bool kReadableParams<F, std::void_t<decltype(&F::operator())>> = true;

// A handler parameter P takes a message argument A exactly when it is A by value or by
// const reference: nothing that converts, nothing that could write into the sender's
// value.
template <class Params, class Args>
struct TakesExactly : std::false_type {};
template <class... P, class... A>
requires(sizeof...(P) == sizeof...(A)) struct TakesExactly<TypeList<P...>, TypeList<A...>>
    : std::bool_constant<((std::is_same_v<P, A> || std::is_same_v<P, const A&>)&&...)> {
};

// A callable takes a typed message when its readable parameters match exactly, or, for
// a generic one, when it can be called with the arguments as they are.
template <class Fn, class... A>
constexpr bool CallableTakesExactly() {
    if constexpr (kReadableParams<Fn>) {
        return TakesExactly<typename CallableParams<Fn>::type, TypeList<A...>>::value;
    } else {
        return std::is_invocable_v<Fn&, const A&...>;
    }
}

// One distinct address per member-pointer type, so that two methods whose pointers
// happen to have the same bytes (the same virtual slot in unrelated classes) differ.
template <class M>
inline constexpr char kMethodTypeTag = 0;

}  // namespace bus_detail

// The game's string-keyed message broadcaster.
//
// - Delivery is synchronous, in registration order; a handler may broadcast again.
// - Each broadcast reaches exactly the listeners registered when it began: a listener
//   added during delivery first hears the next broadcast; one removed during delivery
//   that has not run yet still runs for this broadcast. Removals made while a name is
//   being delivered are only marked and compacted once its delivery ends, so a
//   broadcast copies nothing and allocates nothing.
// - All listeners of one name take the same argument types. Adding or removing with
//   other types, broadcasting with other types, or removing from a name without
//   listeners is a programming error: it is logged as an error and ignored.
// - A typed message (Message<Args...>) makes that check at compile time for the names
//   known ahead; it shares its channel, and so the run-time check, with its plain name.
// - When the last listener of a name goes, the name is forgotten (any types may be
//   registered for it next). Nothing clears registrations wholesale except Clear().
// - Adding the same (owner, method) twice makes two registrations, heard twice;
//   each RemoveListener takes away the most recent one.
// - A listener whose owner is an engine object (component, game object) that was
//   destroyed without removing itself is skipped and dropped.
class MessageBus {
public:
    MessageBus() = default;
    ~MessageBus() = default;
    MessageBus(const MessageBus&) = delete;
    MessageBus& operator=(const MessageBus&) = delete;

    // Registers owner->method for `message`. The message's argument types are Args when
    // given, else the method's parameter types (by value or const reference alike).
    template <class... Args, class T, class C, class... P>
    void AddListener(std::string_view message, T* owner, void (C::*method)(P...));

    // Removes the most recent registration of owner->method for `message`.
    template <class... Args, class T, class C, class... P>
    void RemoveListener(std::string_view message, T* owner, void (C::*method)(P...));

    // Registers a callable (lambda, functor, function pointer) that lives as long as
    // `owner`: when the owner is an engine object, the listener ends with it. `owner`
    // may be null for a callable that depends on nothing. Argument types are Args when
    // given, else the callable's parameter types. Returns 0 if the listener was refused.
    template <class... Args, class Owner, class F>
    requires(!std::is_member_function_pointer_v<std::remove_cvref_t<F>>) ListenerHandle
        AddListener(std::string_view message, Owner* owner, F&& callable);

    // Removes a callable registration; false if it is no longer registered.
    bool RemoveListener(ListenerHandle handle);

    // Calls every listener of `message` with the arguments, in registration order.
    template <class... Args>
    void Broadcast(std::string_view message, const Args&... args);

    // The same three for a typed message (see Message): the compiler rejects a listener
    // whose parameters are not exactly the message's types (each by value or const
    // reference) and a broadcast whose arguments are not exactly those types.
    template <class... A, class T, class C, class... P>
    void AddListener(Message<A...> message, T* owner, void (C::*method)(P...));
    template <class... A, class T, class C, class... P>
    void RemoveListener(Message<A...> message, T* owner, void (C::*method)(P...));
    template <class... A, class Owner, class F>
    requires(!std::is_member_function_pointer_v<std::remove_cvref_t<F>>) ListenerHandle
        AddListener(Message<A...> message, Owner* owner, F&& callable);
    template <class... A, class... B>
    void Broadcast(Message<A...> message, const B&... args);

    // Listeners currently registered for `message` (0 for a forgotten name).
    int ListenerCount(std::string_view message) const;
    // Forgets every registration. For tests and engine teardown only.
    void Clear();

private:
    // The bytes of a member-function pointer, so that registrations of any method
    // type share one record and compare without templates.
    struct MethodBytes {
        alignas(void*) unsigned char bytes[2 * sizeof(void*)] = {};
        bool operator==(const MethodBytes& o) const {
            return std::memcmp(bytes, o.bytes, sizeof(bytes)) == 0;
        }
    };
    using Thunk = void (*)(void* target, const MethodBytes& method, const void* args);

    // Marks a registration that no broadcast removes: removedAt holds the stamp of the
    // removal, and a broadcast stamped earlier still delivers to it.
    static constexpr std::uint64_t kLive = std::numeric_limits<std::uint64_t>::max();

    struct Listener {
        const void* owner = nullptr;       // identity for removal
        void* target = nullptr;            // what the thunk calls: the owner or the callable
        const void* methodType = nullptr;  // which member-pointer type `method` holds
        MethodBytes method;
        Thunk thunk = nullptr;
        const MessageSignature* signature = nullptr;
        std::shared_ptr<LifeToken> life;  // the owner's, when it is an engine object
        std::shared_ptr<void> callable;   // keeps a callable listener alive
        ListenerHandle handle = 0;
        std::uint64_t removedAt = kLive;
    };

    struct Channel {
        const MessageSignature* signature = nullptr;  // null while the name is forgotten
        std::vector<Listener> listeners;              // registration order
        int live = 0;                                 // listeners not removed
        int delivering = 0;                           // broadcasts of this name in progress
        bool hasRemoved = false;                      // marked entries wait for compaction
    };

    // Lets a std::string_view find a channel without building a std::string.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };

    template <class... A>
    using ArgPack = std::tuple<const A&...>;

    template <class T, class M, class... A>
    static void CallMember(void* target, const MethodBytes& method, const void* args) {
        M m{};
        std::memcpy(&m, method.bytes, sizeof(M));
        const auto& pack = *static_cast<const ArgPack<A...>*>(args);
        std::apply([&](const A&... a) { (static_cast<T*>(target)->*m)(a...); }, pack);
    }

    template <class Fn, class... A>
    static void CallCallable(void* target, const MethodBytes&, const void* args) {
        const auto& pack = *static_cast<const ArgPack<A...>*>(args);
        std::apply([&](const A&... a) { (*static_cast<Fn*>(target))(a...); }, pack);
    }

    template <class T>
    static std::shared_ptr<LifeToken> LifeOf(const T* owner) {
        if constexpr (requires(const T* o) { LifeTokenOf(o); }) {
            if (owner) return LifeTokenOf(owner);
        }
        return nullptr;
    }

    template <class M>
    static MethodBytes BytesOf(M method) {
        static_assert(sizeof(M) <= sizeof(MethodBytes::bytes), "member pointer too large");
        MethodBytes b;
        std::memcpy(b.bytes, &method, sizeof(M));
        return b;
    }

    template <class T, class M, class... A>
    void AddMember(std::string_view message, T* owner, M method, bus_detail::TypeList<A...>);
    template <class T, class M, class... A>
    void RemoveMember(std::string_view message, T* owner, M method, bus_detail::TypeList<A...>);
    template <class Owner, class Fn, class F, class... A>
    ListenerHandle AddCallable(std::string_view message, Owner* owner, F&& callable,
                               bus_detail::TypeList<A...>);

    ListenerHandle Add(std::string_view message, Listener&& listener);
    void Remove(std::string_view message, const void* owner, const void* methodType,
                const MethodBytes& method, const MessageSignature* signature);
    void Deliver(std::string_view message, const MessageSignature* signature, const void* args);
    void RemoveAt(Channel& channel, std::size_t index);
    void EndDelivery(Channel& channel);
    static void LogNoOwner(std::string_view message);

    std::unordered_map<std::string, Channel, NameHash, std::equal_to<>> channels_;
    std::uint64_t clock_ = 0;  // stamps broadcasts and removals in the order they happen
    ListenerHandle nextHandle_ = 1;
    int delivering_ = 0;  // broadcasts in progress, of any name
};

template <class... Args, class T, class C, class... P>
void MessageBus::AddListener(std::string_view message, T* owner, void (C::*method)(P...)) {
    static_assert(std::is_base_of_v<C, T>, "the method must belong to the owner's class");
    using Chosen = typename bus_detail::ChooseArgs<bus_detail::TypeList<Args...>,
                                                   bus_detail::TypeList<P...>>::type;
    AddMember(message, owner, method, Chosen{});
}

template <class... Args, class T, class C, class... P>
void MessageBus::RemoveListener(std::string_view message, T* owner, void (C::*method)(P...)) {
    static_assert(std::is_base_of_v<C, T>, "the method must belong to the owner's class");
    using Chosen = typename bus_detail::ChooseArgs<bus_detail::TypeList<Args...>,
                                                   bus_detail::TypeList<P...>>::type;
    RemoveMember(message, owner, method, Chosen{});
}

template <class... Args, class Owner, class F>
requires(!std::is_member_function_pointer_v<std::remove_cvref_t<F>>)
    ListenerHandle MessageBus::AddListener(std::string_view message, Owner* owner, F&& callable) {
    using Fn = std::decay_t<F>;
    using Chosen =
        typename bus_detail::ChooseArgs<bus_detail::TypeList<Args...>,
                                        typename bus_detail::CallableParams<Fn>::type>::type;
    return AddCallable<Owner, Fn>(message, owner, std::forward<F>(callable), Chosen{});
}

template <class... A, class T, class C, class... P>
void MessageBus::AddListener(Message<A...> message, T* owner, void (C::*method)(P...)) {
    static_assert(std::is_base_of_v<C, T>, "the method must belong to the owner's class");
    static_assert(
        bus_detail::TakesExactly<bus_detail::TypeList<P...>, bus_detail::TypeList<A...>>::value,
        "the listener method must take exactly the message's argument types, each "
        "by value or by const reference");
    AddMember(message.name, owner, method, bus_detail::TypeList<A...>{});
}

template <class... A, class T, class C, class... P>
void MessageBus::RemoveListener(Message<A...> message, T* owner, void (C::*method)(P...)) {
    static_assert(std::is_base_of_v<C, T>, "the method must belong to the owner's class");
    static_assert(
        bus_detail::TakesExactly<bus_detail::TypeList<P...>, bus_detail::TypeList<A...>>::value,
        "the listener method must take exactly the message's argument types, each "
        "by value or by const reference");
    RemoveMember(message.name, owner, method, bus_detail::TypeList<A...>{});
}

template <class... A, class Owner, class F>
requires(!std::is_member_function_pointer_v<std::remove_cvref_t<F>>)
    ListenerHandle MessageBus::AddListener(Message<A...> message, Owner* owner, F&& callable) {
    using Fn = std::decay_t<F>;
    static_assert(bus_detail::CallableTakesExactly<Fn, A...>(),
                  "the listener must take exactly the message's argument types, each by value "
                  "or by const reference");
    return AddCallable<Owner, Fn>(message.name, owner, std::forward<F>(callable),
                                  bus_detail::TypeList<A...>{});
}

template <class... A, class... B>
void MessageBus::Broadcast(Message<A...> message, const B&... args) {
    static_assert(std::is_same_v<bus_detail::TypeList<B...>, bus_detail::TypeList<A...>>,
                  "the broadcast arguments must be exactly the message's argument types");
    const ArgPack<A...> pack(args...);
    Deliver(message.name, MessageSignature::Of<A...>(), &pack);
}

template <class T, class M, class... A>
void MessageBus::AddMember(std::string_view message, T* owner, M method,
                           bus_detail::TypeList<A...>) {
    static_assert(std::is_invocable_v<M, T*, const A&...>,
                  "the listener method cannot take the message's argument types");
    if (!owner) {
        LogNoOwner(message);
        return;
    }
    Listener l;
    l.owner = owner;
    l.target = const_cast<void*>(static_cast<const void*>(owner));
    l.methodType = &bus_detail::kMethodTypeTag<M>;
    l.method = BytesOf(method);
    l.thunk = &CallMember<std::remove_const_t<T>, M, A...>;
    l.signature = MessageSignature::Of<A...>();
    l.life = LifeOf<T>(owner);
    Add(message, std::move(l));
}

template <class T, class M, class... A>
void MessageBus::RemoveMember(std::string_view message, T* owner, M method,
                              bus_detail::TypeList<A...>) {
    Remove(message, owner, &bus_detail::kMethodTypeTag<M>, BytesOf(method),
           MessageSignature::Of<A...>());
}

template <class Owner, class Fn, class F, class... A>
ListenerHandle MessageBus::AddCallable(std::string_view message, Owner* owner, F&& callable,
                                       bus_detail::TypeList<A...>) {
    static_assert(std::is_invocable_v<Fn&, const A&...>,
                  "the listener cannot take the message's argument types");
    auto holder = std::make_shared<Fn>(std::forward<F>(callable));
    Listener l;
    l.owner = owner;
    l.target = holder.get();
    l.thunk = &CallCallable<Fn, A...>;
    l.signature = MessageSignature::Of<A...>();
    l.life = LifeOf<Owner>(owner);
    l.callable = std::move(holder);
    return Add(message, std::move(l));
}

template <class... Args>
void MessageBus::Broadcast(std::string_view message, const Args&... args) {
    const ArgPack<std::remove_cvref_t<Args>...> pack(args...);
    Deliver(message, MessageSignature::Of<Args...>(), &pack);
}

}  // namespace engine
