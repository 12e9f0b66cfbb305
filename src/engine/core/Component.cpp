/*
 * Connects a component to the object and world it belongs to, and works out its printable name
 * from the registry or, failing that, from C++ type information.
 */
#include "engine/core/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

Transform& Component::transform() const {
    return gameObject_->transform();
}
World& Component::world() const {
    return gameObject_->world();
}

// The flag is stored before the checks, so a component that is unattached, unborn or under an
// inactive object just remembers it. Switching off reaches the world only if OnEnable has run,
// which keeps the two hooks paired.
void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (!gameObject_ || !gameObject_->born() || destroyed_) return;
    if (!gameObject_->activeInHierarchy()) return;
    if (on)
        gameObject_->world().AwakeAndEnable(gameObject_);
    else if (enabledCalled_)
        gameObject_->world().DisableComponent(this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && gameObject_ && gameObject_->activeInHierarchy();
}

void Component::CancelInvoke() {
    world().CancelInvoke(this, nullptr);
}

std::string ReadableTypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

std::string Component::TypeName() const {
    const Component& self = *this;
    // typeid on a reference to a polymorphic object yields its dynamic type, so a derived class is
    // looked up as itself.
    const ComponentType* type = ComponentRegistry::Instance().Find(typeid(self));
    return type ? type->name : ReadableTypeName(typeid(self));
}

}  // namespace engine
