// What the course code relies on in the shipped course content: every pool folder it
// draws from is filled, every template loads, references and item ids lead somewhere,
// the physics layers are the ones the riders' rays and triggers test, and the roads
// carry a rider over their whole length and meet without a step.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "ContentFixture.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderAssets.h"
#include "game/foundation/ContentResources.h"
#include "game/foundation/DataReader.h"

namespace content_test {
namespace {

// Course types whose classes may not be registered in this build yet: their entries are
// checked here by name, and the loader may skip them with its "unknown type" line.
const std::set<std::string> kCourseTypes = {"ContentItem",
                                            "Coin",
                                            "BoxItem",
                                            "SnowMan",
                                            "TempBox",
                                            "TransportMove",
                                            "LocalRotate",
                                            "FinishResource",
                                            "Slope",
                                            "RoadResouce",
                                            "DecorationResource",
                                            "ContentResource",
                                            "SuccessEffect"};

// PrefabsUnder skips animation and controller files, so only templates come back from the scene
// tree. The two effects are added by name because they lie outside that tree.
std::vector<std::string> CourseTemplates() {
    std::vector<std::string> all = PrefabsUnder("1.Scene Resources");
    for (const char* effect : {"3.Effect/SuccessEffect", "3.Effect/fx_xuren"})
        all.push_back(effect);
    return all;
}

// The node at `path` below `root` ("" and "." are the root), following nested prefabs.
const json* FindNode(const json& root, const std::string& path) {
    // The result points into `root`, so the caller must keep that document alive for as long as it
    // uses the node. A null result means that some name along the path has no matching child.
    if (path.empty() || path == ".") return &root;
    const json* node = &root;
    json nestedHolder;
    size_t start = 0;
    // Each pass takes one name up to the next slash and steps down to that child. For "A/B" the
    // first pass reads "A" and moves `start` to 2; the second finds no further slash, reads "B"
    // and returns that node.
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string name =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const json* children = nullptr;
        if (node->contains("children")) children = &(*node)["children"];
        const json* next = nullptr;
        // A node without children leaves `next` null, so the walk ends in the null return below.
        // Among siblings that share a name the last one is taken, because the loop does not stop
        // at a match.
        if (children)
            for (const json& c : *children)
                if (c.value("name", "") == name) next = &c;
        if (!next) return nullptr;
        node = next;
        if (slash == std::string::npos) return node;
        start = slash + 1;
    }
    return node;
}

// Component type names on a node, its nested prefab's included.
std::set<std::string> ComponentTypes(const json& node) {
    // Only the node itself counts, not its children. A nested prefab adds the types on its own
    // root, found by the same recursion, so a chain of prefabs is followed to its end and must not
    // loop back on itself. A nested prefab that cannot be read adds nothing here; the reference
    // test reports it.
    std::set<std::string> types;
    if (node.contains("prefab")) {
        json nested = PrefabJson(node["prefab"].get<std::string>());
        if (nested.is_object())
            for (const std::string& t : ComponentTypes(nested)) types.insert(t);
    }
    if (node.contains("components"))
        for (const json& c : node["components"]) types.insert(c.value("type", ""));
    return types;
}

// Looks at this node and the roots of the prefabs it nests. A collider on a child does not count,
// so callers that want those walk the tree with EachNode.
bool HasCollider(const json& node) {
    std::set<std::string> t = ComponentTypes(node);
    return t.count("BoxCollider") || t.count("SphereCollider") || t.count("CapsuleCollider") ||
           t.count("MeshCollider");
}

// Calls `visit(node, pathFromRoot)` for every node of a prefab tree.
template <class F>
void EachNode(const json& node, const std::string& path, const F& visit) {
    // Parents are visited before their children. The root gets the empty path and its children get
    // their bare name, which keeps a leading slash out of the paths. The walk stays within this
    // one JSON document: a node that nests a prefab is visited, but the nested tree is not
    // entered.
    visit(node, path);
    if (node.contains("children"))
        for (const json& c : node["children"])
            EachNode(c, path.empty() ? c.value("name", "") : path + "/" + c.value("name", ""),
                     visit);
}

// Four themes with five parts each give 20 ordinary and 20 high folders; the bonus folder makes
// 41.
std::vector<std::string> ContentPieceFolders() {
    std::vector<std::string> folders;
    for (const Theme& t : kThemes)
        for (int p = 0; p < kPartCount; ++p) {
            folders.push_back(ContentFolder(t, p));
            folders.push_back(HighFolder(t, p));
        }
    folders.push_back(kBonusFolder);
    return folders;
}

// The guide piece is named by hand because it lies in none of the piece folders. Tests that loop
// over this list therefore cover the tutorial as well.
std::vector<std::string> ContentPieces() {
    std::vector<std::string> pieces = {"1.Scene Resources/Guide/GuideContents"};
    for (const std::string& folder : ContentPieceFolders())
        for (const std::string& p : PrefabsUnder(folder)) pieces.push_back(p);
    return pieces;
}

TEST_F(ContentFixture, EveryPoolFolderTheCourseDrawsFromIsFilled) {
    // `atLeast` is the smallest number of entries the folder may hold, and `component` is the type
    // that the root node of each template in it must carry.
    struct Folder {
        std::string path;
        size_t atLeast;
        const char* component;
    };
    std::vector<Folder> folders;
    for (const Theme& t : kThemes)
        for (int p = 0; p < kPartCount; ++p) {
            folders.push_back({RoadFolder(t, p), 3, "RoadResouce"});
            folders.push_back({DecorationFolder(t, p), 3, "DecorationResource"});
            folders.push_back({ContentFolder(t, p), 4, "ContentResource"});
            folders.push_back({HighFolder(t, p), 1, "ContentResource"});
        }
    folders.push_back({kBonusFolder, 3, "ContentResource"});
    for (const Folder& f : folders) {
        // The listed names are handed to PrefabJson unchanged, so they have to be resource paths
        // without the ".json" ending.
        std::vector<std::string> names = resources.ListFolder(f.path);
        EXPECT_GE(names.size(), f.atLeast) << f.path;
        std::vector<engine::GameObject*> templates = resources.LoadAllPrefabs(f.path);
        // Both calls take the same folder, so the counts differ as soon as a listed entry does not
        // come back as a loaded template.
        EXPECT_EQ(templates.size(), names.size()) << f.path << ": only templates in a pool folder";
        for (const std::string& name : names) {
            json root = PrefabJson(name);
            // This has to stop the test, since the component check that follows only makes sense
            // on a JSON object. PrefabJson gives null both for a file that is missing and for one
            // that does not parse.
            ASSERT_TRUE(root.is_object()) << name;
            // FindComponent reads only the root's own "components" list, so a component on a child
            // or inside a nested prefab does not satisfy this.
            EXPECT_NE(FindComponent(root, f.component), nullptr)
                << name << " has no " << f.component;
        }
    }
    // The single templates the course code loads by path.
    for (const char* path :
         {"1.Scene Resources/_ContentItem/TY_yaoShi", "1.Scene Resources/Guide/GuideContents",
          "3.Effect/SuccessEffect", "3.Effect/fx_xuren", "1.Scene Resources/Finish/FinishLine",
          "1.Scene Resources/LuckBox/TempBox"})
        EXPECT_NE(resources.LoadPrefab(path), nullptr) << path;
    // The JSON is a temporary that dies at the end of the statement. That is fine here because the
    // returned pointer is only compared with null and never followed.
    EXPECT_NE(FindComponent(PrefabJson("1.Scene Resources/Finish/FinishLine"), "FinishResource"),
              nullptr);
    EXPECT_NE(FindComponent(PrefabJson("1.Scene Resources/LuckBox/TempBox"), "TempBox"), nullptr);
    EXPECT_NE(FindComponent(PrefabJson("3.Effect/SuccessEffect"), "SuccessEffect"), nullptr);
}

TEST_F(ContentFixture, EveryTemplateLoadsWithoutComplaint) {
    // The capture has to start before the first load, or the lines those loads write would be
    // missed. The fixture object is built anew for each test, so this test also starts with its
    // own resource service.
    engine::LogCapture log;
    std::vector<std::string> all = CourseTemplates();
    // A missing folder makes PrefabsUnder return an empty list, which would leave just the two
    // effects and let the loop below pass with almost nothing checked. The minimum count prevents
    // that.
    EXPECT_GT(all.size(), 300u);
    for (const std::string& path : all) EXPECT_NE(resources.LoadPrefab(path), nullptr) << path;
    for (const auto& line : log.Lines()) {
        if (line.level < engine::LogLevel::Warning) continue;
        // A warning is excused only if it contains the exact phrase with one of the course types
        // in quotes. The closing quote matters: without it a type whose name merely begins with
        // "Coin" would be excused too. Any other line at warning level or above fails the test.
        bool pendingType = false;
        for (const std::string& type : kCourseTypes)
            if (line.text.find("unknown component type \"" + type + "\"") != std::string::npos)
                pendingType = true;
        if (!pendingType) ADD_FAILURE() << line.text;
    }
}

TEST_F(ContentFixture, ReferencesLeadToFittingObjects) {
    // Field -> what the object it names must carry ("" = any object).
    struct Ref {
        const char* type;
        const char* field;
        const char* needs;
    };
    // "collider" is not a component type but a keyword that `check` turns into HasCollider, so any
    // of the four collider types will do. The other non-empty entries are compared with component
    // type names as they stand. A type may have several rows, and each is tried.
    const Ref refs[] = {{"ContentItem", "mCollider", "collider"},
                        {"ContentItem", "snowMan", "SnowMan"},
                        {"BoxItem", "mRigid", "Rigidbody"},
                        {"SnowMan", "mAnima", "LegacyAnimation"},
                        {"SnowMan", "colli", "collider"},
                        {"TempBox", "moveItem", ""},
                        {"FinishResource", "directionalLight", "Light"}};
    // These fields hold arrays of node paths. They are looked for on components of any type but
    // LegacyAnimation, and each entry only has to exist.
    const char* const lists[] = {"smallItem", "middleItem", "itemWithContent"};
    for (const std::string& path : CourseTemplates()) {
        json root = PrefabJson(path);
        ASSERT_TRUE(root.is_object()) << path;
        // Targets are resolved from the root of the template, not from the node that holds the
        // component. The lambda refers to this iteration's `root`, so it must not be used beyond
        // it.
        auto check = [&](const std::string& target, const std::string& needs,
                         const std::string& what) {
            const json* node = FindNode(root, target);
            if (!node) {
                ADD_FAILURE() << path << ": " << what << " names \"" << target
                              << "\", which is not there";
                // The failure is recorded without ending the test, so the template's remaining
                // references are still checked. The return keeps the null node from being
                // dereferenced below.
                return;
            }
            if (needs == "collider") {
                EXPECT_TRUE(HasCollider(*node)) << path << ": " << what;
            } else if (!needs.empty()) {
                EXPECT_TRUE(ComponentTypes(*node).count(needs))
                    << path << ": " << what << " is no " << needs;
            }
        };
        EachNode(root, "", [&](const json& node, const std::string& at) {
            // Only the presence of the nested prefab is checked here. Its own references are
            // checked when that prefab comes up as a template in the outer loop, provided it is
            // part of CourseTemplates.
            if (node.contains("prefab")) {
                EXPECT_TRUE(PrefabJson(node["prefab"].get<std::string>()).is_object())
                    << path << ": " << at << " nests a missing prefab";
            }
            if (!node.contains("components")) return;
            for (const json& c : node["components"]) {
                std::string type = c.value("type", "");
                const json& f = Fields(c);
                // A field that is absent or null counts as "no reference" and passes. Only a field
                // that is filled in has to lead somewhere.
                for (const Ref& r : refs)
                    if (type == r.type && f.contains(r.field) && !f[r.field].is_null())
                        check(f[r.field].get<std::string>(), r.needs, type + "." + r.field);
                for (const char* list : lists)
                    if (f.contains(list) && type != "LegacyAnimation")
                        for (const json& item : f[list])
                            check(item.get<std::string>(), "", type + "." + list);
                // An entry without a "parent" yields the empty string, which FindNode resolves to
                // the root, so leaving it out is allowed.
                if (type == "ContentResource")
                    for (const json& data : f.value("contentItemDataArr", json::array()))
                        check(data.value("parent", ""), "", "contentItemDataArr.parent");
                // The lists are nested two deep: the component's "list" holds groups, and each
                // group has a "list" of node paths. Every node named there must carry a
                // ParticleSystem.
                if (type == "SuccessEffect")
                    for (const json& group : f.value("list", json::array()))
                        for (const json& item : group.value("list", json::array()))
                            check(item.get<std::string>(), "ParticleSystem", "SuccessEffect.list");
                if (type == "LegacyAnimation") {
                    // Clips are resource paths rather than node paths, so they are looked up as
                    // files with the ".anim.json" ending instead of going through `check`.
                    for (const json& clip : f.value("clips", json::array())) {
                        EXPECT_TRUE(ReadFile(ContentRoot() / "resources" /
                                             (clip.get<std::string>() + ".anim.json")))
                            << path << ": clip " << clip;
                    }
                }
            }
        });
    }
}

TEST_F(ContentFixture, PlacedItemsAreInTheTableAndTemplatesCarryTheirIds) {
    auto table = game::DataReader::LoadTable<game::ContentResources>("ContentResource", "id");
    ASSERT_TRUE(table);
    // This loop goes from the table to the templates: each row needs a template whose root has a
    // ContentItem with the row's own id. The loop over the pieces further down goes the other way,
    // from placed ids back to the table.
    for (const auto& [id, row] : *table) {
        json item = PrefabJson(kItemFolder + row.prefabPath);
        ASSERT_TRUE(item.is_object()) << "no template for item " << id << ": " << row.prefabPath;
        const json* contentItem = FindComponent(item, "ContentItem");
        ASSERT_NE(contentItem, nullptr) << row.prefabPath;
        EXPECT_EQ(Fields(*contentItem).value("id", -1), id) << row.prefabPath;
    }
    // Filled from all pieces together, so the coverage check below asks whether an item appears
    // anywhere, not whether it appears in every theme.
    std::set<int> placed;
    for (const std::string& piece : ContentPieces()) {
        json root = PrefabJson(piece);
        const json* content = FindComponent(root, "ContentResource");
        ASSERT_NE(content, nullptr) << piece;
        // `value` returns a copy of the array, and binding it to a const reference keeps that copy
        // alive for the loop. A component without the field gives an empty array, which the next
        // line reports.
        const json& data = Fields(*content).value("contentItemDataArr", json::array());
        EXPECT_FALSE(data.empty()) << piece << " places nothing";
        for (const json& d : data) {
            // An entry without an id becomes -1, which is then looked up in the table like any
            // other id.
            int id = d.value("id", -1);
            placed.insert(id);
            EXPECT_TRUE(table->Find(id)) << piece << " places item " << id << ", not in the table";
            // `contains` has to come first, because indexing a const JSON object with a key it
            // lacks is undefined.
            for (const char* key : {"localPosition", "localEulerAngle", "localScale"})
                EXPECT_TRUE(d.contains(key) && d[key].size() == 3) << piece << ": " << key;
        }
    }
    // Every kind of course item appears somewhere on a course.
    for (int id : {101, 102, 201, 202, 203, 204, 205, 301, 401, 402, 403,
                   404, 501, 601, 701, 702, 703, 704, 801, 802, 901})
        EXPECT_TRUE(placed.count(id)) << "item " << id << " is placed nowhere";
    // Some pieces stay away from the finish, and enough remain for the last parts.
    for (const Theme& t : kThemes)
        for (int p = 0; p < kPartCount; ++p) {
            // A piece without the flag counts as allowed. With four pieces in a folder, two
            // flagged ones still leave the required two, while three flagged ones leave one and
            // fail. Only the ordinary folders are held to this, not the high ones.
            int hidden = 0, allowed = 0;
            for (const std::string& piece : PrefabsUnder(ContentFolder(t, p))) {
                // The parsed file lives until the end of this statement, long enough for the flag
                // to be copied into `hide`. Keeping the component pointer for later would leave it
                // dangling.
                bool hide = Fields(*FindComponent(PrefabJson(piece), "ContentResource"))
                                .value("isHideNearFinish", false);
                (hide ? hidden : allowed)++;
            }
            EXPECT_GE(allowed, 2) << ContentFolder(t, p);
            (void)hidden;
        }
}

// One placed item of a content piece, as the course code will place it.
struct PlacedItem {
    int id;
    // Taken straight from "localPosition". The checks read x as the place across the road and z as
    // the distance from the start of the piece.
    engine::Vec3 at;
};

// A piece without a ContentResource gives an empty list. Each entry must have a "localPosition" of
// three numbers, since it is indexed without a check; the placement test above covers its presence
// and size.
std::vector<PlacedItem> ItemsOf(const std::string& piece) {
    std::vector<PlacedItem> items;
    json root = PrefabJson(piece);
    const json* content = FindComponent(root, "ContentResource");
    if (!content) return items;
    for (const json& d : Fields(*content).value("contentItemDataArr", json::array())) {
        const json& p = d["localPosition"];
        items.push_back(
            {d.value("id", 0), {p[0].get<float>(), p[1].get<float>(), p[2].get<float>()}});
    }
    return items;
}

TEST_F(ContentFixture, ContentLeavesRoomToLandAndAWayAround) {
    // Half widths and half depths of what a rider can crash into; cars cross every lane.
    const std::map<int, std::pair<float, float>> obstacles = {
        {201, {0.6f, 0.6f}}, {202, {1.25f, 0.6f}},  {203, {1.0f, 0.25f}}, {204, {0.6f, 0.6f}},
        {205, {0.8f, 0.6f}}, {301, {0.65f, 0.65f}}, {601, {1.5f, 0.15f}}, {701, {1.5f, 3.0f}},
        {702, {1.5f, 3.0f}}, {703, {1.5f, 3.0f}},   {704, {1.5f, 3.0f}},  {801, {99, 1.2f}},
        {802, {99, 1.3f}}};
    // Ramps: half width and length, from their templates.
    std::map<int, std::pair<float, float>> ramps;
    for (int id : {401, 402, 403, 404}) {
        const std::string path = kItemFolder + std::string(id == 401   ? "Slope_Low"
                                                           : id == 402 ? "Slope_Mid"
                                                           : id == 403 ? "Slope_Big"
                                                                       : "Slope_High");
        json item = PrefabJson(path);
        const json* ramp = FindNode(item, "Ramp");
        ASSERT_NE(ramp, nullptr) << path;
        // The first value is halved because the lane test works with distances from the centre,
        // whereas the third stays whole because the lip lies a full ramp length beyond the item's
        // z. A size of 3 by 1 by 6 would be stored as {1.5, 6}.
        const json& size = Fields(*FindComponent(*ramp, "MeshRenderer"))["mesh"]["size"];
        ramps[id] = {size[0].get<float>() / 2, size[2].get<float>()};
    }
    // Of the ids that the placement test expects on a course, only 101 and 102 are left out, so
    // those two may float above the ground while the rest need y exactly 0.
    const std::set<int> standing = {201, 202, 203, 204, 205, 301, 401, 402, 403, 404,
                                    501, 601, 701, 702, 703, 704, 801, 802, 901};
    for (const std::string& piece : ContentPieces()) {
        std::vector<PlacedItem> items = ItemsOf(piece);
        // The length follows from the path: the guide has a fixed 150, a bonus piece spans two
        // road parts (2 x 50.4 = 100.8), and any other piece spans one.
        float length = piece.find("GuideContents") != std::string::npos ? 150.0f
                       : piece.find("/Bonus/") != std::string::npos     ? 100.8f
                                                                        : kRoadLength;
        for (const PlacedItem& it : items) {
            EXPECT_GE(it.at.z, 0.0f) << piece;
            EXPECT_LE(it.at.z, length) << piece;
            if (standing.count(it.id)) {
                EXPECT_FLOAT_EQ(it.at.y, 0.0f)
                    << piece << ": item " << it.id << " must stand on the ground";
            } else {
                EXPECT_GE(it.at.y, 0.0f) << piece << ": item " << it.id << " below the ground";
            }
        }
        // A clear landing: nothing to crash into in a ramp's lane from just past its lip
        // to at least 15 units on (the shortest flight).
        for (const PlacedItem& r : items) {
            auto ramp = ramps.find(r.id);
            if (ramp == ramps.end()) continue;
            // The item's z is taken as the foot of the ramp. A ramp of length 6 placed at z 10 has
            // its lip at 16, so the stretch to keep clear runs from 19 to 31.
            float lip = r.at.z + ramp->second.second;
            for (const PlacedItem& o : items) {
                auto ob = obstacles.find(o.id);
                if (ob == obstacles.end()) continue;
                // The lanes overlap when the centres are closer than both half widths plus a
                // margin of 0.5. For a ramp of half width 1.5 and item 201 that is 1.5 + 0.6 + 0.5
                // = 2.6. The 99 given to cars makes this true wherever they stand, leaving only
                // their z to decide.
                bool lane =
                    std::fabs(o.at.x - r.at.x) < ramp->second.first + ob->second.first + 0.5f;
                // Uses the obstacle's near and far edges, not its centre. With the lip at 16, item
                // 201 at z 18.5 reaches 19.1 and is in the zone, while at 18.3 it ends at 18.9 and
                // is not.
                bool zone =
                    o.at.z + ob->second.second > lip + 3 && o.at.z - ob->second.second < lip + 15;
                EXPECT_FALSE(lane && zone) << piece << ": item " << o.id
                                           << " where riders land from the ramp at z " << lip;
            }
        }
        // Everywhere along the piece, the obstacles leave a gap a rider fits through.
        for (float z = 0; z <= length; z += 0.25f) {
            std::vector<std::pair<float, float>> blocked;
            for (const PlacedItem& o : items) {
                auto ob = obstacles.find(o.id);
                if (ob == obstacles.end() || ob->second.first > 10) continue;  // crossing cars pass
                if (std::fabs(z - o.at.z) > ob->second.second) continue;
                // The span of x that this obstacle closes, widened by the same 0.5 margin on both
                // sides. Item 201 at x 0 closes -1.1 to 1.1.
                blocked.push_back(
                    {o.at.x - ob->second.first - 0.5f, o.at.x + ob->second.first + 0.5f});
            }
            // The sweep below relies on the spans coming in order of their left edge.
            std::sort(blocked.begin(), blocked.end());
            // `free` is the x up to which everything has been dealt with, starting at the left
            // limit of -3.5. One item 203 at x 0 closes -1.5 to 1.5 and leaves gaps of 2 on both
            // sides. Two items 202 at -1.75 and 1.75 close -3.5 to 0 and 0 to 3.5, so `widest`
            // stays 0 and the check fails.
            float free = -3.5f, widest = 0;
            for (auto [a, b] : blocked) {
                // Capping at 3.5 keeps space beyond the right limit from counting as a gap.
                // Overlapping spans give a negative difference, which never beats the starting 0.
                widest = std::max(widest, std::min(a, 3.5f) - free);
                // The maximum matters when a short span lies inside a longer one: after -2 to 2, a
                // span from -1 to 0 must not pull `free` back to 0.
                free = std::max(free, b);
            }
            // The loop only measures gaps to the left of a span, so the one between the last span
            // and the right limit is added here. With nothing blocked this gives the full 7.
            widest = std::max(widest, 3.5f - free);
            EXPECT_GE(widest, 0.5f) << piece << ": no way around at z " << z;
        }
    }
    // The tutorial: one ramp on a long gentle run; bonus pieces: rich in coins.
    int guideRamps = 0;
    for (const PlacedItem& it : ItemsOf("1.Scene Resources/Guide/GuideContents")) {
        guideRamps += ramps.count(it.id) ? 1 : 0;
        EXPECT_FALSE(obstacles.count(it.id)) << "the tutorial has no obstacles";
    }
    EXPECT_EQ(guideRamps, 1);
    for (const std::string& bonus : PrefabsUnder(kBonusFolder)) {
        int coins = 0;
        // The comparison adds 1 for each item with id 101 and 0 for any other.
        for (const PlacedItem& it : ItemsOf(bonus)) coins += it.id == 101;
        EXPECT_GE(coins, 40) << bonus;
    }
}

TEST_F(ContentFixture, ItemsAndSurfacesCarryTheirLayers) {
    auto table = game::DataReader::LoadTable<game::ContentResources>("ContentResource", "id");
    ASSERT_TRUE(table);
    // Only these two slope kinds are tied to one layer. Any other kind may sit on either of the
    // two remaining slope layers, which is tested further down.
    const std::map<std::string, int> slopeLayers = {{"low", kLowSlope}, {"mid", kSlope}};
    for (const auto& [id, row] : *table) {
        json item = PrefabJson(kItemFolder + row.prefabPath);
        int layer = item.value("layer", 0);
        std::set<std::string> types = ComponentTypes(item);
        // The layer the riders' rays and triggers test for this kind of item.
        int expected = -1;
        // These checks run in order and a later match overwrites an earlier one. If none applies,
        // `expected` stays -1, and the item is not held to a particular layer or required to have
        // a collider.
        if (types.count("Coin")) expected = kCoin;
        if (types.count("BoxItem")) expected = kBox;
        if (types.count("SnowMan")) expected = kSnowMan;
        if (types.count("TransportMove")) expected = kCar;
        if (row.prefabPath == "Diamond") expected = kDiamond;
        if (row.prefabPath == "TY_yaoShi") expected = kKey;
        for (const char* pool : {"Pool", "Slush", "NeonPool", "CraterPit"})
            if (row.prefabPath == pool) expected = kPool;
        if (row.prefabPath == "BoostPad") expected = kBoost;
        if (row.prefabPath == "Barrier") expected = kBarrier;
        if (const json* slope = FindComponent(item, "Slope")) {
            // For "low" this expects layer 26 and for "mid" layer 11. Other kinds leave `expected`
            // as it was, so their layer is judged by the either-or check instead.
            std::string kind = Fields(*slope).value("mType", "");
            if (slopeLayers.count(kind))
                expected = slopeLayers.at(kind);
            else
                EXPECT_TRUE(layer == kBigSlope || layer == kHighSlope) << row.prefabPath;
        }
        if (expected >= 0) {
            EXPECT_EQ(layer, expected) << row.prefabPath;
        }
        // The collider that touches riders sits on that layer too.
        bool sawCollider = false;
        // This holds even for items without an expected layer: wherever a collider sits in the
        // tree, its node must share the root's layer. A node with no "layer" entry counts as layer
        // 0.
        EachNode(item, "", [&](const json& node, const std::string& at) {
            if (!HasCollider(node)) return;
            sawCollider = true;
            EXPECT_EQ(node.value("layer", 0), layer) << row.prefabPath << ": " << at;
        });
        if (expected >= 0) {
            EXPECT_TRUE(sawCollider) << row.prefabPath;
        }
        // Triggers where riders pass through, solid where they bump.
        bool trigger = expected == kCoin || expected == kDiamond || expected == kKey ||
                       expected == kSnowMan || expected == kPool;
        if (trigger) {
            // Looks for a sphere first and a box second, on the item's root only. A pass-through
            // item whose collider is of another type, or sits on a child, fails the assertion that
            // follows.
            const json* c = nullptr;
            for (const char* type : {"SphereCollider", "BoxCollider"})
                if (!c) c = FindComponent(item, type);
            ASSERT_NE(c, nullptr) << row.prefabPath;
            EXPECT_TRUE(Fields(*c).value("isTrigger", false)) << row.prefabPath;
        }
        if (types.count("BoxItem")) {
            EXPECT_TRUE(types.count("Rigidbody")) << row.prefabPath;
        }
    }
    // Road pieces: whatever a rider may touch is ground, boost pad or barrier.
    for (const Theme& t : kThemes)
        for (int p = 0; p < kPartCount; ++p)
            for (const std::string& road : PrefabsUnder(RoadFolder(t, p)))
                EachNode(PrefabJson(road), "", [&](const json& node, const std::string& at) {
                    if (!HasCollider(node)) return;
                    // The default of 0 is none of the three accepted layers, so a road collider
                    // whose layer was left out is reported.
                    int layer = node.value("layer", 0);
                    EXPECT_TRUE(layer == kGround || layer == kBoost || layer == kBarrier)
                        << road << ": " << at << " on layer " << layer;
                });
}

// A piece copied into a world with physics, the way the course pool places it.
struct PhysicsContent : ContentFixture {
    // Members are destroyed in reverse order, so the world goes before the physics world, and each
    // scoped service goes before the object it points to. Keep this order when adding members.
    engine::PhysicsWorld physics;
    engine::ScopedService<engine::PhysicsWorld> installedPhysics{&physics};
    engine::World world;
    engine::ScopedService<engine::World> installedWorld{&world};

