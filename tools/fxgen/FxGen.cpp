/*
 * Turns JSON effect descriptions into the text of prefab files, held in memory until WriteOutput
 * puts them on disk. Generate parses the .json files of a folder in path order and gives each to
 * its own Sheet, which adds to one Output shared by the sheets. Make then goes effect by effect:
 * MakeEffect builds the root object, MakeTrail its trail component and MakeEmitter a child node
 * per emitter, after merging in the emitter's style. Make sets where_ before building an effect,
 * because the builders put it in their error messages. A bad description throws out of Generate,
 * so no Output is returned at all.
 */
#include "FxGen.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <stdexcept>

#include "Generator.h"
#include "JsonText.h"

namespace fxgen {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

namespace {

// Being noreturn lets functions such as Colour and Range end in a call to Fail without a return
// after it. The type matters too: std::runtime_error is not a json::exception, so Generate does
// not catch and prefix it a second time.
[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error(what);
}

// The defaults are opaque white, which is what an emitter or trail without a "color" gets.
struct Rgba {
    float r = 1, g = 1, b = 1, a = 1;
};

json J(const Rgba& c) {
    return json::array({c.r, c.g, c.b, c.a});
}

// One description file: its palette and emitter styles, and where errors point.
class Sheet {
public:
    // Keeps its own copy of the description. "about" is accepted as a key and not read, so it can
    // hold notes.
    Sheet(const json& d, std::string file) : d_(d), file_(std::move(file)) {
        if (d_.contains("palette")) palette_ = d_.at("palette");
        if (d_.contains("styles")) styles_ = d_.at("styles");
        // A misspelt top-level key has to stop the run here: "efects" would otherwise look like a
        // sheet without effects and produce nothing.
        for (auto& [key, value] : d_.items())
            if (key != "about" && key != "palette" && key != "styles" && key != "effects")
                Fail(file_ + ": unknown key \"" + key + "\"");
    }

    void Make(Output& out) {
        if (!d_.contains("effects")) return;
        for (auto& [path, e] : d_.at("effects").items()) {
            // Must come before MakeEffect, since Colour, Resolve and the builders read where_ when
            // they report a problem.
            where_ = file_ + ": " + path;
            // An effect keyed "3.Effect/e_snow" becomes "resources/3.Effect/e_snow.json".
            const std::string key = "resources/" + path + ".json";
            // The map is shared by the description files, so this also catches two files that
            // describe the same path. Without it the later one would silently replace the first.
            if (out.files.count(key)) Fail(where_ + ": made twice");
            json prefab = MakeEffect(path, e);
            // Changes the prefab in place, so it has to run before the text is made.
            coursegen::RoundNumbers(prefab);
            out.files[key] = coursegen::ToText(prefab);
        }
    }

private:
    // "#rrggbb", a palette name, or [r, g, b] / [r, g, b, a].
    Rgba Colour(const json& c) const {
        if (c.is_string()) {
            std::string s = c.get<std::string>();
            // An empty string is not looked up in the palette; it falls through to the length
            // check below and fails there.
            if (!s.empty() && s[0] != '#') {
                if (!palette_.contains(s))
                    Fail(where_ + ": colour \"" + s + "\" is not in the palette");
                // A palette entry follows the same rules as a direct colour, so it may be a hex
                // string, an array or another palette name.
                return Colour(palette_.at(s));
            }
            if (s.size() != 7) Fail(where_ + ": colour \"" + s + "\" is not #rrggbb");
            // Reads the two hex digits at the given position and scales them to 0..1. In
            // "#ff8000", hex(1) is 255 / 255 = 1, hex(3) is 128 / 255 = 0.502 and hex(5) is 0.
            auto hex = [&](int at) {
                return static_cast<float>(
                           std::stoi(s.substr(static_cast<size_t>(at), 2), nullptr, 16)) /
                       255.0f;
            };
            return {hex(1), hex(3), hex(5), 1};
        }
        // Array components are taken as they are, on the 0..1 scale and not divided by 255. Alpha
        // is 1 when the fourth is left out.
        if (c.is_array() && (c.size() == 3 || c.size() == 4))
            return {c[0].get<float>(), c[1].get<float>(), c[2].get<float>(),
                    c.size() == 4 ? c[3].get<float>() : 1.0f};
        Fail(where_ + ": a colour is \"#rrggbb\", a palette name or [r, g, b, a]");
    }

    // Checks the form and passes the value through unchanged, so a single number stays a number
    // and a pair stays a pair in the output.
    static json Range(const json& v) {
        if (v.is_number()) return v;
        if (v.is_array() && v.size() == 2) return v;
        Fail("a value is a number or [min, max]");
    }

