/*
 * Turns a folder of JSON descriptions into prefabs, an item table, a clip, effects and preview
 * scenes, all held in memory as path and text. Items from common.json are registered first because
 * patterns refer to them by name; shared pieces follow, then each theme. A pattern goes through
 * LayOut, which expands its lines into placed items, CheckLayout, which throws when a course rule
 * is broken, and ContentPiece, which makes the prefab. While shapes are built, shapes_.palette
 * points to a palette local to the calling method. Disk is touched only by the separate writing
 * functions at the end, so a failed check changes no file.
 */
#include "Generator.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>

#include "Flight.h"
#include "JsonText.h"
#include "Shapes.h"

namespace coursegen {

using engine::Vec3;
using json = nlohmann::ordered_json;
namespace fs = std::filesystem;

namespace {

// Length of one road stretch along z. Roads, decorations and theme content are built to it, and
// the preview sets its stretches this far apart.
constexpr float kRoadLength = 50.4f;
constexpr float kSteerRange = 3.5f;  // riders steer within -3.5..3.5
// CheckLayout widens each obstacle by this on both sides, so that the rider can be treated as a
// single point between -kSteerRange and kSteerRange.
constexpr float kRiderHalfWidth = 0.5f;
// The theme's content "parts" array must have exactly this many lists; BuildTheme fails otherwise.
// The "high" lists may be fewer, as they are reused in turn.
constexpr int kPartCount = 5;
const char* const kScene = "1.Scene Resources/";
const char* const kItemFolder = "1.Scene Resources/_ContentItem/";
// Shared by the snowman item, which lists the clip, and BuildSnowmanClip, which writes the clip's
// file, so the two cannot drift apart.
const char* const kBurstClip = "3.Effect/anim/SnowManBurst";

// The last argument lets the parser skip comments, so the descriptions may contain them. A parse
// error is thrown again with the file's path in front, because the parser only sees a stream and
// cannot name the file.
json ReadJson(const fs::path& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    try {
        return json::parse(in, nullptr, true, true);
    } catch (const std::exception& e) {
        throw std::runtime_error(file.string() + ": " + e.what());
    }
}

// A repeatable random stream (the same numbers on every machine: the standard
// distributions are not portable, the raw engine is).
struct Rng {
    // Only raw outputs of this engine are used. The C++ standard fixes their sequence for a given
    // seed, which is what keeps generated decorations the same everywhere.
    std::mt19937 engine;
    explicit Rng(const std::string& seed) {
        // FNV-1a hash of the text: each byte is mixed in by xor and then multiplied, wrapping at
        // 32 bits. std::hash would not do here, since its result may differ between standard
        // libraries.
        uint32_t h = 2166136261u;
        for (char c : seed) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
        engine.seed(h);
    }
    // Takes the top 24 bits of a 32-bit output, which a float holds exactly, and divides by 2^24,
    // so the fraction runs from 0 to just under 1. With a = 2 and b = 6, an output of 0x80000000
    // gives a fraction of 0.5 and the result 4.
    float Uniform(float a, float b) {
        return a + (b - a) * static_cast<float>(engine() >> 8) / static_cast<float>(1u << 24);
    }
    // n must not be zero, as it is the divisor. The result lies in 0..n-1.
    size_t Index(size_t n) { return static_cast<size_t>(engine() % n); }
};

// One entry of "items" in common.json. The fields used by the layout checks are pulled out, while
// desc keeps the whole entry so that BuildItem and ExpandLine can read the keys that belong to one
// kind only.
struct ItemDef {
    std::string name;
    int id = 0;
    std::string kind;
    std::string path;
    std::string note;
    int layer = 0;
    json desc;
    // Centred on the item's position in x. In z it is centred too, except for ramps, whose
    // position is the foot and whose depth runs forward from there.
    Vec3 footprint{0, 0, 0};  // x width, unused, z depth; 0: not an obstacle
    bool moving = false;      // crosses the whole road (cars)
};

// An item at its final place in a piece, after mirroring and offset. def points into the
// generator's items_ map, so a Placed must not outlive the Generator.
struct Placed {
    const ItemDef* def = nullptr;
    Vec3 position{0, 0, 0};
    Vec3 euler{0, 0, 0};
    Vec3 scale{1, 1, 1};
};

// What CheckLayout needs to know about a ramp, in piece coordinates after the transform. landing
// is the distance flown from the lip, not a z position: a lip at 12 with a landing of 20 touches
// down at z 32.
struct Ramp {
    float x = 0, lipZ = 0, halfWidth = 0, landing = 0;
};

// One content piece being laid out.
struct Layout {
    // Filled by Place in the order of the pattern's lines, with the entry's extra lines last;
    // ContentPiece keeps this order.
    std::vector<Placed> items;
    std::vector<Ramp> ramps;
    json shapes = json::array();  // visual children of the piece itself
    bool hideNearFinish = false;
};

// The placement of a pattern inside its piece. Mirroring comes before the offset, so dx is not
// mirrored: x = 2 with mirror and dx = 1 ends at -1, not -3.
struct Transform2 {
    bool mirror = false;
    float dx = 0, dz = 0;
    Vec3 Apply(Vec3 p) const { return {(mirror ? -p.x : p.x) + dx, p.y, p.z + dz}; }
};

// The result ends in a slash, so callers append the next part of the path directly.
std::string ThemeFolder(const json& theme) {
    return std::string(kScene) + theme.at("folder").get<std::string>() + "/";
}

// Holds the state of one generation run. The build methods read common_ and items_ and add to
// out_; methods that only compute a JSON value or a layout are const and leave storing it to their
// caller.
class Generator {
public:
    explicit Generator(const fs::path& dir) : dir_(dir) {}

    // The order matters at the start: LoadItems needs common_, and everything that places or
    // describes an item needs items_. Call it once per Generator, because the result is moved out
    // at the end.
    Output Run() {
        common_ = ReadJson(dir_ / "common.json");
        LoadItems();
        for (auto& [name, item] : items_) BuildItem(item);
        BuildTable();
        BuildSnowmanClip();
        BuildEffects();
        BuildFinishAndLuckBox();
        BuildGuideAndBonus();
        for (const json& name : common_.at("themes")) {
            std::string file = name.get<std::string>() + ".json";
            json theme = ReadJson(dir_ / file);
            // Set only after the read, since ReadJson already puts the file path into its own
            // errors.
            where_ = file;
            BuildTheme(theme);
        }
        // out_ is a member, so a plain return would copy the whole map of texts; the move avoids
        // that and leaves out_ without its contents.
        return std::move(out_);
    }

private:
    // Two pieces that come out with the same path would silently replace each other in the map, so
    // a repeated path stops the run instead.
    void Emit(const std::string& path, const json& value) {
        if (out_.files.count(path)) throw std::runtime_error("two files at " + path);
        out_.files[path] = ToText(value);
    }
    // Takes the path as prefabs refer to it, without the leading "resources/" and the ".json"
    // ending. The same string can therefore be used for a "prefab" reference, as BuildTheme does
    // for the preview.
    void EmitPrefab(const std::string& resourcePath, const json& value) {
        Emit("resources/" + resourcePath + ".json", value);
    }

    // Relies on where_ having been set to the piece in hand before any check or lookup runs;
    // otherwise the message names the previous piece.
    [[noreturn]] void Fail(const std::string& problem) const {
        throw std::runtime_error(where_ + ": " + problem);
    }

