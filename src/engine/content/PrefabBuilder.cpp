/*
 * Turns hand-written JSON into unborn GameObject trees in two passes. The first walks the nodes
 * depth first, creating or cloning each object, then applying its settings, components, fields and
 * children; reference fields are only queued in `pending_`. The second pass, ResolveReferences,
 * runs once all objects exist, with a path lookup that differs between prefabs and scenes. The
 * queue holds raw pointers into the parsed JSON, so that document must stay alive and unmoved
 * until the second pass is over. Scenes therefore keep theirs in `scene_` from BeginScene to
 * FinishScene.
 */
#include "engine/content/PrefabBuilder.h"

#include <cmath>
#include <exception>
#include <typeindex>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/SettingOverrides.h"

namespace engine {

using nlohmann::json;

namespace {

// A short, printable picture of a content value for a warning. Never walks deep
// structures: a hostile file could nest them thousands of levels down.
std::string Describe(const json& v) {
    if (v.is_object()) return "an object";
    if (v.is_array()) {
        // Only an array of at most 8 plain values is printed in full: [1, 2, 3] appears as
        // written, while [[1], 2] becomes "an array of 2 items".
        bool flat = v.size() <= 8;
        for (const json& item : v)
            if (item.is_structured()) flat = false;
        if (!flat) return "an array of " + std::to_string(v.size()) + " items";
    }
    // The `replace` handler matters: by default dump throws on invalid UTF-8, and a warning about
    // bad content would then abort the build.
    std::string text = v.dump(-1, ' ', false, json::error_handler_t::replace);
    // 77 bytes plus the three dots keep the result at 80.
    if (text.size() > 80) text = text.substr(0, 77) + "...";
    return text;
}

// The object at `path` below `root`: "" or "." is the root itself, "Body/Head" a descendant.
GameObject* FindBelow(GameObject* root, std::string_view path) {
    while (path.starts_with("./")) path.remove_prefix(2);
    // "./" prefixes are gone by now, so "./Body" searches for "Body", and a bare "./" has become
    // empty and means the root.
    if (path.empty() || path == ".") return root;
    Transform* t = root->transform().Find(path);
    return t ? t->gameObject() : nullptr;
}

// Marks the whole subtree, including objects that came in with nested prefabs.
void MarkScene(GameObject* go, const std::string& sceneName) {
    go->SetSceneName(sceneName);
    for (Transform* child : go->transform().children()) MarkScene(child->gameObject(), sceneName);
}

// Lists every key an object node may have, including "name", "prefab", "components" and
// "children", which BuildNode handles itself. ApplyObjectSettings warns about any key not listed,
// so a new key must be added here as well as where it is read.
bool IsObjectKey(const std::string& key) {
    static const char* const kKeys[] = {"name",     "prefab",   "layer", "active",     "tag",
                                        "position", "rotation", "scale", "components", "children"};
    for (const char* k : kKeys)
        if (key == k) return true;
    return false;
}

}  // namespace

// The World is kept by reference and must outlive the builder. With an empty provider, every
// {"prefab": ...} node is warned about and skipped.
PrefabBuilder::PrefabBuilder(World& world, std::string source, PrefabProvider nestedPrefabs)
    : world_(world), source_(std::move(source)), nestedPrefabs_(std::move(nestedPrefabs)) {}

void PrefabBuilder::Warn(const std::string& path, const std::string& problem) {
    ++warnings_;
    Debug::LogWarning(source_ + ": " + (path.empty() ? std::string("(top level)") : path) + ": " +
                      problem);
}

// Catches the parser's exception and turns it into one error line and false; `out` is assigned
// only on success.
bool PrefabBuilder::Parse(std::string_view jsonText, json& out) {
    try {
        // Comments allowed: prefabs and scenes are written and annotated by hand.
        out = json::parse(jsonText.begin(), jsonText.end(), nullptr, true, true);
        return true;
    } catch (const std::exception& e) {
        Debug::LogError(source_ + ": not valid JSON: " + e.what());
        return false;
    }
}

GameObject* PrefabBuilder::BuildPrefab(std::string_view jsonText, std::string_view fallbackName) {
    // Queued references point into this local document. That works because BuildPrefabJson
    // resolves and clears them before it returns.
    json root;
    if (!Parse(jsonText, root)) return nullptr;
    return BuildPrefabJson(root, fallbackName);
}

GameObject* PrefabBuilder::BuildPrefabJson(const json& root, std::string_view fallbackName) {
    // Drops references left by a scene that was begun but never finished; their JSON may no longer
    // exist.
    pending_.clear();
    if (!root.is_object()) {
        Debug::LogError(source_ + ": a prefab must be a JSON object, not " + Describe(root));
        return nullptr;
    }
    GameObject* go = BuildNode(root, nullptr, "", 0, fallbackName);
    // Happens when the top level is itself a {"prefab": ...} node whose template is unavailable or
    // cannot be copied.
    if (!go) {
        Debug::LogError(source_ + ": the prefab has no root object");
        pending_.clear();
        return nullptr;
    }
    // Prefab paths start below the root and leave out its name: in a prefab "Crate", its child is
    // "Lid", not "Crate/Lid".
    ResolveReferences([go](std::string_view path) { return FindBelow(go, path); });
    return go;
}

bool PrefabBuilder::BuildScene(std::string_view jsonText, std::string_view sceneName,
                               std::vector<GameObject*>& roots) {
    if (!BeginScene(jsonText)) return false;
    // The caller's vector may already hold objects. With 2 in it and 3 built here, only indexes 2
    // to 4 are marked and searched as this scene's roots.
    const size_t first = roots.size();
    // Counts entries consumed, not objects returned, because a skipped entry yields nullptr while
    // later ones may still build.
    while (SceneObjectsBuilt() < SceneObjectCount())
        if (GameObject* go = BuildSceneObject()) roots.push_back(go);
    FinishScene(sceneName,
                std::vector<GameObject*>(roots.begin() + static_cast<long>(first), roots.end()));
    return true;
}

bool PrefabBuilder::BeginScene(std::string_view jsonText) {
    // State is reset before parsing, so after a failed BeginScene the object count is 0 and
    // BuildSceneObject returns nullptr.
    pending_.clear();
    scene_ = json();
    nextSceneObject_ = 0;
    json scene;
    if (!Parse(jsonText, scene)) return false;
    if (!scene.is_object()) {
        Debug::LogError(source_ + ": a scene must be a JSON object, not " + Describe(scene));
        return false;
    }
    for (auto& [key, value] : scene.items())
        if (key != "name" && key != "objects")
            Warn("", "unknown scene key \"" + key + "\" ignored");
    auto objects = scene.find("objects");
    if (objects == scene.end()) {
        Warn("", "the scene has no \"objects\"");
        // A scene without "objects" counts as a valid empty scene, not as a failure.
        scene_ = json::array();
        return true;
    }
    if (!objects->is_array()) {
        Debug::LogError(source_ + ": \"objects\" must be an array, not " + Describe(*objects));
        return false;
    }
    // The array moves to its final place before any object is built. From here until FinishScene
    // `scene_` must not change, since queued references point at values inside it.
    scene_ = std::move(*objects);
    return true;
}

// Is 0 before BeginScene, after a failed one and again after FinishScene, when `scene_` is null.
size_t PrefabBuilder::SceneObjectCount() const {
    return scene_.is_array() ? scene_.size() : 0;
}

// nullptr does not tell a skipped entry from the end of the scene; callers compare
// SceneObjectsBuilt with SceneObjectCount for that. The index moves on before the entry is built,
// so a bad entry is not tried twice.
GameObject* PrefabBuilder::BuildSceneObject() {
    if (nextSceneObject_ >= SceneObjectCount()) return nullptr;
    return BuildNode(scene_[nextSceneObject_++], nullptr, "", 0, "GameObject");
}

// Call once, after the last BuildSceneObject. `sceneRoots` must list the roots built, since
// references are looked up first among exactly these.
void PrefabBuilder::FinishScene(std::string_view sceneName,
                                const std::vector<GameObject*>& sceneRoots) {
    std::string name(sceneName);
    for (GameObject* go : sceneRoots) MarkScene(go, name);
    World& world = world_;
    ResolveReferences([&sceneRoots, &world](std::string_view path) -> GameObject* {
        // "Player/Body/Head" splits into root name "Player" and rest "Body/Head". "Player" alone
        // leaves the rest empty, which FindBelow answers with the root itself.
        size_t slash = path.find('/');
        std::string_view rootName = path.substr(0, slash);
        std::string_view rest =
            slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Roots may share a name, so a root that lacks the rest of the path does not end the
        // search; the next one of that name is tried.
        for (GameObject* root : sceneRoots)
            if (root->name() == rootName)
                if (GameObject* found = FindBelow(root, rest)) return found;
        // Objects kept from an earlier scene (managers that survive loading).
        return path.empty() ? nullptr : world.Find(path);
    });
    // Released only now, because ResolveReferences has just read the queued values out of it.
    scene_ = json();
}

// Builds one node and, by recursion, everything under it. nullptr means the node was skipped along
// with its children. `parentPath` is used for warnings only; the real link is `parent`, which is
// null for a root.
GameObject* PrefabBuilder::BuildNode(const json& node, Transform* parent,
                                     const std::string& parentPath, int depth,
                                     std::string_view fallbackName) {
    if (!node.is_object()) {
        Warn(parentPath, "an object entry is " + Describe(node) + ", not an object; skipped");
        return nullptr;
    }
    // The root has depth 0, so depth 100 is still built and depth 101 is refused. A nested
    // prefab's own levels are not counted here.
    if (depth > kMaxDepth) {
        Warn(parentPath, "objects nested more than " + std::to_string(kMaxDepth) +
                             " levels deep; the deeper ones are skipped");
        return nullptr;
    }
    GameObject* go = nullptr;
    bool nested = false;
    auto name = node.find("name");
    if (name != node.end() && !name->is_string()) {
        Warn(parentPath, "\"name\" must be a string, not " + Describe(*name));
        // A name of the wrong type is treated as absent: a plain object gets the fallback name, a
        // nested prefab keeps its template's name.
        name = node.end();
    }
    if (auto prefab = node.find("prefab"); prefab != node.end()) {
        if (!prefab->is_string()) {
            Warn(parentPath, "\"prefab\" must be a resource path, not " + Describe(*prefab) +
                                 "; the object is skipped");
            return nullptr;
        }
        std::string path = prefab->get<std::string>();
        const GameObject* nestedTemplate = nestedPrefabs_ ? nestedPrefabs_(path) : nullptr;
        if (!nestedTemplate) {
            Warn(parentPath,
                 "nested prefab \"" + path + "\" is not available; the object is skipped");
            return nullptr;
        }
        // The template is shared, so the settings below go onto this copy of it.
        go = world_.CloneUnborn(nestedTemplate, parent);
        if (!go) {
            Warn(parentPath,
                 "nested prefab \"" + path + "\" cannot be copied; the object is skipped");
            return nullptr;
        }
        if (name != node.end()) go->SetName(name->get<std::string>());
        nested = true;
    } else {
        std::string objectName;
        if (name != node.end()) {
            objectName = name->get<std::string>();
        } else {
            objectName = std::string(fallbackName);
            Warn(parentPath, "an object without a \"name\" is called \"" + objectName + "\"");
        }
        go = world_.CreateObject(std::move(objectName), parent);
    }
    // Uses the object's final name, which for a nested prefab without "name" comes from the
    // template. A child "Lid" of "Crate" is reported as "Crate/Lid".
    std::string path = parentPath.empty() ? go->name() : parentPath + "/" + go->name();
    ApplyObjectSettings(node, *go, path);
    if (auto components = node.find("components"); components != node.end())
        BuildComponents(*components, *go, path, nested);
    if (auto children = node.find("children"); children != node.end()) {
        if (!children->is_array()) {
            Warn(path, "\"children\" must be an array, not " + Describe(*children));
        } else {
            // Children are always added, even on a nested prefab: a child with the name of one the
            // template has is a second object, not a change to the first. A child that is skipped
            // leaves its siblings and this object in place.
            for (const json& child : *children)
                BuildNode(child, &go->transform(), path, depth + 1, "GameObject");
        }
    }
    return go;
}

// Touches only the settings the node mentions, so a nested prefab's copy keeps its template's
// values for the rest. A bad value is warned about and the current one stays.
void PrefabBuilder::ApplyObjectSettings(const json& node, GameObject& go, const std::string& path) {
    for (auto& [key, value] : node.items()) {
        if (!IsObjectKey(key)) {
            Warn(path, "unknown key \"" + key + "\" ignored");
            continue;
        }
        if (key == "layer") {
            if (!value.is_number()) {
                Warn(path, "\"layer\" must be a number, not " + Describe(value));
                continue;
            }
            // Read wide so a huge value clamps instead of wrapping.
            double wanted = value.is_number_float() ? value.get<double>()
                            : value.is_number_unsigned()
                                ? static_cast<double>(value.get<std::uint64_t>())
                                : static_cast<double>(value.get<std::int64_t>());
            // NaN would pass both range tests below, and converting it to int is undefined. JSON
            // text cannot hold one, but a document passed to BuildPrefabJson can. It becomes layer
            // 0 without a warning.
            if (std::isnan(wanted)) wanted = 0;
            // 40 becomes 31 and -3 becomes 0, each with a warning. 2.7 is within range, so it
            // passes silently and the cast cuts it to 2.
            double clamped = wanted < 0 ? 0 : (wanted > 31 ? 31 : wanted);
            if (clamped != wanted)
                Warn(path, "layer " + Describe(value) + " is outside 0..31; using " +
                               std::to_string(static_cast<int>(clamped)));
            go.SetLayer(static_cast<int>(clamped));
        } else if (key == "active") {
            // Only a JSON boolean counts; 1 or "true" is warned about.
            if (value.is_boolean())
                go.SetActive(value.get<bool>());
            else
                Warn(path, "\"active\" must be true or false, not " + Describe(value));
        } else if (key == "tag") {
            if (value.is_string())
                go.SetTag(value.get<std::string>());
            else
                Warn(path, "\"tag\" must be a string, not " + Describe(value));
        } else if (key == "position" || key == "rotation" || key == "scale") {
            // The conversion runs before the setter is called, so when it throws the transform
            // keeps the value it had.
            try {
                if (key == "position")
                    go.transform().SetLocalPosition(value.get<Vec3>());
                else if (key == "rotation")
                    go.transform().SetLocalRotation(value.get<Quat>());
                else
                    go.transform().SetLocalScale(value.get<Vec3>());
            } catch (const std::exception&) {
                Warn(path, "\"" + key + "\" must be [x, y, z], not " + Describe(value));
            }
        }
    }
}

// With `ontoExisting` false each entry creates a component. With it true an entry adjusts the
// first component of its type and creates one only if there is none, so two entries of one type
// both land on the same component.
void PrefabBuilder::BuildComponents(const json& list, GameObject& go, const std::string& path,
                                    bool ontoExisting) {
    if (!list.is_array()) {
        Warn(path, "\"components\" must be an array, not " + Describe(list));
        return;
    }
    auto& registry = ComponentRegistry::Instance();
    for (const json& entry : list) {
        if (!entry.is_object()) {
            Warn(path, "a component entry is " + Describe(entry) + ", not an object; skipped");
            continue;
        }
        auto typeName = entry.find("type");
        if (typeName == entry.end() || !typeName->is_string()) {
            Warn(path, "a component entry has no \"type\" name; skipped");
            continue;
        }
        const ComponentType* type = registry.Find(typeName->get<std::string>());
        if (!type) {
            Warn(path, "unknown component type \"" + typeName->get<std::string>() + "\"; skipped");
            continue;
        }
        Component* component = nullptr;
        if (ontoExisting) {
            // A nested prefab's node adjusts the component it already has.
            for (auto& existing : go.components()) {
                // typeid on a reference gives the object's actual class. The match is exact: an
                // entry naming a base type does not find a component derived from it.
                Component& candidate = *existing;
                if (std::type_index(typeid(candidate)) == type->type) {
                    component = &candidate;
                    break;
                }
            }
        }
        if (!component) {
            // A type without a create function can still be adjusted on a nested prefab's copy; it
            // just cannot be added.
            if (!type->create) {
                Warn(path,
                     "component type " + type->name + " cannot be made from content; skipped");
                continue;
            }
            component = go.AddComponent(type->create());
        }
        for (auto& [key, value] : entry.items()) {
            if (key == "type") continue;
            if (key == "enabled") {
                if (value.is_boolean())
                    component->SetEnabled(value.get<bool>());
                else
                    Warn(path, type->name + ": \"enabled\" must be true or false");
            } else if (key == "fields") {
                if (value.is_object())
                    SetFields(value, *component, *type, path);
                else
                    Warn(path,
                         type->name + ": \"fields\" must be an object, not " + Describe(value));
            } else {
                Warn(path, type->name + ": unknown key \"" + key + "\" ignored");
            }
        }
        // Designer overrides from the command line win over what the file says.
        if (const SettingOverrides* settings = SettingOverrides::Current())
            settings->ApplyTo(*component);
    }
}

// Handles each field on its own, so one bad value does not stop the others. Plain values are set
// at once; references wait for ResolveReferences.
void PrefabBuilder::SetFields(const json& fields, Component& component, const ComponentType& type,
                              const std::string& path) {
    for (auto& [key, value] : fields.items()) {
        const FieldInfo* field = type.FindField(key);
        if (!field) {
            Warn(path, type.name + " has no field \"" + key + "\"; ignored");
            continue;
        }
        if (field->isReference) {
            // `value` refers to the element inside the document, not to a copy made by the loop,
            // so its address stays good for as long as the document does. The path and type name
            // are copied for a later warning.
            pending_.push_back({&component, field, &value, path, type.name});
            continue;
        }
        // A field with no setter is reported just like a value its setter refuses.
        if (!field->set || !field->set(component, value))
            Warn(path, type.name + "." + key + ": cannot use the value " + Describe(value) +
                           "; the default is kept");
    }
}

// The resolver decides what a path is relative to: the prefab's root or the scene's root names. As
// this pass comes after BuildComponents, references are also written after any command-line
// overrides.
void PrefabBuilder::ResolveReferences(const ObjectResolver& resolver) {
    for (const PendingReference& ref : pending_) {
        // A missing resolve function, a false result and an exception all end in the same warning,
        // and the loop goes on to the next reference.
        bool ok = false;
        try {
            ok = ref.field->resolve && ref.field->resolve(*ref.component, *ref.value, resolver);
        } catch (const std::exception&) {
            ok = false;
        }
        if (!ok)
            Warn(ref.objectPath, ref.typeName + "." + ref.field->name + ": the reference " +
                                     Describe(*ref.value) +
                                     " does not lead to a fitting object; left empty");
    }
    // The pointers must not outlive the document, which the callers may drop right after this.
    pending_.clear();
}

}  // namespace engine