    static json Vec(const json& v, const std::string& where) {
        if (!v.is_array() || v.size() != 3) Fail(where + ": expected [x, y, z]");
        return v;
    }

    // Euler degrees that turn local +z toward `dir` (pitch about x, then yaw about y).
    static json Facing(const json& dir, const std::string& where) {
        // Called for its check alone: the indexing below needs exactly three entries.
        Vec(dir, where);
        const float x = dir[0].get<float>(), y = dir[1].get<float>(), z = dir[2].get<float>();
        const float flat = std::sqrt(x * x + z * z);
        // A zero vector has no direction, yet atan2(0, 0) gives 0 and would quietly aim the
        // emitter along +z.
        if (flat < 1e-6f && std::abs(y) < 1e-6f) Fail(where + ": dir is zero");
        constexpr float kDeg = 57.29578f;
        // The length of dir does not matter, as both angles come from ratios. [1, 0, 0] gives
        // atan2(1, 0), a yaw of 90 degrees.
        const float yaw = std::atan2(x, z) * kDeg;
        // A positive turn about x takes +z down toward -y, hence the minus sign. Straight up, [0,
        // 1, 0], has flat = 0 and gives a pitch of -90.
        const float pitch = -std::atan2(y, flat) * kDeg;
        return json::array({pitch, yaw, 0});
    }

    static json Material(const std::string& blend, const std::string& where) {
        if (blend != "transparent" && blend != "additive")
            Fail(where + ": blend is transparent or additive");
        return json{{"mode", blend}, {"shader", "unlit"}};
    }

    // An emitter with its style's keys under its own.
    json Resolve(const json& e) const {
        // Without a style the emitter is used as written.
        if (!e.contains("style")) return e;
        const std::string name = e.at("style").get<std::string>();
        if (!styles_.contains(name)) Fail(where_ + ": style \"" + name + "\" does not exist");
        // Works on a copy, so the next emitter that uses the style sees it unchanged.
        json merged = styles_.at(name);
        // An own key replaces the style's whole value; lists are not joined. "style" is dropped
        // because MakeEmitter does not know that key. For the same reason a style cannot name
        // another style: its "style" key would survive the merge and be refused.
        for (auto& [key, value] : e.items())
            if (key != "style") merged[key] = value;
        return merged;
    }