    // ---------------------------------------------------------------- course items
    void LoadItems() {
        // Ids seen so far. Content pieces and the table identify an item by its number alone, so
        // two items sharing one could not be told apart.
        std::set<int> ids;
        for (auto& [name, d] : common_.at("items").items()) {
            ItemDef item;
            item.name = name;
            item.id = d.at("id").get<int>();
            item.kind = d.at("kind").get<std::string>();
            // Path and note fall back to the item's key. The path is relative to kItemFolder, and
            // BuildItem, the table and the preview all use the same value.
            item.path = d.value("path", name);
            item.note = d.value("note", name);
            item.layer = d.at("layer").get<int>();
            item.desc = d;
            if (d.contains("footprint"))
                item.footprint = {d["footprint"][0].get<float>(), 0,
                                  d["footprint"][1].get<float>()};
            // Cars count as blocking the full road width in the landing check, even without a
            // footprint, but are left out of the gap check because they do not stay in one place.
            item.moving = item.kind == "car";
            if (!ids.insert(item.id).second) Fail("item id " + std::to_string(item.id) + " twice");
            items_[name] = item;
        }
    }

    // Returns a reference into items_, which Place stores as a pointer. That works because
    // std::map keeps its elements where they are and nothing is added after LoadItems.
    const ItemDef& Item(const std::string& name) const {
        auto it = items_.find(name);
        if (it == items_.end()) Fail("no course item \"" + name + "\"");
        return it->second;
    }

    // Builds a list of shape descriptions into child nodes. A shape's own "layer" wins over the
    // one passed in, and the prefix with a running number gives names such as Part0 and Part1 for
    // shapes to fall back on. Requires shapes_.palette to be set.
    json Shapes(const json& list, int layer, const std::string& prefix) const {
        json children = json::array();
        int i = 0;
        for (const json& s : list) {
            json shape = s;
            int shapeLayer = shape.value("layer", layer);
            children.push_back(shapes_.Build(shape, shapeLayer, prefix + std::to_string(i++)));
        }
        return children;
    }

    // Wraps fields in the type and fields form used for every component in the output. The default
    // is an empty object, so a component without settings still gets a "fields" entry.
    static json Component(const std::string& type, json fields = json::object()) {
        return {{"type", type}, {"fields", std::move(fields)}};
    }

    // Writes one item prefab. The kind decides the components and how children are nested; the
    // name, layer and output path are common to all kinds. A new kind needs a branch here, and a
    // footprint in its description if CheckLayout is to treat it as an obstacle.
    void BuildItem(const ItemDef& item) {
        where_ = "common.json item " + item.name;
        Palette palette;
        for (auto& [k, v] : common_.at("palette").items()) palette[k] = v.get<std::string>();
        // Only the common palette is used, since one item prefab serves all themes. The pointer
        // refers to a local, so it is cleared again before the method returns.
        shapes_.palette = &palette;
        const json& d = item.desc;
        const int L = item.layer;
        json root = {{"name", item.path}, {"layer", L}};
        json components = json::array();
        json children = json::array();
        // The id ties the prefab to the entries that ContentPiece writes and to the rows of the
        // item table, which carry the same number.
        json contentItem = {{"id", item.id}};
        const std::string& k = item.kind;
        if (k == "coin" || k == "diamond" || k == "key") {
            float radius = d.value("radius", 0.75f), y = d.value("height", 1.0f);
            contentItem["mCollider"] = ".";
            contentItem["moveUp"] = 3;
            components.push_back(Component("ContentItem", contentItem));
            if (k == "coin") components.push_back(Component("Coin"));
            // The trigger is centred at the pick-up height. The collider sits on the root rather
            // than on the Spin child, so the spinning node does not carry it along.
            components.push_back(
                Component("SphereCollider",
                          {{"isTrigger", true}, {"radius", radius}, {"center", Vec({0, y, 0})}}));
            // The pick-up animation spins and lifts the LocalRotate node; its Init puts
            // the node back at the item's origin, so the look hangs below it at height.
            children.push_back(
                {{"name", "Spin"},
                 {"layer", L},
                 {"components",
                  json::array({Component("LocalRotate", {{"rotateSpeed", d.value("spin", 120)},
                                                         {"rotateAround", Vec({0, 1, 0})}})})},
                 {"children", Shapes(d.at("shapes"), L, "Part")}});
        } else if (k == "box") {
            components.push_back(Component("ContentItem", contentItem));
            components.push_back(Component(
                "BoxItem", {{"mRigid", "."}, {"soundType", d.value("sound", "hitItem0")}}));
            components.push_back(
                Component("Rigidbody", {{"mass", d.value("mass", 1.0)}, {"isKinematic", true}}));
            children = Shapes(d.at("shapes"), L, "Crate");
        } else if (k == "snowman") {
            // Used for the trigger only: the box is h high with its centre at h / 2, so it stands
            // on y = 0. The default of 2 puts the centre at 1.
            float h = d.value("height", 2.0f);
            components.push_back(Component("ContentItem", {{"id", item.id}, {"snowMan", "."}}));
            components.push_back(Component("SnowMan", {{"mAnima", "."}, {"colli", "."}}));
            components.push_back(
                Component("BoxCollider", {{"isTrigger", true},
                                          {"size", Vec({item.footprint.x, h, item.footprint.z})},
                                          {"center", Vec({0, h / 2, 0})}}));
            // Play is not automatic, so the clip does not start by itself when the snowman
            // appears.
            components.push_back(Component("LegacyAnimation", {{"clips", {kBurstClip}},
                                                               {"clip", "SnowManBurst"},
                                                               {"playAutomatically", false},
                                                               {"wrapMode", "once"}}));
            // The burst moves the children of the first child; they are put back on Init.
            children.push_back(
                {{"name", "Body"}, {"layer", L}, {"children", Shapes(d.at("shapes"), L, "Ball")}});
        } else if (k == "ramp") {
            float angle = d.at("angle").get<float>(), length = d.at("length").get<float>();
            float width = d.at("width").get<float>();
            components.push_back(Component("ContentItem", contentItem));
            components.push_back(Component("Slope", {{"mType", d.at("mType")}}));
            // The wedge starts at the prefab's origin and rises forward to the lip at z = length.
            // ExpandLine counts on this when it places the ramp at lip - length.
            json wedge = {{"name", "Ramp"},       {"wedge", {width, length}},
                          {"angle", angle},       {"color", d.at("color")},
                          {"at", Vec({0, 0, 0})}, {"collide", "solid"}};
            children.push_back(shapes_.Build(wedge, L, "Ramp"));
            // A bright edge along the lip, so a rider reads where the ramp ends.
            if (d.contains("lipColor")) {
                // Taken from the same wedge description as the solid itself, so the edge stays at
                // the top when the angle or length is changed.
                float height = WedgeHeight(wedge);
                children.push_back(shapes_.Build({{"name", "Lip"},
                                                  {"box", {width + 0.1f, 0.12f, 0.3f}},
                                                  {"at", Vec({0, height - 0.1f, length - 0.15f})},
                                                  {"color", d["lipColor"]},
                                                  {"glow", true}},
                                                 0, "Lip"));
            }
            // Trim is optional and goes on layer 0 unless a shape names its own, whereas the wedge
            // above takes the item's layer.
            for (json& c : Shapes(d.value("shapes", json::array()), 0, "Trim"))
                children.push_back(c);
        } else if (k == "boost" || k == "barrier" || k == "pool") {
            components.push_back(Component("ContentItem", contentItem));
            if (k == "pool") {
                // ReadVec falls back to the given size when the key is absent. Putting the centre
                // at half the height rests the box on the road: a height of 1.5 gives a centre at
                // 0.75.
                Vec3 size = ReadVec(d, "trigger", {3, 1.5, 6});
                components.push_back(
                    Component("BoxCollider", {{"isTrigger", true},
                                              {"size", Vec(size)},
                                              {"center", Vec({0, size.y / 2, 0})}}));
            }
            children = Shapes(d.at("shapes"), L, "Part");
        } else if (k == "car") {
            components.push_back(Component("ContentItem", contentItem));
            // The "move" object is passed on unchanged as the component's fields, so its keys in
            // common.json must be the ones that component expects.
            components.push_back(Component("TransportMove", d.at("move")));
            // Unlike the pool's box, this one is not marked as a trigger.
            Vec3 size = ReadVec(d, "collider", {4, 1.6, 2});
            components.push_back(Component(
                "BoxCollider", {{"size", Vec(size)}, {"center", Vec({0, size.y / 2, 0})}}));
            children = Shapes(d.at("shapes"), L, "Part");
        } else if (k == "spinner") {
            components.push_back(Component("ContentItem", contentItem));
            // These parts stand still. Only the "blades" go below the Spin node, and their
            // positions count from the hub, not from the item's origin.
            children = Shapes(d.at("shapes"), L, "Part");
            // The spinning part turns about its own origin, which Init puts at the hub.
            children.push_back(
                {{"name", "Hub"},
                 {"layer", L},
                 {"position", d.at("hub")},
                 {"children",
                  json::array(
                      {{{"name", "Spin"},
                        {"layer", L},
                        {"components", json::array({Component("LocalRotate",
                                                              {{"rotateSpeed", d.value("spin", 90)},
                                                               {"rotateAround", d.at("axis")}})})},
                        {"children", Shapes(d.at("blades"), L, "Blade")}}})}});
        } else {
            Fail("unknown item kind " + k);
        }
        // Assigned only now because each branch extends or replaces the two local arrays first.
        root["components"] = components;
        root["children"] = children;
        EmitPrefab(kItemFolder + item.path, root);
        shapes_.palette = nullptr;
    }