    // Returns null when the template does not load or cannot be copied. The copy stays in the
    // world until it is destroyed, so a test that places several pieces in turn has to remove each
    // one before its rays can be trusted to hit the next.
    engine::GameObject* Place(const std::string& path, engine::Vec3 at = {0, 0, 0}) {
        engine::GameObject* original = resources.LoadPrefab(path);
        if (!original) return nullptr;
        engine::GameObject* copy = world.Instantiate(original);
        if (copy) copy->transform().SetPosition(at);
        // Needed after the move so that a ray cast right after Place meets the colliders at the
        // new position.
        physics.SyncTransforms();
        return copy;
    }
    // Height of what a rider's contact ray finds at (x, z), searching from 1.2 above the
    // ground down to 0.1 below it, or nullopt.
    std::optional<float> Surface(float x, float z, int* layer = nullptr) {
        // `layer` is written only on a hit, so after nullopt the caller's variable still holds its
        // earlier value.
        engine::RaycastHit hit;
        if (!physics.Raycast({x, 1.2f, z}, {0, -1, 0}, 1.3f, kContactRayMask, hit))
            return std::nullopt;
        if (layer) *layer = hit.collider->gameObject()->layer();
        return hit.point.y;
    }
};

TEST_F(PhysicsContent, RoadsCarryRidersOverTheirWholeLengthAndJoinWithoutAStep) {
    for (const Theme& t : kThemes) {
        // Heights at the start and the end of every road variant, across the steering range.
        std::vector<std::pair<std::string, std::vector<float>>> starts, ends;
        for (int p = 0; p < kPartCount; ++p)
            for (const std::string& road : PrefabsUnder(RoadFolder(t, p))) {
                // Placed at the origin, so the world's z is also the distance along the piece.
                engine::GameObject* piece = Place(road);
                ASSERT_NE(piece, nullptr) << road;
                std::vector<float> start, end;
                // Fifteen lines across the road, from -3.5 to 3.5. The bound of 3.51 makes sure
                // that the last one is included.
                for (float x = -3.5f; x <= 3.51f; x += 0.5f) {
                    for (float z = 0.05f; z < kRoadLength; z += 0.5f) {
                        int layer = 0;
                        auto h = Surface(x, z, &layer);
                        ASSERT_TRUE(h) << road << ": nothing to ride at x " << x << ", z " << z;
                        EXPECT_NEAR(*h, 0.0f, 0.05f) << road << " at x " << x << ", z " << z;
                    }
                    // Sampled just inside both ends, because a ray exactly on the edge might miss.
                    // The matching checks 0.05 outside the ends must find nothing.
                    auto first = Surface(x, 0.02f), last = Surface(x, kRoadLength - 0.02f);
                    ASSERT_TRUE(first && last) << road;
                    start.push_back(*first);
                    end.push_back(*last);
                    // The piece starts at its origin and is exactly one part long.
                    EXPECT_FALSE(Surface(x, -0.05f)) << road << " reaches before its origin";
                    EXPECT_FALSE(Surface(x, kRoadLength + 0.05f))
                        << road << " is longer than a part";
                }
                // Both lists store their heights in the same order of x, which is what lets the
                // comparison below match them by index. They are rebuilt for each theme, so roads
                // are only compared within their own theme.
                starts.push_back({road, start});
                ends.push_back({road, end});
                world.Destroy(piece);
                // The old road must be gone before the next one is placed at the same spot.
                // Otherwise it would answer the rays and hide a hole in its successor, or make a
                // shorter piece look too long.
                world.FlushDestroyed();
            }
        // Any road may follow any other, of any part index.
        for (const auto& [from, endHeights] : ends)
            for (const auto& [to, startHeights] : starts)
                for (size_t i = 0; i < endHeights.size(); ++i)
                    EXPECT_LE(std::fabs(endHeights[i] - startHeights[i]), 0.05f)
                        << from << " -> " << to;
    }
}

TEST_F(PhysicsContent, RampsRiseToTheirLipWhereTheyAreDrawn) {
    auto table = game::DataReader::LoadTable<game::ContentResources>("ContentResource", "id");
    ASSERT_TRUE(table);
    int ramps = 0;
    for (const auto& [id, row] : *table) {
        json item = PrefabJson(kItemFolder + row.prefabPath);
        // Ramps are recognised by a Slope component on the item's root, not by id.
        if (!FindComponent(item, "Slope")) continue;
        ++ramps;
        const json* rampNode = FindNode(item, "Ramp");
        ASSERT_NE(rampNode, nullptr) << row.prefabPath;
        engine::GameObject* ramp = Place(kItemFolder + row.prefabPath);
        ASSERT_NE(ramp, nullptr);
        // Drawn and collided as the very same triangles.
        auto* collider =
            ramp->transform().Find("Ramp")->gameObject()->GetComponent<engine::MeshCollider>();
        ASSERT_NE(collider, nullptr) << row.prefabPath;
        engine::RenderAssets assets;
        auto mesh = assets.MeshFrom(Fields(*FindComponent(*rampNode, "MeshRenderer"))["mesh"]);
        ASSERT_NE(mesh, nullptr);
        // For each drawn corner the closest collider corner must lie within a thousandth of a
        // unit. Both sets are compared as stored, with no transform applied to either.
        for (const engine::Vertex& v : mesh->vertices) {
            float nearest = 1e9f;
            for (engine::Vec3 c : collider->vertices())
                nearest = std::min(nearest, glm::length(c - v.position));
            EXPECT_LT(nearest, 1e-3f) << row.prefabPath << ": a drawn corner the collider lacks";
        }
        // Rising from the ground to the lip, on the ramp's layer, everywhere a rider rides it.
        float length = mesh->bounds().size().z, height = mesh->bounds().size().y;
        float width = mesh->bounds().size().x;
        int layer = item.value("layer", 0);
        // Starts 0.1 in from the side, and the inner loop starts 0.1 in from the foot, so that the
        // rays do not run along the very edge of the mesh.
        for (float x = -width / 2 + 0.1f; x < width / 2; x += 0.4f) {
            // Starts below the ground so that the first hit always passes. After that each sample
            // must be strictly higher than the one before, which rules out flat stretches and
            // dips.
            float previous = -1;
            for (float z = 0.1f; z < length; z += 0.25f) {
                engine::RaycastHit hit;
                // The ray starts 1.2 above the lip and is long enough to end 0.1 below the ground
                // whatever the ramp's height. For a height of 2 it runs from 3.2 down to -0.1.
                ASSERT_TRUE(physics.Raycast({x, height + 1.2f, z}, {0, -1, 0}, height + 1.3f,
                                            kContactRayMask, hit))
                    << row.prefabPath;
                EXPECT_EQ(hit.collider->gameObject()->layer(), layer) << row.prefabPath;
                EXPECT_GT(hit.point.y, previous) << row.prefabPath;
                previous = hit.point.y;
            }
            // The last sample falls a little short of the lip, hence the tolerance. On a ramp of
            // length 6 it lies at z 5.85, and with a rise of 1 in 3 the height there is 0.05 under
            // the top.
            EXPECT_NEAR(previous, height, 0.1f) << row.prefabPath;
        }
        world.Destroy(ramp);
        world.FlushDestroyed();
    }
    // Rows without a Slope are skipped silently, so the count makes sure that the loop really
    // tested ramps.
    EXPECT_EQ(ramps, 4);
}

}  // namespace
}  // namespace content_test