    // Builds one child node with a single ParticleSystem component. Basic fields are written with
    // a default when the description lacks them; the optional ones appear in the output just when
    // they are given.
    json MakeEmitter(const json& raw) {
        const json e = Resolve(raw);
        static const std::set<std::string> known = {
            "name",    "at",    "dir",     "euler", "loop",    "duration", "awake", "rate",
            "perUnit", "burst", "life",    "speed", "size",    "color",    "alpha", "fade",
            "tintTo",  "grow",  "gravity", "drag",  "inherit", "shape",    "angle", "radius",
            "rim",     "box",   "max",     "local", "streak",  "sprite",   "blend", "active"};
        // Checks the merged keys, so a wrong key inside a style is reported at the emitter that
        // uses it.
        for (auto& [key, value] : e.items())
            if (!known.count(key)) Fail(where_ + ": unknown emitter key \"" + key + "\"");
        // The default name is the same for each unnamed emitter, so an effect with two of them
        // fails the name check in MakeEffect.
        const std::string name = e.value("name", std::string("Emitter"));
        const std::string at = where_ + " / " + name;

        json f;
        f["looping"] = e.value("loop", true);
        f["playOnAwake"] = e.value("awake", true);
        f["duration"] = e.value("duration", 1.0f);
        f["rateOverTime"] = e.value("rate", 0.0f);
        if (e.contains("perUnit")) f["rateOverDistance"] = e.at("perUnit");
        if (e.contains("burst")) {
            json bursts = json::array();
            const json& b = e.at("burst");
            if (b.is_number()) {
                // A bare number is one burst at the start: 20 becomes [{"time": 0, "count": 20}].
                bursts.push_back({{"time", 0}, {"count", b}});
            } else {
                for (const json& one : b) {
                    if (!one.is_array() || one.size() != 2)
                        Fail(at + ": burst is N or [[time, N], ...]");
                    bursts.push_back({{"time", one[0]}, {"count", one[1]}});
                }
            }
            f["bursts"] = bursts;
        }
        // The default is wrapped in json so that value() returns json. With a plain float default
        // it would convert to float and throw on a [min, max] pair.
        f["startLifetime"] = Range(e.value("life", json(1.0f)));
        f["startSpeed"] = Range(e.value("speed", json(1.0f)));
        f["startSize"] = Range(e.value("size", json(0.3f)));
        Rgba colour = e.contains("color") ? Colour(e.at("color")) : Rgba{};
        // "alpha" wins over an alpha that came with the colour.
        if (e.contains("alpha")) colour.a = e.at("alpha").get<float>();
        f["startColor"] = J(colour);
        // Fade keys [[t, alpha], ...], tinted from white toward "tintTo" over the life.
        if (e.contains("fade")) {
            // Without "tintTo" the tint is white, so the red, green and blue below stay 1 and the
            // fade changes alpha alone.
            const Rgba tint = e.contains("tintTo") ? Colour(e.at("tintTo")) : Rgba{};
            json keys = json::array();
            // Starts below zero so that a first key at 0 passes. Two keys at the same time pass as
            // well; only a step back is refused.
            float last = -1;
            for (const json& k : e.at("fade")) {
                if (!k.is_array() || k.size() != 2) Fail(at + ": fade is [[time, alpha], ...]");
                const float t = k[0].get<float>();
                if (t < last) Fail(at + ": fade keys go back in time");
                last = t;
                // Linear from white at t = 0 to the tint at t = 1. A tint red of 0.2 gives 1 +
                // (0.2 - 1) * 0.5 = 0.6 at half life.
                Rgba c{1 + (tint.r - 1) * t, 1 + (tint.g - 1) * t, 1 + (tint.b - 1) * t,
                       k[1].get<float>()};
                keys.push_back(json::array({t, J(c)}));
            }
            f["colorOverLifetime"] = keys;
        } else if (e.contains("tintTo")) {
            Rgba end = Colour(e.at("tintTo"));
            // With no fade keys the particle still fades out: the end alpha is 0 even if "tintTo"
            // carries its own alpha.
            end.a = 0;
            f["colorOverLifetimeEnd"] = J(end);
        }
        if (e.contains("grow")) {
            const json& g = e.at("grow");
            // A number sets the end size; anything else is passed on as the size curve.
            if (g.is_number())
                f["sizeOverLifetimeEnd"] = g;
            else
                f["sizeOverLifetime"] = g;
        }
        if (e.contains("gravity")) f["gravityModifier"] = e.at("gravity");
        if (e.contains("drag")) f["drag"] = e.at("drag");
        if (e.contains("inherit")) f["inheritVelocity"] = e.at("inherit");
        const std::string shape = e.value("shape", std::string("cone"));
        if (shape != "cone" && shape != "sphere" && shape != "box")
            Fail(at + ": shape is cone, sphere or box");
        f["shape"] = shape;
        if (e.contains("angle")) f["shapeAngle"] = e.at("angle");
        if (e.contains("radius")) f["shapeRadius"] = e.at("radius");
        // "rim" runs opposite to the output field: rim 1 gives thickness 0, and rim 0.25 gives
        // 0.75.
        if (e.contains("rim")) f["shapeRadiusThickness"] = 1.0f - e.at("rim").get<float>();
        if (e.contains("box")) f["shapeBoxSize"] = Vec(e.at("box"), at);
        f["maxParticles"] = e.value("max", 64);
        // Also inverted: an emitter that does not say "local" works in world space.
        f["worldSpace"] = !e.value("local", false);
        if (e.contains("streak")) {
            const json& s = e.at("streak");
            if (!s.is_array() || s.size() != 2)
                Fail(at + ": streak is [lengthScale, velocityScale]");
            f["renderMode"] = "stretched";
            f["lengthScale"] = s[0];
            f["velocityScale"] = s[1];
        }
        if (e.contains("sprite")) {
            const std::string sprite = e.at("sprite").get<std::string>();
            if (sprite != "soft" && sprite != "glint" && sprite != "puff")
                Fail(at + ": sprite is soft, glint or puff");
            f["sprite"] = sprite;
        }
        f["material"] = Material(e.value("blend", std::string("transparent")), at);

        json node;
        node["name"] = name;
        if (e.contains("active")) node["active"] = e.at("active");
        if (e.contains("at")) node["position"] = Vec(e.at("at"), at);
        // Both keys write the node's rotation. As the check sees merged keys, a "dir" from the
        // style and an "euler" on the emitter clash too.
        if (e.contains("dir") && e.contains("euler")) Fail(at + ": dir or euler, not both");
        if (e.contains("dir")) node["rotation"] = Facing(e.at("dir"), at);
        if (e.contains("euler")) node["rotation"] = Vec(e.at("euler"), at);
        node["components"] = json::array({{{"type", "ParticleSystem"}, {"fields", f}}});
        return node;
    }