    // Writes the CSV that maps an item id to its prefab path. Rows are sorted by id, while items_
    // is ordered by name, so renaming an item's key does not move its row.
    void BuildTable() {
        std::vector<const ItemDef*> sorted;
        for (auto& [name, item] : items_) sorted.push_back(&item);
        std::sort(sorted.begin(), sorted.end(),
                  [](const ItemDef* a, const ItemDef* b) { return a->id < b->id; });
        std::string text =
            "//,course item id (the ContentItem id of the template),\"template path under 1.Scene "
            "Resources/_ContentItem/\",designer notes (made by tools/coursegen from "
            "content/course/common.json)\n*,id,prefabPath,note\n";
        for (const ItemDef* item : sorted)
            text += "*," + std::to_string(item->id) + "," + item->path + "," + item->note + "\n";
        // Stored directly, because Emit would turn the text into JSON. This also bypasses the
        // check for a repeated path.
        out_.files["resources/DataTable/ContentResource.csv"] = text;
    }

    void BuildSnowmanClip() {
        // The balls fly apart and shrink; Init puts them back where they were.
        json curves = json::array();
        // The clip is derived from the shapes of the item named "SnowMan", so moving or adding a
        // ball in the description changes the animation with it.
        const json& shapes = Item("SnowMan").desc.at("shapes");
        int i = 0;
        for (const json& s : shapes) {
            // Has to give the same name as the node that BuildItem makes with the "Ball" prefix
            // under "Body"; the curve path below finds its ball by that name.
            std::string name = s.value("name", "Ball" + std::to_string(i));
            Vec3 at = ReadVec(s, "at", {0, 0, 0});
            // Even balls go to +x and odd ones to -x, by a spread that cycles through three sizes.
            // Balls 0 to 3 get 0.4, -0.65, 0.9 and -0.4.
            float side = (i % 2 == 0 ? 1.0f : -1.0f) * (0.4f + 0.25f * static_cast<float>(i % 3));
            Vec3 peak = at + Vec3(side * 1.2f, 1.0f + 0.3f * static_cast<float>(i), 0.8f);
            // Subtracting at.y cancels the ball's starting height, so all balls end at y = 0.1
            // however high they sat. The sideways shift is 2.0 * side, further than the 1.2 * side
            // at the peak.
            Vec3 end = at + Vec3(side * 2.0f, -at.y + 0.1f, 1.6f);
            // Each key is a time followed by a value. The last key of every curve is at 0.6, which
            // is also the clip length written below.
            curves.push_back(
                {{"path", "Body/" + name},
                 {"position", {{0, Vec(at)}, {0.25, Vec(peak)}, {0.6, Vec(end)}}},
                 {"rotation", {{0, Vec({0, 0, 0})}, {0.6, Vec({side * 160, 90, side * 120})}}},
                 {"scale",
                  {{0, Vec({1, 1, 1})},
                   {0.45, Vec({0.9f, 0.9f, 0.9f})},
                   {0.6, Vec({0.05f, 0.05f, 0.05f})}}}});
            ++i;
        }
        Emit(std::string("resources/") + kBurstClip + ".anim.json",
             {{"name", "SnowManBurst"}, {"length", 0.6}, {"wrapMode", "once"}, {"curves", curves}});
    }

    // ---------------------------------------------------------------- effects
    static json Particles(const json& fields) {
        // Defaults for a burst that plays once by itself. The fields from the description are
        // copied over them, so any of the three can be changed for a single system.
        json f = {{"looping", false}, {"playOnAwake", true}, {"rateOverTime", 0}};
        for (auto& [k, v] : fields.items()) f[k] = v;
        return Component("ParticleSystem", f);
    }

    // Builds two effect prefabs from the "effects" section. They use no shapes, so no palette is
    // set here.
    void BuildEffects() {
        const json& fx = common_.at("effects");
        // Snowman burst: chunks of snow and a puff.
        json burst = {{"name", "fx_xuren"}, {"children", json::array()}};
        // Each key becomes a child node with that name and one particle system. ordered_json keeps
        // the order in which the keys stand in the file.
        for (auto& [name, fields] : fx.at("fx_xuren").items())
            burst["children"].push_back({{"name", name}, {"components", {Particles(fields)}}});
        EmitPrefab("3.Effect/fx_xuren", burst);

        // Finish celebration: groups that switch on one after another.
        json root = {{"name", "SuccessEffect"}, {"children", json::array()}};
        json groups = json::array();
        int g = 0;
        for (const json& group : fx.at("SuccessEffect").at("groups")) {
            std::string groupName = "Group" + std::to_string(g++);
            json node = {{"name", groupName}, {"children", json::array()}};
            json paths = json::array();
            for (const json& e : group) {
                std::string name = e.at("name").get<std::string>();
                // Children start inactive, and their paths are gathered per group, so the
                // component on the root knows which nodes to switch on together.
                json child = {{"name", name},
                              {"active", false},
                              {"position", e.at("at")},
                              {"components", {Particles(e.at("particles"))}}};
                if (e.contains("rot")) child["rotation"] = e["rot"];
                node["children"].push_back(child);
                // The path is relative to the root, for example "Group0/" followed by the child's
                // name, and must match the two node names built above.
                paths.push_back(groupName + "/" + name);
            }
            root["children"].push_back(node);
            groups.push_back({{"list", paths}});
        }
        // The list has one entry per group, in the order of the description. Delay and interval
        // fall back to 0 and 0.3.
        root["components"] = {Component(
            "SuccessEffect", {{"list", groups},
                              {"startDelay", fx["SuccessEffect"].value("startDelay", 0.0)},
                              {"intervalTime", fx["SuccessEffect"].value("interval", 0.3)}})};
        EmitPrefab("3.Effect/SuccessEffect", root);
    }

