#pragma once
// A typed slot through which the engine's static facades (Debug, Time, Random,
// Messenger, Prefs, Physics, Resources, ...) reach the service the running engine
// registered. Exactly one service of each type is current at a time; tests install
// their own with ScopedService.

namespace engine {

template <class S>
class Service {
public:
    static S* Get() { return current_; }
    static void Set(S* service) { current_ = service; }

private:
    static inline S* current_ = nullptr;
};

// Installs a service for the lifetime of the scope and restores the previous one.
template <class S>
class ScopedService {
public:
    explicit ScopedService(S* service) : previous_(Service<S>::Get()) { Service<S>::Set(service); }
    ~ScopedService() { Service<S>::Set(previous_); }
    ScopedService(const ScopedService&) = delete;
    ScopedService& operator=(const ScopedService&) = delete;

private:
    S* previous_;
};

}  // namespace engine
