/*
 * Builds an AnimatorController from a JSON document and answers name lookups on the result.
 * FromJson reads parameters first, then each layer's states, then its default state and
 * transitions, because each step resolves names against what the earlier ones stored and keeps
 * indices instead. Content it can't use throws, from the helpers here or from the JSON library,
 * and one catch turns that into a null result with an error text; unknown keys and harmless
 * contradictions become warnings. The bone map comes last, from the clips gathered along the way.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace engine {

namespace {

using nlohmann::json;

// Reserved name: as a transition's "from" it is stored as source index -1, and FromJson refuses a
// state that carries it, so the two can't be confused.
constexpr std::string_view kAnyState = "Any State";

// Catches misspelled keys without rejecting the content. The comparison is exact, so "Speed" is
// reported where "speed" is known. Callers check with Object first, since key() throws on
// iterators of non-objects.
void CheckKeys(const json& object, std::initializer_list<std::string_view> known,
               const std::string& where, std::vector<std::string>& warnings) {
    // Explicit iterators, because a range-for over a json object yields the values without their
    // keys.
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (std::find(known.begin(), known.end(), it.key()) == known.end())
            warnings.push_back("unknown key \"" + it.key() + "\" in " + where + " (ignored)");
    }
}

// Hands back its argument, so the check can be wrapped around an expression. The reference is no
// copy: it lives as long as the json passed in.
const json& Object(const json& j, const std::string& what) {
    if (!j.is_object()) throw std::invalid_argument(what + " must be a JSON object");
    return j;
}

const json& List(const json& j, const std::string& what) {
    if (!j.is_array()) throw std::invalid_argument(what + " must be a list");
    return j;
}

std::string Quote(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// A string or null makes get throw the library's own type error. The finiteness test catches
// numbers a float can't hold, such as 1e39, which would otherwise enter the controller as
// infinity.
float Finite(const json& j, const std::string& what) {
    float v = j.get<float>();
    if (!std::isfinite(v)) throw std::invalid_argument(what + " must be a number");
    return v;
}

AnimatorParameterType ParseType(const std::string& text) {
    if (text == "bool") return AnimatorParameterType::Bool;
    if (text == "float") return AnimatorParameterType::Float;
    if (text == "int") return AnimatorParameterType::Int;
    if (text == "trigger") return AnimatorParameterType::Trigger;
    throw std::invalid_argument("parameter type " + Quote(text) +
                                " is not bool, float, int or trigger");
}

// Modes are JSON strings, also "true" and "false": a bare JSON true fails earlier, when the caller
// converts the value to a string.
AnimatorConditionMode ParseMode(const std::string& text) {
    if (text == "true") return AnimatorConditionMode::If;
    if (text == "false") return AnimatorConditionMode::IfNot;
    if (text == "greater") return AnimatorConditionMode::Greater;
    if (text == "less") return AnimatorConditionMode::Less;
    if (text == "equals") return AnimatorConditionMode::Equals;
    if (text == "notEquals") return AnimatorConditionMode::NotEqual;
    throw std::invalid_argument("condition mode " + Quote(text) +
                                " is not true, false, greater, less, equals or notEquals");
}

// Whether a condition mode makes sense for a parameter type.
bool Fits(AnimatorConditionMode mode, AnimatorParameterType type) {
    switch (mode) {
        case AnimatorConditionMode::If:
            return type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
        // A trigger can be tested for being set but not for being unset, so "false" is left to
        // bools.
        case AnimatorConditionMode::IfNot:
            return type == AnimatorParameterType::Bool;
        case AnimatorConditionMode::Greater:
        case AnimatorConditionMode::Less:
            return type == AnimatorParameterType::Float || type == AnimatorParameterType::Int;
        // Exact comparison is offered for ints; a float condition has to use greater or less.
        case AnimatorConditionMode::Equals:
        case AnimatorConditionMode::NotEqual:
            return type == AnimatorParameterType::Int;
    }
    // ParseMode yields just the six modes handled above, each of which returns; this satisfies the
    // function's return type and rejects a value outside them.
    return false;
}

}  // namespace

// Interns a clip path: the first use loads the clip, later uses of the same path get the same
// index without another load. Paths "a", "b", "a" give 0, 1, 0. States and blend tree children
// hold these indices, so entries must not be reordered or removed.
int AnimatorController::ClipIndex(std::string_view path, const ClipLoader& loadClip) {
    for (size_t i = 0; i < clipPaths_.size(); ++i)
        if (clipPaths_[i] == path) return static_cast<int>(i);
    clipPaths_.emplace_back(path);
    // Pushed even when there is no loader, as null, because clips_ and clipPaths_ are parallel:
    // slot i of one belongs to slot i of the other.
    clips_.push_back(loadClip ? loadClip(path) : nullptr);
    return static_cast<int>(clips_.size() - 1);
}

// On failure returns null with `error` set to the first problem found; warnings gathered up to
// then stay in the list. On success `error` is left untouched. Clips are loaded through loadClip
// while the document is being read.
std::shared_ptr<AnimatorController> AnimatorController::FromJson(
    const json& root, const ClipLoader& loadClip, std::string& error,
    std::vector<std::string>& warnings) {
    auto c = std::make_shared<AnimatorController>();
    try {
        Object(root, "a controller");
        CheckKeys(root, {"parameters", "layers"}, "the controller", warnings);

        // The presence test has to precede the access: root is const, so operator[] can't insert a
        // missing key, and using it on one is undefined.
        if (root.contains("parameters")) {
            for (const json& p : List(root["parameters"], "\"parameters\"")) {
                Object(p, "a parameter");
                if (!p.contains("name") || !p["name"].is_string())
                    throw std::invalid_argument("a parameter needs a \"name\"");
                AnimatorParameter param;
                param.name = p["name"].get<std::string>();
                std::string where = "parameter " + Quote(param.name);
                CheckKeys(p, {"name", "type", "default"}, where, warnings);
                // The parameter is appended at the end of the loop body, so this search sees the
                // earlier ones and not itself.
                if (c->FindParameter(param.name) >= 0)
                    throw std::invalid_argument(where + " is declared twice");
                // An absent type means bool. The type must be known before the default is read,
                // since it decides which field the default goes to.
                param.type = ParseType(p.value("type", std::string("bool")));
                if (p.contains("default")) {
                    const json& d = p["default"];
                    switch (param.type) {
                        case AnimatorParameterType::Float:
                            param.defaultFloat = Finite(d, where);
                            break;
                        case AnimatorParameterType::Int:
                            // The library converts a fractional number by truncation, so 2.7
                            // becomes 2.
                            param.defaultInt = d.get<int>();
                            break;
                        case AnimatorParameterType::Bool:
                        // A trigger's default is a bool as well, so a trigger can start out set.
                        case AnimatorParameterType::Trigger:
                            param.defaultBool = d.get<bool>();
                            break;
                    }
                }
                c->parameters_.push_back(std::move(param));
            }
        }

        // Resolves a parameter reference to its index, and so can be used only after the parameter
        // list is complete. It takes json rather than a string so that callers can pass null for a
        // missing key and get the "needs a parameter name" error.
        auto parameter = [&](const json& name, const std::string& where) {
            if (!name.is_string()) throw std::invalid_argument(where + " needs a parameter name");
            int index = c->FindParameter(name.get<std::string>());
            if (index < 0)
                throw std::invalid_argument(where + " uses the undeclared parameter " +
                                            Quote(name.get<std::string>()));
            return index;
        };

        if (!root.contains("layers")) throw std::invalid_argument("a controller needs \"layers\"");
        for (const json& l : List(root["layers"], "\"layers\"")) {
            Object(l, "a layer");
            AnimatorLayer layer;
            // The layer is not in layers_ yet, so the size is its own index: an unnamed first
            // layer becomes "Layer 0".
            layer.name = l.value("name", "Layer " + std::to_string(c->layers_.size()));
            std::string lwhere = "layer " + Quote(layer.name);
            CheckKeys(
                l,
                {"name", "weight", "blending", "ikPass", "defaultState", "states", "transitions"},
                lwhere, warnings);
            // Out-of-range weights are pulled in rather than refused: 1.5 becomes 1, -0.2 becomes
            // 0.
            layer.defaultWeight =
                std::clamp(l.contains("weight") ? Finite(l["weight"], lwhere) : 1.0f, 0.0f, 1.0f);
            std::string blending = l.value("blending", std::string("override"));
            if (blending == "override")
                layer.blending = AnimatorLayerBlending::Override;
            else if (blending == "additive")
                layer.blending = AnimatorLayerBlending::Additive;
            else
                throw std::invalid_argument(lwhere + ": blending " + Quote(blending) +
                                            " is not override or additive");
            layer.ikPass = l.value("ikPass", false);

            // An empty list is an error too, because the default state falls back to index 0,
            // which must exist.
            if (!l.contains("states") || !l["states"].is_array() || l["states"].empty())
                throw std::invalid_argument(lwhere + " needs at least one state");
            for (const json& s : l["states"]) {
                Object(s, "a state");
                if (!s.contains("name") || !s["name"].is_string())
                    throw std::invalid_argument(lwhere + ": a state needs a \"name\"");
                AnimatorState state;
                state.name = s["name"].get<std::string>();
                std::string swhere = "state " + Quote(state.name);
                CheckKeys(s, {"name", "clip", "blendTree", "speed", "speedParameter", "loop"},
                          swhere, warnings);
                if (state.name == kAnyState)
                    throw std::invalid_argument(lwhere + ": \"Any State\" is not a state name");
                // Names must be unique within a layer, as transitions refer to states by name.
                // Another layer may reuse them.
                for (const AnimatorState& other : layer.states)
                    if (other.name == state.name)
                        throw std::invalid_argument(lwhere + ": " + swhere + " is declared twice");
                // Neither "clip" nor "blendTree" is required; a state without both keeps the
                // motion's initial values.
                if (s.contains("clip")) {
                    if (!s["clip"].is_string())
                        throw std::invalid_argument(swhere + ": \"clip\" must be a resource path");
                    state.motion.clip = c->ClipIndex(s["clip"].get<std::string>(), loadClip);
                }
                if (s.contains("blendTree")) {
                    const json& tree = Object(s["blendTree"], swhere + ": \"blendTree\"");
                    CheckKeys(tree, {"parameter", "children"}, swhere + " blend tree", warnings);
                    // A missing key yields a null json here, which the lambda reports with this
                    // state's name in the message.
                    state.motion.parameter =
                        parameter(tree.value("parameter", json()), swhere + " blend tree");
                    if (c->parameters_[state.motion.parameter].type != AnimatorParameterType::Float)
                        throw std::invalid_argument(swhere +
                                                    ": a blend tree needs a float parameter");
                    if (!tree.contains("children") || !tree["children"].is_array() ||
                        tree["children"].empty())
                        throw std::invalid_argument(swhere + ": a blend tree needs children");
                    for (const json& ch : tree["children"]) {
                        Object(ch, "a blend tree child");
                        CheckKeys(ch, {"clip", "threshold"}, swhere + " blend tree child",
                                  warnings);
                        if (!ch.contains("clip") || !ch["clip"].is_string())
                            throw std::invalid_argument(swhere +
                                                        ": a blend tree child needs a \"clip\"");
                        AnimatorMotion::Child child;
                        child.clip = c->ClipIndex(ch["clip"].get<std::string>(), loadClip);
                        child.threshold =
                            ch.contains("threshold") ? Finite(ch["threshold"], swhere) : 0.0f;
                        state.motion.children.push_back(child);
                    }
                    // Puts the children in ascending threshold whatever their order in the file.
                    // The stable sort keeps file order among equal thresholds: A at 2, B at 0, C
                    // at 2 becomes B, A, C.
                    std::stable_sort(
                        state.motion.children.begin(), state.motion.children.end(),
                        [](const auto& a, const auto& b) { return a.threshold < b.threshold; });
                    if (state.motion.clip >= 0)
                        warnings.push_back(
                            swhere + " has both a clip and a blend tree; it plays the blend tree");
                    // The tree wins over a clip given beside it. That clip was already registered
                    // by ClipIndex, so it keeps its slot and is still handed to the bone map.
                    state.motion.clip = -1;
                }
                // Not clamped, so zero and negative speeds are stored as written.
                if (s.contains("speed")) state.speed = Finite(s["speed"], swhere);
                if (s.contains("speedParameter")) {
                    state.speedParameter = parameter(s["speedParameter"], swhere);
                    if (c->parameters_[state.speedParameter].type != AnimatorParameterType::Float)
                        throw std::invalid_argument(
                            swhere + ": \"speedParameter\" must be a float parameter");
                }
                // Stored as a number, not a bool; without the key the field keeps its initial
                // value.
                if (s.contains("loop")) state.loop = s["loop"].get<bool>() ? 1 : 0;
                // The end event carries the state's name, so it is filled in before the state is
                // moved into the layer.
                state.clipEnd.name = state.name;
                state.clipEnd.kind = AnimationEventKind::ClipEnd;
                layer.states.push_back(std::move(state));
            }

            // Used once the layer's states are complete, so a transition may name a state written
            // further down, but not one of another layer. It throws instead of returning -1, since
            // -1 as a source already means any state.
            auto stateIndex = [&](const std::string& name, const std::string& where) {
                for (size_t i = 0; i < layer.states.size(); ++i)
                    if (layer.states[i].name == name) return static_cast<int>(i);
                throw std::invalid_argument(where + " names the unknown state " + Quote(name));
            };
            layer.defaultState =
                l.contains("defaultState")
                    ? stateIndex(l["defaultState"].get<std::string>(), lwhere + " default state")
                    : 0;

            if (l.contains("transitions")) {
                int number = 0;
                for (const json& t : List(l["transitions"], lwhere + " \"transitions\"")) {
                    // Counts the entries as written, including dropped ones, so messages match the
                    // file. If the first of three is dropped, the third is still called transition
                    // 3 although its stored index is 1.
                    ++number;
                    Object(t, "a transition");
                    std::string twhere = lwhere + " transition " + std::to_string(number);
                    CheckKeys(t,
                              {"from", "to", "conditions", "exitTime", "hasExitTime", "duration",
                               "offset", "canTransitionToSelf"},
                              twhere, warnings);
                    AnimatorTransition tr;
                    if (!t.contains("from") || !t["from"].is_string() || !t.contains("to") ||
                        !t["to"].is_string())
                        throw std::invalid_argument(twhere +
                                                    " needs \"from\" and \"to\" state names");
                    std::string from = t["from"].get<std::string>();
                    // The reserved name works as a source only; as "to" it fails in stateIndex,
                    // because no state can bear it.
                    tr.from = from == kAnyState ? -1 : stateIndex(from, twhere);
                    tr.to = stateIndex(t["to"].get<std::string>(), twhere);
                    // Giving "exitTime" is enough to turn it on, and "hasExitTime": false turns it
                    // off while the number stays in the file. "hasExitTime": true without a number
                    // has no effect.
                    tr.hasExitTime = t.contains("exitTime") && t.value("hasExitTime", true);
                    if (tr.hasExitTime) tr.exitTime = std::max(0.0f, Finite(t["exitTime"], twhere));
                    if (t.contains("duration"))
                        tr.duration = std::max(0.0f, Finite(t["duration"], twhere));
                    if (t.contains("offset"))
                        tr.offset = std::max(0.0f, Finite(t["offset"], twhere));
                    tr.canTransitionToSelf = t.value("canTransitionToSelf", false);
                    if (t.contains("conditions")) {
                        for (const json& cond : List(t["conditions"], twhere + " \"conditions\"")) {
                            Object(cond, "a condition");
                            CheckKeys(cond, {"parameter", "mode", "value"}, twhere + " condition",
                                      warnings);
                            AnimatorCondition k;
                            k.parameter = parameter(cond.value("parameter", json()), twhere);
                            // Without a mode the condition tests that the parameter is set. For a
                            // float or int that default doesn't fit, so the check below rejects it
                            // and such conditions must state their mode.
                            k.mode = ParseMode(cond.value("mode", std::string("true")));
                            const AnimatorParameter& p = c->parameters_[k.parameter];
                            if (!Fits(k.mode, p.type))
                                throw std::invalid_argument(
                                    twhere + ": mode " +
                                    Quote(cond.value("mode", std::string("true"))) +
                                    " does not suit parameter " + Quote(p.name));
                            if (cond.contains("value")) k.threshold = Finite(cond["value"], twhere);
                            tr.conditions.push_back(k);
                        }
                    }
                    // Nothing would hold such a transition back, so it is left out with a warning.
                    // One whose exit time was switched off and that lists no conditions ends up
                    // here as well. The test comes before the index is taken, which keeps stored
                    // indices free of gaps.
                    if (tr.conditions.empty() && !tr.hasExitTime) {
                        warnings.push_back(twhere +
                                           " has neither conditions nor an exit time (dropped)");
                        continue;
                    }
                    // The index is the slot the push_back below will fill, so it must be taken
                    // before that. The per-state and any-state lists hold such indices in file
                    // order, while the transitions themselves live in the layer.
                    int index = static_cast<int>(layer.transitions.size());
                    if (tr.from < 0)
                        layer.anyStateTransitions.push_back(index);
                    else
                        layer.states[tr.from].transitions.push_back(index);
                    layer.transitions.push_back(std::move(tr));
                }
            }
            c->layers_.push_back(std::move(layer));
        }
        // Needed besides the key check above, because "layers" may be present as an empty list.
        if (c->layers_.empty())
            throw std::invalid_argument("a controller needs at least one layer");
    } catch (const std::exception& ex) {
        // The JSON library's exceptions derive from std::exception too, so a value of the wrong
        // type ends here just like the errors thrown above.
        error = ex.what();
        return nullptr;
    }
    // Has to wait until the last layer is read, since every state and blend tree child may have
    // added a clip.
    c->boneMap_.Build(c->clips_);
    return c;
}

// Also called while FromJson is still filling the list, where it finds what has been added so far.
// An unknown name gives -1.
int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == name) return static_cast<int>(i);
    return -1;
}

// Layer names are not checked for duplicates on loading; the lowest index wins.
int AnimatorController::FindLayer(std::string_view name) const {
    for (size_t i = 0; i < layers_.size(); ++i)
        if (layers_[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindState(int layer, std::string_view name) const {
    // A layer outside the list, such as the -1 of a failed FindLayer, gives -1 instead of an
    // access out of bounds.
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) return -1;
    const auto& states = layers_[layer].states;
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

}  // namespace engine