    // Both prefabs take their output path from common.json. They share one palette, which is
    // released once both are built.
    void BuildFinishAndLuckBox() {
        Palette palette;
        for (auto& [k, v] : common_.at("palette").items()) palette[k] = v.get<std::string>();
        shapes_.palette = &palette;
        where_ = "common.json finish";
        const json& finish = common_.at("finish");
        EmitPrefab(finish.at("path").get<std::string>(),
                   {{"name", "FinishLine"},
                    {"components", {Component("FinishResource")}},
                    {"children", Shapes(finish.at("shapes"), 0, "Part")}});
        where_ = "common.json luckBox";
        const json& box = common_.at("luckBox");
        Vec3 trigger = ReadVec(box, "trigger", {2, 2, 2});
        // "moveItem" names the child "Box" that holds the visible shapes. The trigger stays on the
        // root and rests on y = 0.
        EmitPrefab(
            box.at("path").get<std::string>(),
            {{"name", "TempBox"},
             {"components",
              {Component("TempBox", {{"moveItem", "Box"}}),
               Component("BoxCollider", {{"isTrigger", true},
                                         {"size", Vec(trigger)},
                                         {"center", Vec({0, trigger.y / 2, 0})}})}},
             {"children", {{{"name", "Box"}, {"children", Shapes(box.at("shapes"), 0, "Part")}}}}});
        shapes_.palette = nullptr;
    }

    // ---------------------------------------------------------------- content layout
    std::string Resolve(const std::string& name, const json& roles) const {
        // A name such as "$obstacle" is looked up in the roles without its first character, which
        // lets one pattern serve several themes. The lookup is done once: a role's value is
        // returned as it stands and must be the name of an item.
        if (name.empty() || name[0] != '$') return name;
        auto it = roles.find(name.substr(1));
        if (it == roles.end()) Fail("no role " + name);
        return it->get<std::string>();
    }

    // The single way into layout.items, so every item gets the same transform and an unknown name
    // fails here. Positions are given in pattern coordinates.
    void Place(Layout& layout, const std::string& name, Vec3 p, const Transform2& tf,
               Vec3 euler = {0, 0, 0}) const {
        Placed placed;
        placed.def = &Item(name);
        placed.position = tf.Apply(p);
        placed.euler = euler;
        // A mirrored piece also turns the other way about the vertical axis: a yaw of 30 becomes
        // -30.
        if (tf.mirror) placed.euler.y = -placed.euler.y;
        layout.items.push_back(placed);
    }

    // Turns one line of a pattern into placed items. The first key that matches, in the order
    // tested here, decides how the line is read, and its value names the item. Everything is
    // computed in pattern coordinates and passed through tf only when it is placed.
    void ExpandLine(Layout& layout, const json& line, const json& roles,
                    const Transform2& tf) const {
        auto itemName = [&](const char* key) {
            return Resolve(line.at(key).get<std::string>(), roles);
        };
        if (line.contains("item")) {
            Place(layout, itemName("item"), ReadVec(line, "at", {0, 0, 0}), tf,
                  ReadVec(line, "rot", {0, 0, 0}));
        } else if (line.contains("line")) {
            Vec3 a = ReadVec(line, "from", {0, 0, 0}), b = ReadVec(line, "to", {0, 0, 0});
            int n = line.at("count").get<int>();
            for (int i = 0; i < n; ++i) {
                // Runs from 0 to 1 with both ends included: a count of 5 from z 0 to z 8 gives 0,
                // 2, 4, 6 and 8. A single item would divide by zero, so it goes to the start
                // point; a count of 0 places nothing.
                float t = n == 1 ? 0.0f : static_cast<float>(i) / static_cast<float>(n - 1);
                Place(layout, itemName("line"), a + (b - a) * t, tf);
            }
        } else if (line.contains("wave")) {
            float z0 = line.at("z")[0].get<float>(), z1 = line.at("z")[1].get<float>();
            float cx = line.at("x")[0].get<float>(), amp = line.at("x")[1].get<float>();
            float periods = line.value("periods", 1.0f), phase = line.value("phase", 0.0f);
            int n = line.at("count").get<int>();
            for (int i = 0; i < n; ++i) {
                float t = n == 1 ? 0.0f : static_cast<float>(i) / static_cast<float>(n - 1);
                // Phase is measured in whole turns, not radians, so 0.25 starts at the crest. With
                // cx 0, amp 2, one period and a count of 5, x goes 0, 2, 0, -2, 0.
                float x = cx + amp * std::sin(6.2831853f * (periods * t + phase));
                Place(layout, itemName("wave"), {x, line.value("y", 0.0f), z0 + (z1 - z0) * t}, tf);
            }
        } else if (line.contains("grid")) {
            // Places the item at every pairing of the xs and zs, always at height 0.
            for (const json& z : line.at("zs"))
                for (const json& x : line.at("xs"))
                    Place(layout, itemName("grid"), {x.get<float>(), 0, z.get<float>()}, tf);
        } else if (line.contains("ramp")) {
            const ItemDef& ramp = Item(itemName("ramp"));
            // Needed because the lines below read length, angle and width, which the description
            // has to have only for a ramp.
            if (ramp.kind != "ramp") Fail(ramp.name + " is not a ramp");
            float length = ramp.desc.at("length").get<float>();
            float angle = ramp.desc.at("angle").get<float>();
            // The lip height follows from the slope: a length of 6 at 20 degrees gives 6 * 0.364,
            // or about 2.18. Flight and coins both start from this height.
            float height = length * std::tan(angle * 3.14159265358979f / 180.0f);
            float x = line.value("x", 0.0f), lip = line.at("lip").get<float>();
            // The line gives the z of the lip, since that is what jumps are planned around, but
            // the prefab's origin is the foot, hence the subtraction.
            Place(layout, ramp.name, {x, 0, lip - length}, tf);
            // Simulated with the default speed. The distance goes into the Ramp for CheckLayout,
            // while the points are used only for the coins below.
            Flight flight = Fly(angle, height);
            Vec3 lipAt = tf.Apply({x, 0, lip});
            layout.ramps.push_back(
                {lipAt.x, lipAt.z, ramp.desc.at("width").get<float>() / 2, flight.distance});
            // A lead-in line shows where the ramp is from well before it.
            if (line.contains("leadIn")) {
                int n = line.value("leadCount", 5);
                std::string coin = itemName("leadIn");
                // Spaces the row 2.2 apart so that it ends 3 before the foot. With the lip at 20,
                // a length of 6 and 5 coins, it starts at 20 - 6 - 3 - 8.8 = 2.2 and ends at 11.
                // When there is too little room, the start is held at 1 and the row ends nearer to
                // the ramp.
                float from = std::max(1.0f, lip - length - 3.0f - 2.2f * static_cast<float>(n - 1));
                for (int i = 0; i < n; ++i)
                    Place(layout, coin, {x, 0, from + 2.2f * static_cast<float>(i)}, tf);
            }
            // Coins along the flight, drawn from the same motion the riders follow.
            if (line.contains("arc")) {
                std::string coin = itemName("arc");
                int every = line.value("arcEvery", 8);
                // Starts one step after take-off and stops before the last four points, which
                // leaves the touchdown free. With 60 points and a step of 8, coins go to frames 8,
                // 16 and so on up to 48; 56 is left out because 56 + 4 is not below 60.
                for (size_t f = static_cast<size_t>(every); f + 4 < flight.points.size();
                     f += static_cast<size_t>(every)) {
                    auto p = flight.points[f];
                    // Flight points are relative to the lip and stored as (z, y), so p.x is the
                    // forward distance and p.y the height difference.
                    Place(layout, coin, {x, height + p.y, lip + p.x}, tf);
                }
            }
            if (line.contains("apex")) {
                size_t top = 0;
                // Finds the highest point of the flight. Of equal heights the first one wins, and
                // index 0, the first point, is the answer if the path never rises above it.
                for (size_t f = 0; f < flight.points.size(); ++f)
                    if (flight.points[f].y > flight.points[top].y) top = f;
                auto p = flight.points[top];
                // Set 0.6 above the highest point of the path.
                Place(layout, itemName("apex"), {x, height + p.y + 0.6f, lip + p.x}, tf);
            }
        } else {
            Fail("unknown item line " + line.dump());
        }
    }

