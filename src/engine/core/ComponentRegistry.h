#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/CloneMap.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonMath.h"
#include "engine/core/Log.h"

namespace engine {

// Resolves a reference written in content (a path relative to a prefab root or a
// scene) to an object. Returns nullptr when nothing is there.
using ObjectResolver = std::function<GameObject*(std::string_view path)>;

template <class T>
struct IsWeakRef : std::false_type {};
template <class T>
struct IsWeakRef<WeakRef<T>> : std::true_type {
    using Target = T;
};
template <class T>
struct IsWeakRefVector : std::false_type {};
template <class T>
struct IsWeakRefVector<std::vector<WeakRef<T>>> : std::true_type {
    using Target = T;
};

// One designer-settable field of a component type.
struct FieldInfo {
    std::string name;
    bool isReference = false;
    // Value fields: set from JSON; false when the value does not convert.
    std::function<bool(Component&, const nlohmann::json&)> set;
    // Reference fields: set from a path (or list of paths) through the resolver.
    std::function<bool(Component&, const nlohmann::json&, const ObjectResolver&)> resolve;
    // Reference fields: point the copy's reference into the copied tree.
    std::function<void(Component&, const CloneMap&)> remap;
};

// A registered component type: how to make one, copy one and fill its fields.
struct ComponentType {
    std::string name;
    std::type_index type{typeid(void)};
    std::function<std::unique_ptr<Component>()> create;
    // Null for a type without a copy constructor: objects holding one cannot be copied.
    std::function<std::unique_ptr<Component>(const Component&)> clone;
    std::vector<FieldInfo> fields;

    const FieldInfo* FindField(std::string_view fieldName) const;
};

template <class T>
class ComponentTypeBuilder;

// Type name -> factory and fields, for prefabs, scenes, Instantiate and `--set`. It
// describes types only (like a vtable, it is the same for every app in the process);
// the `--set` values themselves live in the app's SettingOverrides.
class ComponentRegistry {
public:
    static ComponentRegistry& Instance();

    template <class T>
    ComponentTypeBuilder<T> Register(std::string name);

    const ComponentType* Find(std::string_view name) const;
    const ComponentType* Find(const std::type_info& type) const;
    std::vector<std::string> Names() const;

    // Switches of static classes that read their override themselves ("ABTest.IsEndlessMode").
    void RegisterStaticSetting(std::string typeDotField);
    // Whether "Type.field" names a value field of a registered component type or a static
    // setting, so a mistyped `--set` can be reported.
    bool IsKnownSetting(std::string_view typeDotField) const;

private:
    ComponentType& Add(std::string name, std::type_index type);
    std::vector<std::unique_ptr<ComponentType>> types_;
    std::unordered_map<std::string, ComponentType*> byName_;
    std::unordered_map<std::type_index, ComponentType*> byType_;
    std::vector<std::string> staticSettings_;
};

// Fluent description of a type's fields: .Field("speed", &Rider::speed).
template <class T>
class ComponentTypeBuilder {
public:
    explicit ComponentTypeBuilder(ComponentType& type) : type_(type) {}

    template <class M>
    ComponentTypeBuilder& Field(std::string name, M T::*member) {
        FieldInfo f;
        f.name = std::move(name);
        if constexpr (IsWeakRef<M>::value) {
            using X = typename IsWeakRef<M>::Target;
            f.isReference = true;
            f.resolve = [member](Component& c, const nlohmann::json& v, const ObjectResolver& r) {
                if (v.is_null()) return true;
                if (!v.is_string()) return false;
                X* target = ResolveAs<X>(r(v.get<std::string>()));
                static_cast<T&>(c).*member = WeakRef<X>(target);
                return target != nullptr;
            };
            f.remap = [member](Component& c, const CloneMap& map) {
                auto& ref = static_cast<T&>(c).*member;
                ref = WeakRef<X>(map.Remap(ref.Get()));
            };
        } else if constexpr (IsWeakRefVector<M>::value) {
            using X = typename IsWeakRefVector<M>::Target;
            f.isReference = true;
            f.resolve = [member](Component& c, const nlohmann::json& v, const ObjectResolver& r) {
                if (!v.is_array()) return false;
                auto& list = static_cast<T&>(c).*member;
                list.clear();
                bool ok = true;
                for (auto& item : v) {
                    X* target =
                        item.is_string() ? ResolveAs<X>(r(item.get<std::string>())) : nullptr;
                    if (!target && !item.is_null()) ok = false;
                    list.emplace_back(target);
                }
                return ok;
            };
            f.remap = [member](Component& c, const CloneMap& map) {
                for (auto& ref : static_cast<T&>(c).*member) ref = WeakRef<X>(map.Remap(ref.Get()));
            };
        } else {
            f.set = [member](Component& c, const nlohmann::json& v) {
                try {
                    M value = v.get<M>();
                    static_cast<T&>(c).*member = std::move(value);
                    return true;
                } catch (const std::exception&) {
                    return false;
                }
            };
        }
        type_.fields.push_back(std::move(f));
        return *this;
    }

private:
    template <class X>
    static X* ResolveAs(GameObject* go) {
        if (!go) return nullptr;
        if constexpr (std::is_same_v<X, GameObject>)
            return go;
        else if constexpr (std::is_same_v<X, Transform>)
            return &go->transform();
        else
            return go->GetComponent<X>();
    }
    ComponentType& type_;
};

template <class T>
ComponentTypeBuilder<T> ComponentRegistry::Register(std::string name) {
    static_assert(std::is_base_of_v<Component, T>);
    ComponentType& type = Add(std::move(name), std::type_index(typeid(T)));
    if constexpr (std::is_default_constructible_v<T>)
        type.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    if constexpr (std::is_copy_constructible_v<T>)
        type.clone = [](const Component& c) {
            return std::unique_ptr<Component>(std::make_unique<T>(static_cast<const T&>(c)));
        };
    return ComponentTypeBuilder<T>(type);
}

}  // namespace engine

// Registration is explicit: each module has a Register...Types() function that the
// application (and tests) call once. Static initialisers would be dropped by the
// linker from static libraries. Registering a name again replaces its description.
