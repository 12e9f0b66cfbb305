#pragma once
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

// A list of listeners a widget calls when something happens to it (a click, a drag, a
// page coming to the centre). A listener is a method of a scene object, written
// `button->onClick.Add(this, &MainMenu::ClickPlay)`; it is skipped and dropped once its
// owner is destroyed, so a closed screen is never called. Listeners run in the order
// they were added; one added or removed while the event runs takes effect from the
// next call. Adding allocates (screens subscribe when they open, not every frame);
// calling does not.
template <class... Args>
class UIEvent {
public:
    template <class T>
    void Add(T* owner, void (T::*method)(Args...)) {
        if (!owner || Contains(owner, method)) return;
        Entry e;
        e.owner = owner;
        e.token = owner->lifeToken();
        static_assert(sizeof(method) <= sizeof(e.key));
        std::memcpy(e.key, &method, sizeof(method));
        e.self = owner;
        e.thunk = [](void* self, const unsigned char* key, Args... args) {
            void (T::*m)(Args...);
            std::memcpy(&m, key, sizeof(m));
            (static_cast<T*>(self)->*m)(args...);
        };
        entries_.push_back(std::move(e));
    }
    // A listener without an owner (tests, tools); it lives as long as the event.
    void Add(std::function<void(Args...)> call) {
        Entry e;
        e.call = std::make_shared<std::function<void(Args...)>>(std::move(call));
        entries_.push_back(std::move(e));
    }
    template <class T>
    void Remove(T* owner, void (T::*method)(Args...)) {
        for (Entry& e : entries_)
            if (e.owner == owner && SameKey(e, method)) e.removed = true;
        Compact();
    }
    // Drops every listener of `owner`.
    void RemoveAll(const Object* owner) {
        for (Entry& e : entries_)
            if (e.owner == owner) e.removed = true;
        Compact();
    }
    void Clear() {
        for (Entry& e : entries_) e.removed = true;
        Compact();
    }
    template <class T>
    bool Contains(const T* owner, void (T::*method)(Args...)) const {
        for (const Entry& e : entries_)
            if (!e.removed && e.owner == owner && SameKey(e, method) && Alive(e)) return true;
        return false;
    }
    // Listeners whose owner is still alive.
    int count() const {
        int n = 0;
        for (const Entry& e : entries_)
            if (!e.removed && Alive(e)) ++n;
        return n;
    }
    bool empty() const { return count() == 0; }

    void Invoke(Args... args) {
        ++running_;
        const size_t n = entries_.size();  // listeners added now wait for the next call
        for (size_t i = 0; i < n; ++i) {
            if (entries_[i].removed) continue;
            if (!Alive(entries_[i])) {
                entries_[i].removed = true;
                continue;
            }
            // The call may add listeners and move the list: copy what it needs first.
            const Entry& e = entries_[i];
            if (e.thunk) {
                unsigned char key[sizeof(e.key)];
                std::memcpy(key, e.key, sizeof(key));
                void* self = e.self;
                auto thunk = e.thunk;
                thunk(self, key, args...);
            } else if (e.call) {
                auto call = e.call;
                (*call)(args...);
            }
        }
        --running_;
        Compact();
    }

    // Copies of a widget start with no listeners: a listener belongs to whoever added it.
    UIEvent() = default;
    UIEvent(const UIEvent&) {}
    UIEvent& operator=(const UIEvent&) { return *this; }

private:
    struct Entry {
        const Object* owner = nullptr;
        std::shared_ptr<LifeToken> token;  // empty: a listener without an owner
        alignas(void*) unsigned char key[2 * sizeof(void*)] = {};
        void* self = nullptr;
        void (*thunk)(void*, const unsigned char*, Args...) = nullptr;
        std::shared_ptr<std::function<void(Args...)>> call;
        bool removed = false;
    };
    static bool Alive(const Entry& e) { return !e.owner || (e.token && e.token->alive); }
    template <class M>
    static bool SameKey(const Entry& e, M method) {
        unsigned char key[sizeof(e.key)] = {};
        std::memcpy(key, &method, sizeof(method));
        return std::memcmp(key, e.key, sizeof(key)) == 0;
    }
    void Compact() {
        if (running_) return;
        std::erase_if(entries_, [](const Entry& e) { return e.removed; });
    }
    std::vector<Entry> entries_;
    int running_ = 0;
};

}  // namespace engine