    // Expands an entry into a finished Layout without checking it; callers run CheckLayout next.
    // The entry may be a bare pattern name or an object with options, and the bare form is first
    // turned into the object form so that the rest handles one case only.
    Layout LayOut(const json& entry, const json& roles) const {
        json e = entry.is_string() ? json{{"pattern", entry}} : entry;
        std::string name = e.at("pattern").get<std::string>();
        const json& patterns = common_.at("patterns");
        if (!patterns.contains(name)) Fail("no pattern " + name);
        const json& pattern = patterns[name];
        Transform2 tf;
        tf.mirror = e.value("mirror", false);
        tf.dx = e.value("dx", 0.0f);
        tf.dz = e.value("dz", 0.0f);
        Layout layout;
        // The entry's own setting wins over the pattern's, and false applies when neither has one.
        layout.hideNearFinish = e.value("hideNearFinish", pattern.value("hideNearFinish", false));
        // An entry may recast roles for its own piece ("roles": {"obstacle": "Box"}).
        json own = roles;
        // Kept in a variable because items() only refers to its object: looping over the items()
        // of a temporary would leave it dangling.
        json recast = e.value("roles", json::object());
        for (auto& [role, item] : recast.items()) own[role] = item;
        // Extra lines come from the entry, yet they use the same transform and roles as the
        // pattern. In a mirrored entry their x is therefore flipped as well.
        for (const json& line : pattern.at("lines")) ExpandLine(layout, line, own, tf);
        for (const json& extra : e.value("extra", json::array()))
            ExpandLine(layout, extra, own, tf);
        for (const json& s : pattern.value("shapes", json::array())) {
            json shape = s;
            // Only the shape's position follows the transform; its other keys are copied as they
            // are. A shape without "at" still receives one, since the offset has to apply to it
            // too.
            Vec3 at = tf.Apply(ReadVec(s, "at", {0, 0, 0}));
            shape["at"] = Vec(at);
            layout.shapes.push_back(shape);
        }
        return layout;
    }

    // The course rules a content piece must keep.
    void CheckLayout(const Layout& layout, const std::string& piece, float length) const {
        for (const Ramp& r : layout.ramps) {
            if (r.lipZ + r.landing > length)
                Fail(piece + ": the landing of the ramp at z " + std::to_string(r.lipZ) +
                     " lies past the end of the piece");
            if (r.landing < 15.0f || r.landing > 36.0f)
                Fail(piece + ": a flight of " + std::to_string(r.landing) + " units");
            for (const Placed& p : layout.items) {
                Vec3 fp = p.def->footprint;
                // Items without a footprint, such as a coin that declares none, may lie in a
                // landing zone. A moving item is still tested, even when its footprint is zero.
                if (fp.x <= 0 && !p.def->moving) continue;
                // Ramps are stored apart from items, so the ramp under test is recognised among
                // them by its position: its foot must lie at the lip minus its length, within a
                // small tolerance for rounding.
                if (p.def->kind == "ramp" &&
                    std::fabs(p.position.z - (r.lipZ - p.def->desc.at("length").get<float>())) <
                        0.01f &&
                    std::fabs(p.position.x - r.x) < 0.01f)
                    continue;  // the ramp itself
                // An item is in the way if its edge comes within 1.5 of the ramp's side. For a box
                // 1 wide and a ramp 3 wide, the centres must be at least 0.5 + 1.5 + 1.5 = 3.5
                // apart.
                bool inLane =
                    p.def->moving || std::fabs(p.position.x - r.x) < fp.x / 2 + r.halfWidth + 1.5f;
                // The zone runs from 3 past the lip to 4 past the landing point. A lip at 12 with
                // a landing of 20 keeps 15 to 36 clear.
                float near = p.position.z - fp.z / 2, far = p.position.z + fp.z / 2;
                // A ramp's position is its foot, so its extent runs forward from there instead of
                // lying around it.
                if (p.def->kind == "ramp") near = p.position.z, far = p.position.z + fp.z;
                // The first units after the lip are flown over at height.
                if (inLane && far > r.lipZ + 3.0f && near < r.lipZ + r.landing + 4.0f)
                    Fail(piece + ": " + p.def->name + " in the landing zone of the ramp at z " +
                         std::to_string(r.lipZ));
            }
        }
        for (const Placed& p : layout.items) {
            // Tests the item's position, not its footprint. The margin of 0.01 allows for rounding
            // at the two ends.
            if (p.position.z < -0.01f || p.position.z > length + 0.01f)
                Fail(piece + ": " + p.def->name + " at z " + std::to_string(p.position.z) +
                     " is outside the piece");
        }
        // Every stretch leaves a gap a rider fits through.
        for (float z = 0; z <= length; z += 0.25f) {
            // Stretches of x, at this z, in which the rider's centre cannot be. They may overlap
            // and may reach beyond the steering range.
            std::vector<std::pair<float, float>> blocked;
            for (const Placed& p : layout.items) {
                Vec3 fp = p.def->footprint;
                // Ramps can be ridden over and moving items do not stay put, so neither counts as
                // blocking here.
                if (fp.x <= 0 || p.def->kind == "ramp" || p.def->moving) continue;
                if (std::fabs(z - p.position.z) > fp.z / 2) continue;
                blocked.push_back({p.position.x - fp.x / 2 - kRiderHalfWidth,
                                   p.position.x + fp.x / 2 + kRiderHalfWidth});
            }
            std::sort(blocked.begin(), blocked.end());
            // Sweeps from left to right; free is the right edge of what is blocked so far. A box 2
            // wide at x 0 blocks -1.5 to 1.5 and leaves gaps of 2 on both sides. Two boxes 3 wide
            // at -2 and 2 block -4 to 0 and 0 to 4, which leaves nothing and fails.
            float free = -kSteerRange, widest = 0;
            for (auto [a, b] : blocked) {
                // Capping a at the steering range keeps space that riders cannot reach from being
                // counted as part of a gap.
                widest = std::max(widest, std::min(a, kSteerRange) - free);
                // The maximum matters when a short interval lies inside a longer one; taking b
                // alone would move the edge back and invent a gap.
                free = std::max(free, b);
            }
            widest = std::max(widest, kSteerRange - free);
            // The rider's width is already taken off, so this is spare steering room: 0.6 here
            // means 1.6 between the obstacles themselves.
            if (widest < 0.6f)
                Fail(piece + ": no way around the obstacles at z " + std::to_string(z));
        }
    }