    // Returns a component, not a node: MakeEffect puts it on the effect's root object.
    json MakeTrail(const json& t) {
        static const std::set<std::string> known = {"time", "width",  "color", "alpha",
                                                    "step", "points", "align", "blend"};
        for (auto& [key, value] : t.items())
            if (!known.count(key)) Fail(where_ + ": unknown trail key \"" + key + "\"");
        json f;
        f["time"] = t.value("time", 1.0f);
        const json width = t.value("width", json::array({0.2f, 0.0f}));
        if (!width.is_array() || width.size() != 2) Fail(where_ + ": width is [start, end]");
        f["startWidth"] = width[0];
        f["endWidth"] = width[1];
        Rgba start = t.contains("color") ? Colour(t.at("color")) : Rgba{};
        // The end takes the start's red, green and blue. Both alphas are then set from "alpha",
        // which replaces one given in the colour.
        Rgba end = start;
        const json alpha = t.value("alpha", json::array({1.0f, 0.0f}));
        if (!alpha.is_array() || alpha.size() != 2) Fail(where_ + ": alpha is [start, end]");
        start.a = alpha[0].get<float>();
        end.a = alpha[1].get<float>();
        f["startColor"] = J(start);
        f["endColor"] = J(end);
        f["minVertexDistance"] = t.value("step", 0.2f);
        f["maxPoints"] = t.value("points", 64);
        const std::string align = t.value("align", std::string("view"));
        if (align != "view" && align != "up") Fail(where_ + ": align is view or up");
        f["alignment"] = align;
        f["material"] = Material(t.value("blend", std::string("transparent")), where_);
        return json{{"type", "TrailRenderer"}, {"fields", f}};
    }

    json MakeEffect(const std::string& path, const json& e) {
        static const std::set<std::string> known = {"about", "layer", "scale", "emitters", "trail"};
        for (auto& [key, value] : e.items())
            if (!known.count(key)) Fail(where_ + ": unknown key \"" + key + "\"");
        json prefab;
        // Keeps the part after the last slash. With no slash rfind returns npos, and npos + 1
        // wraps to 0, so the whole path is the name.
        prefab["name"] = path.substr(path.rfind('/') + 1);
        prefab["layer"] = e.value("layer", 0);
        if (e.contains("scale")) {
            const float s = e.at("scale").get<float>();
            prefab["scale"] = json::array({s, s, s});
        }
        if (e.contains("trail")) prefab["components"] = json::array({MakeTrail(e.at("trail"))});
        if (e.contains("emitters")) {
            json children = json::array();
            std::set<std::string> names;
            for (const json& em : e.at("emitters")) {
                json node = MakeEmitter(em);
                // Emitters have no layer key of their own and take the effect's, so
                // prefab["layer"] must be set before this loop.
                node["layer"] = prefab["layer"];
                // insert reports false when the name is already in the set.
                if (!names.insert(node["name"].get<std::string>()).second)
                    Fail(where_ + ": two emitters named " + node["name"].get<std::string>());
                children.push_back(node);
            }
            prefab["children"] = children;
        }
        if (!prefab.contains("components") && !prefab.contains("children"))
            Fail(where_ + ": neither a trail nor emitters");
        return prefab;
    }

    json d_;
    std::string file_;
    json palette_ = json::object();
    json styles_ = json::object();
    // The file and effect being built, as "file: path"; empty until Make reaches its first effect.
    std::string where_;
};

}  // namespace

Output Generate(const fs::path& descriptionDir) {
    std::vector<fs::path> files;
    // Looks at the folder itself and not at its subfolders.
    for (const auto& entry : fs::directory_iterator(descriptionDir))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            files.push_back(entry.path());
    // Directory order is unspecified. Sorting makes the run repeatable, including which of several
    // errors is reported first.
    std::sort(files.begin(), files.end());
    // An empty Output handed to WriteOutput would make every file in the owned folders stale, so a
    // wrong folder has to stop here.
    if (files.empty()) Fail(descriptionDir.string() + ": no effect descriptions");
    Output out;
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        json d;
        try {
            d = json::parse(in);
        } catch (const std::exception& e) {
            Fail(file.filename().string() + ": " + e.what());
        }
        try {
            Sheet(d, file.filename().string()).Make(out);
        } catch (const json::exception& e) {
            Fail(file.filename().string() + ": " + e.what());
        }
    }
    return out;
}

// WriteOutput removes stale files in these folders, so a folder that also holds files from
// elsewhere must not be listed.
std::vector<std::string> OwnedFolders() {
    // Other effects share 3.Effect/; the trails and the plumes' folder are all ours.
    return {"resources/2.Person Resources/Trail", "resources/3.Effect/Snow"};
}

int WriteOutput(const Output& output, const fs::path& contentRoot) {
    return coursegen::WriteGeneratedFiles(output.files, contentRoot, OwnedFolders());
}

}  // namespace fxgen
