/*
 * Expands compact outfit descriptions into full part lists in which the shorthands for meshes,
 * bones and colours are resolved. ExpandOutfits goes through the families of kFamilies, and
 * ExpandPiece joins the styles a piece names into one list by calling ExpandStyle for each.
 * ExpandStyle does the work on a single part, with Mesh, BoneName and Colour resolving its entries
 * and Mirror making the right-hand copy. ExpandBodyExtras sends the body's optional parts through
 * the same ExpandStyle. No state is kept between calls; the palette, bone names and error location
 * are handed down as arguments.
 */
#include "OutfitGen.h"

#include <algorithm>
#include <stdexcept>

namespace ridergen {

using json = nlohmann::ordered_json;

namespace {

[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error(what);
}

struct Family {
    const char* key;     // the list in outfits.json
    const char* folder;  // where the templates go
    // Null and "" mean different things: null makes ExpandStyle read a bone from each part, while
    // "" is a fixed answer of no bone.
    const char* bone;    // the bone every part dresses ("" for single objects)
    const char* root;    // the body node single objects hang under ("" for none)
};

// Helmets dress the head bone; suits name a bone per part; goggles, boards and sticks
// are single objects.
const Family kFamilies[] = {
    {"helmets", "2.Person Resources/2.cloth/1.Helm/helmet/", "Bip001 Head", ""},
    {"glasses", "2.Person Resources/2.cloth/1.Helm/glasses/", "", "glassesRoot"},
    {"suits", "2.Person Resources/2.cloth/2.Suit/", nullptr, ""},
    {"boards", "2.Person Resources/2.cloth/3.Board/Ban/", "", ""},
    {"sticks", "2.Person Resources/2.cloth/3.Board/Zhang/", "", ""},
};

// Mesh shorthands: {"box": [x, y, z]}, {"sphere": [r, segments, rings]},
// {"cylinder" | "cone": [r, h, segments]}, {"capsule": [r, h, segments, rings]},
// {"wedge": [angle, width, length]}; a full description (with "primitive") as it is.
json Mesh(const json& m, const std::string& where) {
    if (!m.is_object()) Fail(where + ": a mesh is an object");
    // Comes before the size check, because a full description has several keys.
    if (m.contains("primitive")) return m;
    // An empty object fails here too, which m.begin() below depends on.
    if (m.size() != 1) Fail(where + ": a mesh shorthand names one shape");
    const std::string kind = m.begin().key();
    const json& a = m.begin().value();
    // Reads one entry of the shorthand's list, or the fallback when the list is too short or is no
    // list. {"sphere": [0.2]} gives radius 0.2, 10 segments and 6 rings.
    auto num = [&](size_t i, double fallback) {
        return a.is_array() && i < a.size() ? a[i].get<double>() : fallback;
    };
    // The box list is handed on as the size without being read, so it has no fallbacks.
    if (kind == "box") return {{"primitive", "box"}, {"size", a}};
    if (kind == "sphere")
        return {{"primitive", "sphere"},
                {"radius", num(0, 0.1)},
                {"segments", static_cast<int>(num(1, 10))},
                {"rings", static_cast<int>(num(2, 6))}};
    if (kind == "cylinder" || kind == "cone")
        return {{"primitive", kind},
                {"radius", num(0, 0.1)},
                {"height", num(1, 0.1)},
                {"segments", static_cast<int>(num(2, 10))}};
    if (kind == "capsule")
        return {{"primitive", "capsule"},
                {"radius", num(0, 0.1)},
                {"height", num(1, 0.3)},
                {"segments", static_cast<int>(num(2, 8))},
                {"rings", static_cast<int>(num(3, 3))}};
    // [30, 0.2, 0.5] becomes angle 30 and size [0.2, 0, 0.5]. The shorthand has no height, so the
    // middle entry is written as 0.
    if (kind == "wedge")
        return {{"primitive", "wedge"},
                {"angle", num(0, 30)},
                {"size", json::array({num(1, 0.1), 0, num(2, 0.1)})}};
    Fail(where + ": unknown mesh shape \"" + kind + "\"");
}

std::string BoneName(const std::string& name, const std::vector<std::string>& bones,
                     const std::string& where) {
    // The name as written goes first, then the prefixed one: "Head" finds "Bip001 Head". The full
    // skeleton name is returned, so later lookups can compare exactly.
    for (const std::string& candidate : {name, "Bip001 " + name})
        if (std::find(bones.begin(), bones.end(), candidate) != bones.end()) return candidate;
    Fail(where + ": no bone \"" + name + "\"");
}

std::string Colour(const std::string& c, const json& colours, const json& palette,
                   const std::string& where) {
    // A hex colour is returned as it is, without checking its digits.
    if (!c.empty() && c[0] == '#') return c;
    if (!c.empty() && c[0] == '$') {
        const std::string role = c.substr(1);
        if (!colours.contains(role)) Fail(where + ": no colour for the role \"" + role + "\"");
        // A role's value is resolved again, so it may be a hex colour, a palette name or another
        // role. "$trim" with trim set to "red" ends as the palette's entry for red.
        return Colour(colours.at(role).get<std::string>(), colours, palette, where);
    }
    if (palette.contains(c)) return palette.at(c).get<std::string>();
    Fail(where + ": no colour \"" + c + "\"");
}

// A mirrored copy of a left-side part on the right: "L" bones become "R", the
// sideways offset and the turns about y and z change sign.
json Mirror(json part) {
    // Relies on the seven-entry layout that ExpandStyle builds, where 3 is the offset and 5 the
    // rotation. The part comes in by value, so the left one stays as it was.
    std::string bone = part[1].get<std::string>();
    // The spaces keep other letters L from matching: "Bip001 L Hand" becomes "Bip001 R Hand". A
    // part on a middle bone keeps its bone and is just mirrored in place.
    if (auto at = bone.find(" L "); at != std::string::npos) bone.replace(at, 3, " R ");
    part[1] = bone;
    std::string name = part[0].get<std::string>();
    // A name without the leading "L " is kept, so both copies then carry the same name.
    if (name.rfind("L ", 0) == 0) name[0] = 'R';
    part[0] = name;
    // Offset [0.1, 0, 0.2] with rotation [10, 20, 30] becomes [-0.1, 0, 0.2] with [10, -20, -30].
    // The turn about x is the same on both sides.
    part[3][0] = -part[3][0].get<double>();
    part[5][1] = -part[5][1].get<double>();
    part[5][2] = -part[5][2].get<double>();
    return part;
}

// Parts of a style: [name, bone?, mesh, offset, colour, rotation?, scale?]; the bone is
// left out in families that fix it. A name starting "~" is also made mirrored.
void ExpandStyle(const json& style, const char* fixedBone, const json& colours, const json& palette,
                 const std::vector<std::string>& bones, const std::string& where, json& out) {
    for (const json& p : style) {
        if (!p.is_array()) Fail(where + ": a part is a list");
        // A running index, since the bone entry shifts what follows: rotation is entry 4 with a
        // fixed bone and entry 5 without. A required entry that is missing makes at() throw.
        size_t i = 0;
        std::string name = p.at(i++).get<std::string>();
        const bool mirrored = !name.empty() && name[0] == '~';
        if (mirrored) name = name.substr(1);
        const std::string partWhere = where + " part " + name;
        std::string bone;
        if (!fixedBone)
            bone = BoneName(p.at(i++).get<std::string>(), bones, partWhere);
        else
            bone = fixedBone;
        json mesh = Mesh(p.at(i++), partWhere);
        json at = p.at(i++);
        std::string colour = Colour(p.at(i++).get<std::string>(), colours, palette, partWhere);
        json rotation = i < p.size() ? p[i] : json::array({0, 0, 0});
        // Steps on even when the rotation was left out, so the scale is looked for in its own
        // slot.
        ++i;
        json scale = i < p.size() ? p[i] : json::array({1, 1, 1});
        // Mirror indexes the offset, so its form has to be settled before the part is built.
        if (!at.is_array() || at.size() != 3) Fail(partWhere + ": the offset is [x, y, z]");
        // The optional entries are filled in by now, so readers of the part can count on seven
        // entries in this order.
        json part = json::array({name, bone, mesh, at, colour, rotation, scale});
        out.push_back(part);
        if (mirrored) out.push_back(Mirror(part));
    }
}

json ExpandPiece(const Family& family, const std::string& name, const json& piece,
                 const json& styles, const json& palette, const std::vector<std::string>& bones) {
    const std::string where = std::string(family.key) + " " + name;
    // Without colours of its own a piece can still use styles that have no "$role" in them.
    json colours = piece.value("colours", json::object());
    json parts = json::array();
    // Parts keep the order of the styles and, within a style, the order of its list.
    for (const json& s : piece.at("styles")) {
        const std::string style = s.get<std::string>();
        if (!styles.contains(style)) Fail(where + ": no style \"" + style + "\"");
        ExpandStyle(styles.at(style), family.bone, colours, palette, bones,
                    where + " style " + style, parts);
    }
    if (parts.empty()) Fail(where + ": no parts");
    json out = {{"folder", family.folder}};
    // Tests the first character, so an empty root is left out of the piece.
    if (*family.root) out["root"] = family.root;
    out["parts"] = parts;
    return out;
}

// The body's palette with the outfits' own colours added.
json Palette(const json& outfits, const json& palette) {
    // A copy, in which an outfit colour replaces a body colour of the same name.
    json all = palette;
    if (outfits.contains("palette"))
        for (auto& [k, v] : outfits.at("palette").items()) all[k] = v;
    return all;
}

}  // namespace

json ExpandOutfits(const json& outfits, const json& palette,
                   const std::vector<std::string>& bones) {
    json all = Palette(outfits, palette);
    json pieces = json::object();
    for (const Family& family : kFamilies) {
        if (!outfits.contains(family.key)) continue;
        // Styles are grouped by family, so a helmet and a suit may each have a style of the same
        // name.
        const json& styles = outfits.at("styles").at(family.key);
        for (auto& [name, piece] : outfits.at(family.key).items()) {
            // Pieces of the different families share one result keyed by name alone, so a board
            // may not be called the same as a helmet.
            if (pieces.contains(name)) Fail("outfit " + name + " is described twice");
            pieces[name] = ExpandPiece(family, name, piece, styles, all, bones);
        }
    }
    return pieces;
}

json ExpandBodyExtras(const json& outfits, const json& palette,
                      const std::vector<std::string>& bones) {
    json all = Palette(outfits, palette);
    json extras = json::array();
    // With no "body" entry the loop has nothing to do and the result is an empty list.
    const json body = outfits.contains("body") ? outfits.at("body") : json::object();
    for (auto& [key, extra] : body.items()) {
        const std::string where = "body part " + key;
        json e = {{"key", key},
                  {"name", extra.at("name")},
                  {"bone", BoneName(extra.at("bone").get<std::string>(), bones, where)}};
        json parts = json::array();
        // The parts are given "" as their bone, because the extra as a whole names the bone it
        // hangs on. The empty colours object makes a "$role" fail here; extras use hex or palette
        // colours.
        ExpandStyle(extra.at("parts"), "", json::object(), all, bones, where, parts);
        e["parts"] = parts;
        extras.push_back(e);
    }
    return extras;
}

}  // namespace ridergen