    // Items are stored as data, by id and transform, with no child nodes of their own, while the
    // pattern's shapes become real children.
    json ContentPiece(const std::string& name, const Layout& layout) const {
        json data = json::array();
        for (const Placed& p : layout.items)
            data.push_back({{"id", p.def->id},
                            {"localPosition", Vec(p.position)},
                            {"localEulerAngle", Vec(p.euler)},
                            {"localScale", Vec(p.scale)},
                            {"parent", "Items"}});
        json small = json::array();
        // Every item entry names "Items" as its parent, so this empty node must exist under
        // exactly that name.
        json children = json::array({{{"name", "Items"}}});
        int i = 0;
        for (const json& s : layout.shapes) {
            json node = shapes_.Build(s, s.value("layer", 0), "Mark" + std::to_string(i++));
            // The finished node's name is used, not the fallback, because a shape may bring its
            // own.
            small.push_back(node["name"]);
            children.push_back(node);
        }
        return {{"name", name},
                {"components",
                 {Component("ContentResource", {{"isHideNearFinish", layout.hideNearFinish},
                                                {"contentItemDataArr", data},
                                                {"smallItem", small},
                                                {"middleItem", json::array()}})}},
                {"children", children}};
    }

    // Used to make file names readable: the pattern's name with its first letter in upper case,
    // whichever form the entry has.
    std::string PatternName(const json& entry) const {
        std::string n =
            entry.is_string() ? entry.get<std::string>() : entry.at("pattern").get<std::string>();
        if (!n.empty()) n[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(n[0])));
        return n;
    }

    // Builds the guide piece and the bonus pieces, which belong to no theme. They get an empty set
    // of roles, so a "$" name works here only if the entry supplies the role itself.
    void BuildGuideAndBonus() {
        Palette palette;
        for (auto& [k, v] : common_.at("palette").items()) palette[k] = v.get<std::string>();
        shapes_.palette = &palette;
        where_ = "common.json guide";
        const json& guide = common_.at("guide");
        float guideLength = guide.value("length", 150.0f);
        Layout g = LayOut(guide.at("entry"), json::object());
        CheckLayout(g, "GuideContents", guideLength);
        EmitPrefab("1.Scene Resources/Guide/GuideContents", ContentPiece("GuideContents", g));

        where_ = "common.json bonus";
        int i = 0;
        for (const json& entry : common_.at("bonus")) {
            Layout b = LayOut(entry, json::object());
            std::string name = "Bonus" + std::to_string(i++) + "_" + PatternName(entry);
            // The default of 100.8 is two road stretches of 50.4.
            CheckLayout(b, name, common_.value("bonusLength", 100.8f));
            json piece = ContentPiece(name, b);
            // Bonus levels lay no road: the pieces carry their own (invisible) ground, so
            // the riders always find Y = 0, whatever the bonus scene draws.
            piece["children"].push_back(
                {{"name", "Ground"},
                 {"layer", 9},
                 {"components",
                  {Component("BoxCollider",
                             {{"size", Vec({12, 1, 160})}, {"center", Vec({0, -0.5f, 30})}})}}});
            EmitPrefab(std::string("1.Scene Resources/Bonus/") + name, piece);
        }
        shapes_.palette = nullptr;
    }

    // ---------------------------------------------------------------- themes
    void BuildTheme(const json& theme) {
        Palette palette;
        for (auto& [k, v] : common_.at("palette").items()) palette[k] = v.get<std::string>();
        // Loaded after the common colours, so a theme replaces those it names again and inherits
        // the rest.
        for (auto& [k, v] : theme.at("palette").items()) palette[k] = v.get<std::string>();
        shapes_.palette = &palette;
        std::string themeName = theme.at("theme").get<std::string>();
        std::string folder = ThemeFolder(theme);
        std::string propFolder = std::string(kScene) + "_Props/" + themeName + "/";

        // Props: one template each, nested into the decorations.
        for (auto& [name, prop] : theme.at("props").items())
            EmitPrefab(propFolder + name, {{"name", name}, {"children", Shapes(prop, 0, "Part")}});

        // Collects one road, one decoration and one content layout for each part, for BuildPreview
        // to set side by side.
        Preview preview;
        preview.theme = &theme;
        for (int p = 0; p < kPartCount; ++p) {
            std::string part = "Road" + std::to_string(p + 1) + "/";
            // Roads.
            int v = 0;
            for (const json& style : theme.at("road").at("styles")) {
                std::string name = "R" + std::to_string(p + 1) + "_" + std::to_string(v) + "_" +
                                   style.at("name").get<std::string>();
                where_ = themeName + " road " + name;
                std::string path = folder + "Art/" + part + "Road/" + name;
                EmitPrefab(path, Road(theme, style, name, p));
                // Steps through the styles from part to part, so the preview shows different ones:
                // parts 0 to 4 take styles 0, 1, 2, 0 and 1.
                if (v == p % 3) preview.roads.push_back(path);
                ++v;
            }
            // Decorations.
            int decorations = theme.at("decoration").value("variants", 3);
            for (int d = 0; d < decorations; ++d) {
                std::string name = "D" + std::to_string(p + 1) + "_" + std::to_string(d);
                where_ = themeName + " decoration " + name;
                std::string path = folder + "Art/" + part + "Decoration/" + name;
                EmitPrefab(path, Decoration(theme, propFolder, name, p, d));
                // The added 1 shifts the choice against that of the roads. With three variants,
                // parts 0 to 4 show 1, 2, 0, 1 and 2.
                if (d == (p + 1) % decorations) preview.decorations.push_back(path);
            }
            // Content.
            const json& roles = theme.at("content").at("roles");
            const json& lists = theme.at("content").at("parts");
            if (lists.size() != kPartCount) Fail("content needs one list per part index");
            int c = 0;
            for (const json& entry : lists[static_cast<size_t>(p)]) {
                std::string name = "C" + std::to_string(p + 1) + "_" + std::to_string(c++) + "_" +
                                   PatternName(entry);
                where_ = themeName + " content " + name;
                Layout layout = LayOut(entry, roles);
                CheckLayout(layout, name, kRoadLength);
                EmitPrefab(folder + "Config/" + part + name, ContentPiece(name, layout));
                // c was already advanced when the name was made, so c - 1 is the index of the
                // entry in hand.
                if (c - 1 == p % 4) preview.contents.push_back(layout);
            }
            const json& high = theme.at("content").at("high");
            int h = 0;
            // Fewer lists than parts are allowed and are used in turn: with two lists, parts 0, 2
            // and 4 take the first, and 1 and 3 the second.
            for (const json& entry : high[static_cast<size_t>(p) % high.size()]) {
                std::string name = "H" + std::to_string(p + 1) + "_" + std::to_string(h++) + "_" +
                                   PatternName(entry);
                where_ = themeName + " high content " + name;
                Layout layout = LayOut(entry, roles);
                CheckLayout(layout, name, kRoadLength);
                EmitPrefab(folder + "Config_high/" + part + name, ContentPiece(name, layout));
            }
        }
        // Has to come before the palette is cleared, because the preview asks shapes_ for the
        // colour of the field.
        BuildPreview(preview, themeName);
        shapes_.palette = nullptr;
    }

    // Builds a road prefab from the ground plane, the style's single shapes and its repeated rows.
    // The part index changes the ground's seed and the start of the rows, so one style looks
    // different in each part.
    json Road(const json& theme, const json& style, const std::string& name, int part) const {
        const json& road = theme.at("road");
        float width = road.at("width").get<float>();
        const json& ground = road.at("ground");
        json small = json::array(), middle = json::array();
        json children = json::array();
        // Centred at half the length, so the stretch covers z 0 to 50.4. The number of cells
        // across follows the width, 4 for a width of 9, and never falls below 1.
        json surface = {{"plane", {width, kRoadLength}},
                        {"sub", {std::max(1, static_cast<int>(width / 2)), 12}},
                        {"at", Vec({0, 0, kRoadLength / 2})},
                        {"color", style.value("ground", ground.at("color").get<std::string>())},
                        {"seed", part * 7 + 3}};
        if (ground.contains("jitter")) surface["jitter"] = ground["jitter"];
        json groundNode = shapes_.Build(surface, 9, "Ground");
        // Fixes the name whatever Build returned, and the next statement adds the collider: a box
        // 1 high whose top face lies level with the node's origin.
        groundNode["name"] = "Ground";
        groundNode["components"].push_back(
            Component("BoxCollider",
                      {{"size", Vec({width, 1, kRoadLength})}, {"center", Vec({0, -0.5f, 0})}}));
        children.push_back(groundNode);

        // Builds a shape, checks its layer if it collides, and notes its name in the list its
        // detail level asks for. Any other detail value leaves the shape out of both lists.
        auto add = [&](const json& shape, const std::string& fallback, const std::string& detail) {
            json node = shapes_.Build(shape, shape.value("layer", 0), fallback);
            // Anything a rider may stand on has to be ground, ramp or boost pad.
            int layer = node.value("layer", 0);
            if (shape.contains("collide") && layer != 9 && layer != 10 && layer != 14)
                Fail("a road shape collides on layer " + std::to_string(layer));
            if (detail == "small") small.push_back(node["name"]);
            if (detail == "middle") middle.push_back(node["name"]);
            children.push_back(node);
        };
        int i = 0;
        for (const json& s : style.value("shapes", json::array()))
            add(s, "Mark" + std::to_string(i++), s.value("detail", ""));
        int r = 0;
        for (const json& rep : style.value("repeat", json::array())) {
            float every = rep.at("every").get<float>();
            // Shifts the rows by part, always by less than one step. With a step of 3, part 2
            // starts 3.4 mod 3 = 0.4 later than part 0.
            float start =
                rep.value("start", 0.0f) + std::fmod(static_cast<float>(part) * 1.7f, every);
            float end = rep.value("end", kRoadLength);
            int k = 0;
            // The margin drops a row that falls on the end itself despite rounding. A step of 8.4
            // from 0 gives rows 0 to 42, and none at 50.4, where the next stretch begins.
            for (float z = start; z < end - 0.01f; z += every, ++k) {
                int s = 0;
                for (const json& shape : rep.at("shapes")) {
                    json moved = shape;
                    Vec3 at = ReadVec(shape, "at", {0, 0, 0});
                    at.z += z;
                    moved["at"] = Vec(at);
                    // All copies would otherwise share the shape's own name, and the detail lists
                    // refer to nodes by name. Without it, the row, step and shape numbers passed
                    // below tell the copies apart.
                    moved.erase("name");
                    add(moved,
                        "Row" + std::to_string(r) + "_" + std::to_string(k) + "_" +
                            std::to_string(s++),
                        rep.value("detail", ""));
                }
            }
            ++r;
        }
        return {{"name", name},
                {"components",
                 {Component("RoadResouce", {{"smallItem", small}, {"middleItem", middle}})}},
                {"children", children}};
    }

    // Refers to a prop prefab instead of copying its shapes. Rotation and scale are written only
    // when they differ from 0 and 1.
    json PropNode(const std::string& propFolder, const std::string& prop, const std::string& name,
                  Vec3 at, float yaw, float scale, const json& theme) const {
        if (!theme.at("props").contains(prop)) Fail("no prop " + prop);
        json node = {{"prefab", propFolder + prop}, {"name", name}, {"position", Vec(at)}};
        if (yaw != 0) node["rotation"] = Vec({0, yaw, 0});
        if (scale != 1) node["scale"] = Vec({scale, scale, scale});
        return node;
    }

    // Places fixed props first, which may overlap one another, and then scatters props from the
    // bands into the space left between them. The landmark set depends on part and variant, and
    // the number of scattered props can grow with the variant.
    json Decoration(const json& theme, const std::string& propFolder, const std::string& name,
                    int part, int variant) const {
        const json& deco = theme.at("decoration");
        // Seeded by theme and decoration name, so each decoration has its own arrangement and
        // keeps it from run to run, whatever else is added or removed.
        Rng rng(theme.at("theme").get<std::string>() + name);
        json small = json::array(), middle = json::array(), withContent = json::array();
        json children = json::array();
        // Treats each prop as a circle on the ground; the y component carries its radius, already
        // scaled.
        std::vector<Vec3> taken;  // x, radius, z of what is placed
        int n = 0;
        // Two circles are apart if their centres are at least the sum of the radii away from each
        // other. Only the bands ask this; place itself does not test.
        auto fits = [&](float x, float z, float radius) {
            for (Vec3 t : taken)
                if (std::hypot(t.x - x, t.z - z) < t.y + radius) return false;
            return true;
        };
        auto place = [&](const std::string& prop, Vec3 at, float yaw, float scale, float radius,
                         const std::string& detail) {
            // The running number keeps names unique when a prop is used more than once, which the
            // lists of names below depend on.
            std::string nodeName = prop + "_" + std::to_string(n++);
            children.push_back(PropNode(propFolder, prop, nodeName, at, yaw, scale, theme));
            taken.push_back({at.x, radius * scale, at.z});
            if (detail == "small") small.push_back(nodeName);
            if (detail == "middle") middle.push_back(nodeName);
            if (detail == "withContent") withContent.push_back(nodeName);
        };
        // Fixed props: the frame around a content piece, the landmark of this variant.
        for (const json& f : deco.value("frame", json::array()))
            place(f.at("prop"), ReadVec(f, "at", {0, 0, 0}), f.value("yaw", 0.0f),
                  f.value("scale", 1.0f), f.value("radius", 1.0f), "withContent");
        const json& landmarks = deco.value("landmarks", json::array());
        if (!landmarks.empty()) {
            // Steps through the sets by part and variant. With four sets, part 1 and variant 2
            // give 5 mod 4, the second set.
            const json& set = landmarks[static_cast<size_t>(part * 3 + variant) % landmarks.size()];
            for (const json& f : set)
                place(f.at("prop"), ReadVec(f, "at", {0, 0, 0}), f.value("yaw", 0.0f),
                      f.value("scale", 1.0f), f.value("radius", 2.0f), f.value("detail", ""));
        }
        // Rows: props at a regular spacing along both road sides (lamp posts, fences).
        for (const json& row : deco.value("rows", json::array())) {
            float every = row.at("every").get<float>(), x = row.at("x").get<float>();
            float start =
                row.value("start", 0.0f) + std::fmod(static_cast<float>(part) * 2.1f, every);
            for (float z = start; z < kRoadLength - 0.01f; z += every)
                for (float side : {-1.0f, 1.0f}) {
                    // Negative x is the left side: with "face" set, props there get a yaw of 90
                    // and those on the right -90, so the two sides are turned opposite ways.
                    float yaw = row.value("face", false) ? (side < 0 ? 90.0f : -90.0f) : 0.0f;
                    place(row.at("prop"), {side * x, 0, z}, yaw, row.value("scale", 1.0f),
                          row.value("radius", 0.5f), row.value("detail", ""));
                }
        }
        for (const json& band : deco.at("bands")) {
            const json& props = band.at("props");
            float x0 = band.at("x")[0].get<float>(), x1 = band.at("x")[1].get<float>();
            float s0 = band.value("scale", json::array({1, 1}))[0].get<float>();
            float s1 = band.value("scale", json::array({1, 1}))[1].get<float>();
            float radius = band.value("radius", 1.0f);
            // Later variants can be fuller: a count of 10 with 2 per variant gives 10, 12 and 14.
            int count = band.at("count").get<int>() + variant * band.value("perVariant", 0);
            // Tries are limited to 30 per wanted prop, so a band with too little room ends with
            // fewer props instead of looping forever.
            for (int i = 0, tries = 0; i < count && tries < count * 30; ++tries) {
                // The order and number of random draws decide the whole arrangement. Adding,
                // removing or swapping one changes every later prop of the decoration, and so the
                // generated files.
                float side = rng.Uniform(0, 1) < 0.5f ? -1.0f : 1.0f;
                float x = side * rng.Uniform(x0, x1), z = rng.Uniform(0.5f, kRoadLength - 0.5f);
                float scale = rng.Uniform(s0, s1);
                std::string prop = props[rng.Index(props.size())].get<std::string>();
                float yaw = band.value("turn", true) ? std::round(rng.Uniform(0, 360)) : 0.0f;
                if (band.value("face", false)) yaw = side < 0 ? 90.0f : -90.0f;
                // The whole try is dropped and new values are drawn, including the side and the
                // prop. Here the radius is scaled by hand, whereas place scales it itself.
                if (!fits(x, z, radius * scale)) continue;
                place(prop, {x, band.value("y", 0.0f), z}, yaw, scale, radius,
                      band.value("detail", ""));
                ++i;
            }
        }
        json fields = {{"smallItem", small}, {"middleItem", middle}};
        fields["itemWithContent"] = withContent;
        return {{"name", name},
                {"components", {Component("DecorationResource", fields)}},
                {"children", children}};
    }

    // ---------------------------------------------------------------- preview scenes
    struct Preview {
        // Points to the theme that BuildTheme is working on and is valid only during that call.
        const json* theme = nullptr;
        // These lists and contents run in parallel: BuildPreview reads the same index from all
        // three to make up one stretch.
        std::vector<std::string> roads, decorations;
        std::vector<Layout> contents;
    };

    // Writes a scene with a camera, lights, a wide field and the chosen stretches one behind the
    // other along z.
    void BuildPreview(const Preview& preview, const std::string& themeName) {
        const json& look = preview.theme->at("preview");
        json objects = json::array();
        objects.push_back(
            {{"name", "Main Camera"},
             {"tag", "MainCamera"},
             {"position", look.value("camera", json::array({0, 6.5, -9}))},
             {"rotation", look.value("cameraRotation", json::array({20, 0, 0}))},
             {"components",
              {Component("Camera",
                         {{"fieldOfView", 60}, {"nearClipPlane", 0.3}, {"farClipPlane", 400}})}}});
        objects.push_back({{"name", "Sun"},
                           {"rotation", look.at("sunRotation")},
                           {"components",
                            {Component("Light", {{"color", look.at("sun")},
                                                 {"intensity", 0.8},
                                                 {"shadowStrength", 0.6}})}}});
        // The fog colour also serves as the horizon colour of the sky, so distant ground fades
        // into it without an edge.
        objects.push_back({{"name", "World"},
                           {"components",
                            {Component("RenderSettings", {{"ambientLight", look.at("ambient")},
                                                          {"fog", true},
                                                          {"fogColor", look.at("fog")},
                                                          {"fogStartDistance", 40},
                                                          {"fogEndDistance", 260},
                                                          {"skyColor", look.at("sky")},
                                                          {"skyHorizonColor", look.at("fog")},
                                                          {"curvePara", 0.00175}})}}});
        // Lies 0.05 below the road so that the two surfaces do not coincide. At 320 long and
        // centred on 120 it covers z -40 to 280, beyond the 252 of five stretches.
        objects.push_back({{"name", "Field"},
                           {"position", {0, -0.05, 120}},
                           {"components",
                            {Component("MeshRenderer",
                                       {{"mesh",
                                         {{"primitive", "plane"},
                                          {"size", {160, 320}},
                                          {"subdivisions", {20, 40}},
                                          {"jitter", 0.15},
                                          {"seed", 5}}},
                                        {"material", {{"color", shapes_.Color(look.at("field"))}}},
                                        {"castShadows", false}})}}});
        for (size_t p = 0; p < preview.roads.size(); ++p) {
            float z = static_cast<float>(p) * kRoadLength;
            std::string tag = std::to_string(p + 1);
            objects.push_back(
                {{"prefab", preview.roads[p]}, {"name", "Road" + tag}, {"position", {0, 0, z}}});
            objects.push_back({{"prefab", preview.decorations[p]},
                               {"name", "Decoration" + tag},
                               {"position", {0, 0, z}}});
            json items = {
                {"name", "Content" + tag}, {"position", {0, 0, z}}, {"children", json::array()}};
            int i = 0;
            // Items are placed here as prefab instances, under the path BuildItem wrote them to.
            // The layout's own shapes are not added to the preview.
            for (const Placed& it : preview.contents[p].items) {
                json node = {{"prefab", kItemFolder + it.def->path},
                             {"name", it.def->name + std::to_string(i++)},
                             {"position", Vec(it.position)}};
                if (it.euler != Vec3(0, 0, 0)) node["rotation"] = Vec(it.euler);
                items["children"].push_back(node);
            }
            objects.push_back(items);
        }
        Emit("scenes/CoursePreview" + themeName + ".json",
             {{"name", "CoursePreview" + themeName}, {"objects", objects}});
    }

    fs::path dir_;
    json common_;
    // Placed entries hold pointers to the values in this map, so it must not change once layouts
    // are being made.
    std::map<std::string, ItemDef> items_;
    ShapeBuilder shapes_;
    Output out_;
    // The place named in front of every Fail message. It starts with the file that LoadItems reads
    // and is then replaced as the work moves on.
    std::string where_ = "common.json";
};

}  // namespace

// Throws on an unreadable file, a missing key or a broken course rule, so a returned Output is
// always a complete one.
Output Generate(const fs::path& descriptionDir) {
    return Generator(descriptionDir).Run();
}

// Folders in which any file that was not generated gets deleted by WriteGeneratedFiles. Effects,
// the table and the preview scenes lie outside, so an outdated one of those stays on disk until it
// is removed by hand.
std::vector<std::string> OwnedFolders() {
    // Effects of other kinds share 3.Effect/; only the scene resources are all ours.
    return {"resources/1.Scene Resources"};
}

// Brings the disk in line with the generated files and returns how many were deleted or written; 0
// means that all was up to date. The keys of files are paths relative to contentRoot.
int WriteGeneratedFiles(const std::map<std::string, std::string>& files,
                        const fs::path& contentRoot, const std::vector<std::string>& ownedFolders) {
    int changed = 0;
    for (const std::string& owned : ownedFolders) {
        fs::path dir = contentRoot / owned;
        if (!fs::exists(dir)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            if (!entry.is_regular_file()) continue;
            // The keys use forward slashes on every platform, so the path is brought into that
            // form before the lookup. With native separators no file would match on Windows, and
            // all would be deleted.
            std::string rel = fs::relative(entry.path(), contentRoot).generic_string();
            if (!files.count(rel)) {
                fs::remove(entry.path());
                ++changed;
            }
        }
    }
    for (const auto& [rel, text] : files) {
        fs::path file = contentRoot / rel;
        std::string old;
        // Read and written in binary so that line endings are not converted and the comparison is
        // byte for byte. A file that cannot be opened counts as empty.
        if (std::ifstream in{file, std::ios::binary}) {
            std::stringstream ss;
            ss << in.rdbuf();
            old = ss.str();
        }
        // Leaves an unchanged file alone, so its modification time stays the same and it is not
        // counted.
        if (old == text) continue;
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
        ++changed;
    }
    return changed;
}

int WriteOutput(const Output& output, const fs::path& contentRoot) {
    return WriteGeneratedFiles(output.files, contentRoot, OwnedFolders());
}

}  // namespace coursegen
