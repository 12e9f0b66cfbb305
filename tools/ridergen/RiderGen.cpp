/*
 * Generates the rider's prefabs, animation clips and animator controller as JSON text from one
 * description, plus an optional outfit description. Generate parses the files and hands them to a
 * Rider, whose constructor reads skeleton, nodes and poses in that order, since the later ones
 * look up bones by name. Make then writes clips and controller, gathers the outfit pieces and
 * builds a prefab for each before it builds the body wearing the default ones. Bones and nodes are
 * referred to by their index in bones_ and nodes_, and prefabs link to them by path from the body
 * root. Put rounds and stores each result under resources/.
 */
#include "RiderGen.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "Generator.h"
#include "JsonText.h"
#include "OutfitGen.h"
#include "RobotTemplate.h"
#include "engine/core/Math.h"

namespace ridergen {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;
using engine::Quat;
using engine::Vec3;

namespace {

// These paths are relative to resources/, which Put adds in front.
constexpr const char* kPersonFolder = "2.Person Resources/1.person/";
constexpr const char* kAnimFolder = "2.Person Resources/1.person/anim/";
// Has no extension: Make adds ".controller.json" for the file, while the Animator on the body
// refers to it without.
constexpr const char* kController = "2.Person Resources/1.person/anim/Person";
constexpr int kLayerPerson = 12;
// The board's underside sits this far below its attachment node.
constexpr float kBoardHalfThickness = 0.02f;

[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error(what);
}

// The form is checked before the indexing; the place is passed in so the message can name the
// bone, node or segment.
Vec3 V(const json& j, const std::string& where) {
    if (!j.is_array() || j.size() != 3) Fail(where + ": expected [x, y, z]");
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

json J(Vec3 v) {
    return json::array({v.x, v.y, v.z});
}

// The rest offset is relative to the parent bone, and a parent of -1 marks the top of the
// skeleton.
struct Bone {
    std::string name;
    int parent = -1;
    Vec3 rest{0, 0, 0};
    std::string path;  // from the body root
};

// A named node hung on a bone (crown, stick and board roots, trail and smoke roots).
struct Node {
    // The key is how the description and this code ask for the node; the name is what the prefab
    // shows and what paths are made of.
    std::string key, name;
    int bone = -1;
    // Offset from the bone, in the bone's own space.
    Vec3 at{0, 0, 0};
    std::string path;
};

struct Segment {
    std::string name;
    std::string bone;  // "" hangs it on the piece's own root
    json mesh;
    Vec3 at{0, 0, 0};
    std::string colour;
};

using Pose = std::map<int, Vec3>;  // bone -> Euler degrees

// Holds the description by reference, so the caller's json has to outlive the Rider. pieces_ and
// extras_ stay empty until Make fills them, and MakePerson reads both.
class Rider {
public:
    // `outfits` is the outfit description (null when there is none).
    Rider(const json& d, const json& outfits) : d_(d), outfits_(outfits) {
        // The order matters: nodes and poses turn bone names into indices and need the finished
        // skeleton.
        ReadSkeleton();
        ReadNodes();
        ReadPoses();
    }

    // Builds each resource once and collects the texts. The piece list must be complete before
    // MakePerson, which looks up the worn pieces in it.
    Output Make() {
        Output out;
        for (auto& [name, clip] : d_.at("clips").items())
            Put(out, std::string(kAnimFolder) + name + ".anim.json", MakeClip(name, clip));
        Put(out, std::string(kController) + ".controller.json", MakeController());
        std::vector<std::string> boneNames;
        for (const Bone& b : bones_) boneNames.push_back(b.name);
        // Without an outfit description the pieces come from the body's own "pieces" entry alone,
        // and there are no extras.
        if (!outfits_.is_null()) {
            pieces_ = ExpandOutfits(outfits_, d_.at("palette"), boneNames);
            extras_ = ExpandBodyExtras(outfits_, d_.at("palette"), boneNames);
        }
        for (auto& [name, piece] : d_.at("pieces").items()) {
            // Both descriptions feed the same map, so a name they share would otherwise replace
            // the expanded piece.
            if (pieces_.contains(name)) Fail("outfit " + name + " is described twice");
            pieces_[name] = piece;
        }
        for (auto& [name, piece] : pieces_.items())
            Put(out, piece.at("folder").get<std::string>() + name + ".json",
                MakePiece(name, piece));
        Put(out, std::string(kPersonFolder) + "person.json", MakePerson());
        Put(out, "other/Point.json", MakePoint());
        Put(out, "other/Crown.json", MakeCrown());
        Put(out, "2.Person Resources/Robot/Robot.json", MakeRobotTemplate());
        return out;
    }

private:
    // Takes the value by copy because the rounding changes it in place. A second resource with the
    // same path would overwrite the first one's text.
    static void Put(Output& out, const std::string& resource, json value) {
        coursegen::RoundNumbers(value);
        out.files["resources/" + resource] = coursegen::ToText(value) + "\n";
    }

    // Returns the first bone of that name. While ReadSkeleton runs, the search covers just the
    // bones read so far.
    int BoneIndex(const std::string& name, const std::string& where) const {
        for (size_t i = 0; i < bones_.size(); ++i)
            if (bones_[i].name == name) return static_cast<int>(i);
        Fail(where + ": no bone \"" + name + "\"");
    }

    void ReadSkeleton() {
        for (const json& b : d_.at("skeleton")) {
            Bone bone;
            bone.name = b.at(0).get<std::string>();
            std::string parent = b.at(1).get<std::string>();
            // The parent is looked up among the bones already read, so a parent has to be listed
            // before its children. This gives the rule that a parent's index is lower than its
            // child's, on which LowestBoard and the choice of a top bone depend.
            bone.parent = parent.empty() ? -1 : BoneIndex(parent, "bone " + bone.name);
            bone.rest = V(b.at(2), "bone " + bone.name);
            // A bone "B" under "A" has the path "A/B". The parent's path is finished already, so
            // one step is enough.
            bone.path = bone.parent < 0 ? bone.name : bones_[bone.parent].path + "/" + bone.name;
            bones_.push_back(bone);
        }
        // MakeClip and MakePerson take bone 0 as the top without looking, so an empty skeleton
        // must not get through.
        if (bones_.empty() || bones_[0].parent != -1) Fail("skeleton: the first bone is the top");
    }

    void ReadNodes() {
        for (auto& [key, n] : d_.at("nodes").items()) {
            Node node;
            node.key = key;
            node.name = n.at(0).get<std::string>();
            node.bone = BoneIndex(n.at(1).get<std::string>(), "node " + key);
            node.at = V(n.at(2), "node " + key);
            node.path = bones_[node.bone].path + "/" + node.name;
            nodes_.push_back(node);
        }
    }

    // Returns a reference to the element inside nodes_, not a copy: NodeIndex works out the index
    // from its address.
    const Node& NodeOf(const std::string& key) const {
        for (const Node& n : nodes_)
            if (n.key == key) return n;
        Fail("no node \"" + key + "\"");
    }

    void ReadPoses() {
        const json& poses = d_.at("poses");
        // Resolves each pose up front, so a pose with an unknown bone or base is reported even if
        // no clip uses it.
        for (auto& [name, p] : poses.items()) poses_[name] = ResolvePose(name, poses, 0);
    }

    // Lays the pose's own angles over those of its base. A bone named in both takes the pose's
    // angles whole: base [10, 0, 0] and own [0, 20, 0] give [0, 20, 0], not the sum.
    Pose ResolvePose(const std::string& name, const json& poses, int depth) const {
        // Depth starts at 0 and grows by one per base, so a chain of eight bases passes. Two poses
        // that name each other reach 9 and end here instead of recursing without end.
        if (depth > 8) Fail("pose " + name + ": its bases go round in a circle");
        if (!poses.contains(name)) Fail("no pose \"" + name + "\"");
        const json& p = poses.at(name);
        Pose pose;
        if (p.contains("base"))
            pose = ResolvePose(p.at("base").get<std::string>(), poses, depth + 1);
        for (auto& [bone, angles] : p.items()) {
            // "base" sits among the bone names in the same object, so it has to be skipped or
            // BoneIndex would refuse it.
            if (bone == "base") continue;
            pose[BoneIndex(bone, "pose " + name)] = V(angles, "pose " + name + " " + bone);
        }
        return pose;
    }

    // World positions of every bone for a full-body pose with the top bone at its rest
    // place, so the generator can lower the body until the boards touch the snow.
    float LowestBoard(const Pose& pose) const {
        std::vector<Vec3> pos(bones_.size());
        std::vector<Quat> rot(bones_.size());
        // One pass is enough because a parent comes before its children: pos[p] and rot[p] are
        // ready when bone i needs them.
        for (size_t i = 0; i < bones_.size(); ++i) {
            auto it = pose.find(static_cast<int>(i));
            // A bone the pose does not name is left unturned.
            Quat local = engine::QuatFromEuler(it == pose.end() ? Vec3{0, 0, 0} : it->second);
            if (bones_[i].parent < 0) {
                pos[i] = bones_[i].rest;
                rot[i] = local;
            } else {
                int p = bones_[i].parent;
                // The parent's turn carries the child's rest offset; the child's own turn affects
                // just what hangs below it.
                pos[i] = pos[p] + rot[p] * bones_[i].rest;
                rot[i] = rot[p] * local;
            }
        }
        // Starts far above any board so the first point replaces it.
        float lowest = 1e9f;
        for (const char* key : {"leftBoardRoot", "rightBoardRoot"}) {
            const Node& n = NodeOf(key);
            Vec3 at = pos[n.bone] + rot[n.bone] * n.at;
            // The board's underside: its ends dip when the foot is tipped.
            for (float z : {-0.65f, 0.0f, 0.65f}) {
                // Takes the middle and both ends of the underside. With the board tipped 10
                // degrees, one end lies 0.65 * sin 10 + 0.02 * cos 10 = 0.13 below the node,
                // against 0.02 for a level board, so the middle alone would leave that end in the
                // snow.
                Vec3 p = at + rot[n.bone] * Vec3{0, -kBoardHalfThickness, z};
                lowest = std::min(lowest, p.y);
            }
        }
        return lowest;
    }

    json MakeClip(const std::string& name, const json& c) {
        // A clip is a full-body one unless it says "pose": false. That decides which bones get
        // curves and whether the body's height is set.
        const bool fullPose = c.value("pose", true);
        // An explicit "wrap" wins over "loop", which is a short way to ask for "loop" instead of
        // "once".
        std::string wrap = c.value("wrap", c.value("loop", false) ? "loop" : "once");
        // Points into poses_, which does not change after the constructor, so the pointers stay
        // valid.
        std::vector<std::pair<float, const Pose*>> keys;
        for (const json& k : c.at("keys")) {
            std::string pose = k.at(1).get<std::string>();
            if (!poses_.count(pose)) Fail("clip " + name + ": no pose \"" + pose + "\"");
            keys.emplace_back(k.at(0).get<float>(), &poses_.at(pose));
        }
        // The clip's length is read from the last key, so there has to be one.
        if (keys.empty()) Fail("clip " + name + ": no keys");
        // The bones the clip animates: every bone for a full-body clip, else those its
        // poses name.
        std::vector<int> animated;
        for (size_t i = 0; i < bones_.size(); ++i) {
            bool named = false;
            // Includes bones that a pose got from its base, since ResolvePose has merged them in.
            for (auto& [t, pose] : keys) named = named || pose->count(static_cast<int>(i));
            if (fullPose || named) animated.push_back(static_cast<int>(i));
        }
        json curves = json::array();
        for (int b : animated) {
            json curve = {{"path", bones_[b].path}};
            // Just the top bone moves; the rest of the body follows it. Partial clips get no
            // position, so they carry nothing that would set the body's height.
            if (b == 0 && fullPose) {
                json position = json::array();
                for (auto& [t, pose] : keys) {
                    Vec3 at = bones_[0].rest;
                    // Puts the lowest board point at height 0 for this key. With the rest height
                    // at 1.0 and a lowest point at 0.15, the top bone goes to 0.85; a negative
                    // lowest point raises it instead.
                    at.y -= LowestBoard(*pose);
                    position.push_back(json::array({t, J(at)}));
                }
                curve["position"] = position;
            }
            json rotation = json::array();
            for (auto& [t, pose] : keys) {
                auto it = pose->find(b);
                // Bones missing from this pose get a zero rotation, so a curve has one entry per
                // key of the clip.
                rotation.push_back(
                    json::array({t, J(it == pose->end() ? Vec3{0, 0, 0} : it->second)}));
            }
            curve["rotation"] = rotation;
            curves.push_back(curve);
        }
        // The last listed key ends the clip, so keys belong in rising time order.
        float length = keys.back().first;
        json events = json::array();
        for (const json& e : c.value("events", json::array())) {
            float t = e.at(0).get<float>();
            // The small margin lets an event sit right at the end of the clip in spite of
            // rounding.
            if (t > length + 1e-4f) Fail("clip " + name + ": event past its end");
            events.push_back({{"time", t}, {"name", e.at(1).get<std::string>()}});
        }
        json clip = {{"name", name}, {"length", length}, {"wrapMode", wrap}, {"curves", curves}};
        // Clips without events have no "events" entry at all.
        if (!events.empty()) clip["events"] = events;
        return clip;
    }

    // Clips are named without their file ending: "idle" stands for the file Make writes as
    // idle.anim.json.
    static std::string ClipPath(const std::string& clip) { return std::string(kAnimFolder) + clip; }

    // Builds the animator's parameters and its seven layers. States name their clips by path and
    // nothing here compares them with the description, so a clip renamed there must be renamed
    // here too.
    json MakeController() const {
        json params = json::array();
        // Parameters appear in the output in the order of these calls.
        auto param = [&](const std::string& name, const char* type) {
            params.push_back({{"name", name}, {"type", type}});
        };
        // The state bools in the order of the body's state table.
        const std::vector<std::pair<std::string, std::string>> stateBools = {
            {"IsReady", "ready"},
            {"IsStartRun", "startRun"},
            {"IsComplete", "complete"},
            {"IsIdle", "idle"},
            {"IsRun", "run"},
            {"IsNormalFlip", "flipNormal"},
            {"IsGraspForward", "flipGraspForward"},
            {"IsGraspBack", "flipGraspBack"},
            {"IsFallGround", "fallGround"},
            {"IsFallGroundGraspBack", "fallGroundGraspBack"},
            {"IsFallGroundGraspForward", "fallGroundGraspForward"},
            {"IsCelebrate1", "celebrate1"},
            {"IsCelebrate2", "celebrate2"},
            {"IsCelebrate3", "celebrate3"},
            {"IsCelebrate4", "celebrate4"},
            {"IsCelebrate5", "celebrate5"},
            {"IsStartRun 0", "startRun0"},
            {"IsStartRun 1", ""},  // the push-off repeat goes by the trigger
            {"isHit01", "hit01"},
            {"isHit02", "hit02"},
            {"isHit03", "hit03"},
        };
        // Entries with an empty state are declared too, so each bool in the table exists as a
        // parameter.
        for (auto& [b, s] : stateBools) param(b, "bool");
        params.push_back({{"name", "speed"}, {"type", "float"}, {"default", 0}});
        param("turn", "float");
        // These four have the names of the swing layers below, which use them as conditions.
        for (const char* b : {"LeftHand", "RightHand", "LeftLeg", "RightLeg"}) param(b, "bool");
        param("LookVertical", "float");
        param("LookHorizontal", "float");
        param("startRunTrigger", "trigger");

        json base = {{"name", "Base Layer"}, {"defaultState", "idle"}};
        json states = json::array();
        for (const char* s : {"idle", "idle01", "ready", "startRun", "startRun0", "startRun1"})
            states.push_back({{"name", s}, {"clip", ClipPath(s)}});
        // "run" has no clip of its own: it blends by speed, with runSlow at 0 and runFast at 1.
        states.push_back(
            {{"name", "run"},
             {"blendTree",
              {{"parameter", "speed"},
               {"children", json::array({{{"clip", ClipPath("runSlow")}, {"threshold", 0}},
                                         {{"clip", ClipPath("runFast")}, {"threshold", 1}}})}}}});
        for (const char* s :
             {"flipNormal", "flipGraspForward", "flipGraspBack", "fallGround",
              "fallGroundGraspBack", "fallGroundGraspForward", "complete", "celebrate1",
              "celebrate2", "celebrate3", "celebrate4", "celebrate5", "hit01", "hit02", "hit03"})
            states.push_back({{"name", s}, {"clip", ClipPath(s)}});
        base["states"] = states;
        json transitions = json::array();
        // Each bool with a state gets a transition from Any State, so a state can be reached
        // whatever is playing.
        for (auto& [b, s] : stateBools) {
            // An empty state means the bool starts nothing; startRun1 is reached by the trigger's
            // transition further down.
            if (s.empty()) continue;
            // Landings and hits snap in; the rest blend.
            float fade = s.rfind("fall", 0) == 0 || s.rfind("hit", 0) == 0 ? 0.06f : 0.15f;
            // rfind(prefix, 0) == 0 tests how the name begins. So "fallGroundGraspBack" and
            // "hit02" fade in 0.06, "flipNormal" in 0.1 and "idle" in 0.15.
            if (s.rfind("flip", 0) == 0) fade = 0.1f;
            transitions.push_back({{"from", "Any State"},
                                   {"to", s},
                                   {"duration", fade},
                                   {"conditions", json::array({{{"parameter", b}}})}});
        }
        // Being allowed to go to itself lets the trigger restart the push-off while startRun1 is
        // still playing.
        transitions.push_back({{"from", "Any State"},
                               {"to", "startRun1"},
                               {"duration", 0.1},
                               {"canTransitionToSelf", true},
                               {"conditions", json::array({{{"parameter", "startRunTrigger"}}})}});
        base["transitions"] = transitions;

        // Makes a layer that rests in "Empty", plays one clip when its bool is set and goes back
        // once the clip has reached its end. The way back has an exit time and no condition, so it
        // does not wait for the bool to be cleared. The weight starts at 0.
        auto swingLayer = [&](const std::string& name, const std::string& bool_,
                              const std::string& clip) {
            return json{
                {"name", name},
                {"weight", 0},
                {"defaultState", "Empty"},
                {"states",
                 json::array({{{"name", "Empty"}}, {{"name", name}, {"clip", ClipPath(clip)}}})},
                {"transitions",
                 json::array(
                     {{{"from", "Empty"},
                       {"to", name},
                       {"duration", 0.05},
                       {"conditions", json::array({{{"parameter", bool_}}})}},
                      {{"from", name}, {"to", "Empty"}, {"exitTime", 1}, {"duration", 0.1}}})}};
        };
        // The order is part of the result: the numbers at the line ends are the layers' indices,
        // with the base layer at 0. A layer inserted in the middle would shift those after it.
        json layers = json::array();
        layers.push_back(base);
        layers.push_back(swingLayer("RightHand", "RightHand", "rightHand"));  // 1
        layers.push_back(swingLayer("LeftHand", "LeftHand", "leftHand"));     // 2
        // One state and no transitions, so it has no need of a parameter in this controller.
        layers.push_back(
            {{"name", "HeadLook"},  // 3
             {"weight", 0},
             {"states", json::array({{{"name", "headLook"}, {"clip", ClipPath("headLook")}}})}});
        layers.push_back(swingLayer("LeftLeg", "LeftLeg", "leftLeg"));     // 4
        layers.push_back(swingLayer("RightLeg", "RightLeg", "rightLeg"));  // 5
        // A single blend tree over "turn", from turnLeft at -1 through turnNone at 0 to turnRight
        // at 1.
        layers.push_back(
            {{"name", "Turn"},  // 6
             {"weight", 0},
             {"states",
              json::array(
                  {{{"name", "turn"},
                    {"blendTree",
                     {{"parameter", "turn"},
                      {"children",
                       json::array({{{"clip", ClipPath("turnLeft")}, {"threshold", -1}},
                                    {{"clip", ClipPath("turnNone")}, {"threshold", 0}},
                                    {{"clip", ClipPath("turnRight")}, {"threshold", 1}}})}}}}})}});
        // The first entry is the parameter list and the second the layers in index order.
        return {{"parameters", params}, {"layers", layers}};
    }

    // Takes a hex colour as it is and looks anything else up once in the body's palette. Parts
    // from ExpandOutfits have their colours resolved already; body segments and pieces from the
    // rider description may use palette names.
    json Colour(const std::string& key) const {
        if (!key.empty() && key[0] == '#') return key;
        const json& palette = d_.at("palette");
        if (!palette.contains(key)) Fail("no colour \"" + key + "\"");
        return palette.at(key);
    }

    // [name, bone, mesh, offset, colour, rotation?, scale?]
    json SegmentObject(const json& s) const {
        json mesh = s.at(2);
        const std::string name = s.at(0).get<std::string>();
        json obj = {{"name", name},
                    {"layer", kLayerPerson},
                    {"position", J(V(s.at(3), "segment " + name))}};
        // Rotation and scale may be missing from the entry. A zero rotation or a scale of one is
        // not written either, so giving the neutral value and leaving it out produce the same
        // text.
        if (s.size() > 5) {
            Vec3 r = V(s.at(5), "segment " + name);
            if (r.x != 0 || r.y != 0 || r.z != 0) obj["rotation"] = J(r);
        }
        if (s.size() > 6) {
            Vec3 k = V(s.at(6), "segment " + name);
            if (k.x != 1 || k.y != 1 || k.z != 1) obj["scale"] = J(k);
        }
        obj["components"] = json::array(
            {{{"type", "MeshRenderer"},
              {"fields", {{"mesh", mesh}, {"material", {{"color", Colour(s.at(4))}}}}}}});
        return obj;
    }

    // An outfit piece: segments on bones are grouped under children named after their
    // bone (the wearer hangs each group on its bone of that name); segments without a
    // bone hang on the piece root (goggles, boards, sticks: placed under one node).
    json MakePiece(const std::string& name, const json& piece) const {
        json root = {{"name", name}, {"layer", kLayerPerson}};
        // The map finds a bone's group, but it sorts by name; the separate list keeps the order in
        // which the parts first mention the bones.
        std::map<std::string, json> groups;
        std::vector<std::string> order;
        json direct = json::array();
        for (const json& s : piece.at("parts")) {
            std::string bone = s.at(1).get<std::string>();
            if (bone.empty()) {
                direct.push_back(SegmentObject(s));
                continue;
            }
            // Called for its check: a part on a bone the skeleton lacks ends the run here.
            BoneIndex(bone, "piece " + name);
            if (!groups.count(bone)) {
                order.push_back(bone);
                groups[bone] = {
                    {"name", bone}, {"layer", kLayerPerson}, {"children", json::array()}};
            }
            groups[bone]["children"].push_back(SegmentObject(s));
        }
        // Segments without a bone come first, then one group per bone.
        json children = direct;
        for (const std::string& b : order) children.push_back(groups[b]);
        root["children"] = children;
        // A piece with no bone groups, such as a board, needs no bone list.
        if (!order.empty()) root["components"] = json::array({BoneSave(order, groups)});
        return root;
    }

    // The piece's bone list for the wearer: its bone children in order, the top one of
    // them by the skeleton, and its first segment as the main renderer.
    json BoneSave(const std::vector<std::string>& order,
                  std::map<std::string, json>& groups) const {
        // A lower index cannot be a descendant of a higher one, because parents are read first.
        // For groups on bones 5 and 2 the top is bone 2, even though 5 came first in the list.
        std::string top = order.front();
        for (const std::string& b : order)
            if (BoneIndex(b, "piece") < BoneIndex(top, "piece")) top = b;
        // The path starts at the piece's own root, as in "bone/segment". It uses the first group
        // in order, which need not be the top bone's. Each group got its segment when it was made,
        // so index 0 exists.
        const std::string first =
            order.front() + "/" + groups[order.front()]["children"][0]["name"].get<std::string>();
        return {{"type", "SkinBoneSave"},
                {"fields", {{"mSkinnedMesh", first}, {"boneNameList", order}, {"rootBone", top}}}};
    }

    // The ragdoll part on a bone: its body, collider (a disabled trigger until the fall)
    // and joint to its parent part.
    json RagdollComponents(int bone) const {
        // An entry is [bone, parent, mass, shape, limits]. The list stays empty for a bone without
        // one, and BoneObject then writes no components.
        json list = json::array();
        for (const json& r : d_.at("ragdoll")) {
            if (BoneIndex(r.at(0).get<std::string>(), "ragdoll") != bone) continue;
            const json& shape = r.at(3);
            json collider;
            Vec3 center = V(shape.at("center"), "ragdoll " + bones_[bone].name);
            // A capsule is [radius, height, direction]; without one the shape must give a "sphere"
            // radius.
            if (shape.contains("capsule")) {
                collider = {{"type", "CapsuleCollider"},
                            {"enabled", false},
                            {"fields",
                             {{"isTrigger", true},
                              {"center", J(center)},
                              {"radius", shape["capsule"][0]},
                              {"height", shape["capsule"][1]},
                              {"direction", shape["capsule"][2]}}}};
            } else {
                collider = {
                    {"type", "SphereCollider"},
                    {"enabled", false},
                    {"fields",
                     {{"isTrigger", true}, {"center", J(center)}, {"radius", shape.at("sphere")}}}};
            }
            // Kinematic and without gravity, so physics does not move the part while the animation
            // plays.
            list.push_back({{"type", "Rigidbody"},
                            {"fields",
                             {{"mass", r.at(2)},
                              {"drag", 0.05},
                              {"angularDrag", 0.5},
                              {"useGravity", false},
                              {"isKinematic", true}}}});
            list.push_back(collider);
            std::string parent = r.at(1).get<std::string>();
            // The part with no parent gets no joint, so its entry may leave out the limits.
            if (!parent.empty()) {
                // The four limits are low twist, high twist, swing 1 and swing 2, in that order.
                const json& lim = r.at(4);
                // Limbs twist about their length (down the bone), swing sideways.
                list.push_back({{"type", "CharacterJoint"},
                                {"fields",
                                 {{"connectedBody", bones_[BoneIndex(parent, "ragdoll")].path},
                                  {"anchor", J({0, 0, 0})},
                                  {"axis", J({1, 0, 0})},
                                  {"swingAxis", J({0, 0, 1})},
                                  {"autoConfigureConnectedAnchor", true},
                                  {"lowTwistLimit", lim[0]},
                                  {"highTwistLimit", lim[1]},
                                  {"swing1Limit", lim[2]},
                                  {"swing2Limit", lim[3]},
                                  {"enableProjection", true}}}});
            }
        }
        return list;
    }

    // Builds the bone and, by calling itself, the tree below it. Children come in a fixed order:
    // child bones, then nodes, then the segments hung on the bone. hung must be complete before
    // the first call, since nothing is added afterwards.
    json BoneObject(int b, const std::map<int, json>& hung) const {
        json obj = {
            {"name", bones_[b].name}, {"layer", kLayerPerson}, {"position", J(bones_[b].rest)}};
        json comps = RagdollComponents(b);
        if (!comps.empty()) obj["components"] = comps;
        json children = json::array();
        for (size_t c = 0; c < bones_.size(); ++c)
            if (bones_[c].parent == b) children.push_back(BoneObject(static_cast<int>(c), hung));
        for (const Node& n : nodes_) {
            if (n.bone != b) continue;
            json node = {{"name", n.name}, {"layer", kLayerPerson}, {"position", J(n.at)}};
            // Node keys are -1 - index, so node 0 is -1 and node 2 is -3. They cannot collide with
            // bone indices, which start at 0. The index comes from the address, which works
            // because n refers to the element itself.
            if (hung.count(-1 - static_cast<int>(&n - nodes_.data())))
                node["children"] = hung.at(-1 - static_cast<int>(&n - nodes_.data()));
            children.push_back(node);
        }
        // A bone with nothing hung on it has no entry in the map.
        if (auto it = hung.find(b); it != hung.end())
            for (const json& s : it->second) children.push_back(s);
        if (!children.empty()) obj["children"] = children;
        return obj;
    }

    // Bone paths in the order a depth-first walk of the body meets them.
    void BonesDepthFirst(int b, json& out) const {
        // Lists a bone before its children and takes the children in index order, as BoneObject
        // does, so the list matches the order of the bones in the prefab.
        out.push_back(bones_[b].path);
        for (size_t c = 0; c < bones_.size(); ++c)
            if (bones_[c].parent == b) BonesDepthFirst(static_cast<int>(c), out);
    }

    // Valid because NodeOf returns a reference into nodes_; with a copy the subtraction would mean
    // nothing.
    int NodeIndex(const std::string& key) const {
        return static_cast<int>(&NodeOf(key) - nodes_.data());
    }

    // The body with its default outfit worn: every segment hangs on its bone (or node).
    json MakePerson() const {
        std::map<int, json> hung;  // bone index, or -1 - node index -> objects
        // Adds an object at a bone or node, starting the list on first use. Within a place the
        // order of the calls is the order of the children.
        auto hang = [&](int where, json obj) {
            if (!hung.count(where)) hung[where] = json::array();
            hung[where].push_back(std::move(obj));
        };
        // The body's own segments go first, so they come before the worn groups on the same bone.
        for (const json& s : d_.at("body")) hang(BoneIndex(s.at(1), "body"), SegmentObject(s));
        const json& wear = d_.at("wear");
        std::vector<std::string> worn;
        // The head pieces come before the suit; the "head" and "glasses" entries further down
        // count on that order.
        for (const json& h : wear.at("head")) worn.push_back(h.get<std::string>());
        worn.push_back(wear.at("suit").get<std::string>());
        const json& pieces = pieces_;
        // The worn helmet and suit: a root per piece on the body root that knows the
        // groups it hung on the bones, as wearing one at run time leaves it.
        json pieceRoots = json::array();
        std::map<std::string, std::string> wornPaths;  // piece -> its root or object
        for (const std::string& name : worn) {
            const json& piece = pieces.at(name);
            // Worn pieces keep their name on each group so an outfit change finds them.
            std::map<int, json> groups;
            std::vector<int> order;
            for (const json& s : piece.at("parts")) {
                std::string bone = s.at(1).get<std::string>();
                // A part without a bone goes to the node its piece names as "root", so such a
                // piece must have one. Goggles, for instance, end up under glassesRoot.
                int where = bone.empty() ? -1 - NodeIndex(piece.at("root").get<std::string>())
                                         : BoneIndex(bone, "piece " + name);
                if (!groups.count(where)) {
                    order.push_back(where);
                    // The group is named after the piece, where MakePiece names it after the bone.
                    groups[where] = {
                        {"name", name}, {"layer", kLayerPerson}, {"children", json::array()}};
                }
                groups[where]["children"].push_back(SegmentObject(s));
            }
            // hang gets a copy of the group. The originals are read again below for the name of
            // the first segment.
            for (auto& [where, g] : groups) hang(where, g);
            if (order.front() < 0) {
                // Turns the key back into an index: -3 gives -1 + 3 = 2. A piece on a node gets no
                // root of its own, so its path is that of the hung object.
                wornPaths[name] = nodes_[static_cast<size_t>(-1 - order.front())].path + "/" + name;
                continue;
            }
            json boneNames = json::array();
            json parts = json::array();
            int top = order.front();
            for (int b : order) {
                boneNames.push_back(bones_[b].name);
                parts.push_back(bones_[b].path + "/" + name);
                // The same choice of top bone as in BoneSave, made directly on the indices.
                top = std::min(top, b);
            }
            // Unlike in BoneSave, this path starts at the body root, because the segments now hang
            // in the body's bones.
            const std::string first =
                bones_[order.front()].path + "/" + name + "/" +
                groups[order.front()]["children"][0]["name"].get<std::string>();
            pieceRoots.push_back(
                {{"name", name},
                 {"layer", kLayerPerson},
                 {"components", json::array({{{"type", "SkinBoneSave"},
                                              {"fields",
                                               {{"mSkinnedMesh", first},
                                                {"boneNameList", boneNames},
                                                {"rootBone", bones_[top].name},
                                                {"rootBoneTrans", bones_[top].path},
                                                {"boundParts", parts}}}}})}});
            // The piece's root becomes a direct child of the body root, so its name is its whole
            // path.
            wornPaths[name] = name;
        }
        // The suit's optional parts: on their bones, shown only with suits that have them.
        std::map<std::string, std::string> extraPaths;
        // Each extra is hung switched off, and its path is kept under its key for the skin's
        // fields.
        for (const json& e : extras_) {
            const std::string name = e.at("name").get<std::string>();
            json obj = {{"name", name},
                        {"layer", kLayerPerson},
                        {"active", false},
                        {"children", json::array()}};
            for (const json& s : e.at("parts")) obj["children"].push_back(SegmentObject(s));
            const int bone = BoneIndex(e.at("bone").get<std::string>(), "body part " + name);
            extraPaths[e.at("key").get<std::string>()] = bones_[bone].path + "/" + name;
            hang(bone, obj);
        }
        // Hangs a whole piece on a node as one object. It makes no groups by bone, which suits
        // boards and sticks, as their parts have none.
        auto hangWhole = [&](const std::string& node, const std::string& pieceName) {
            const json& piece = pieces.at(pieceName);
            json obj = {{"name", pieceName}, {"layer", kLayerPerson}, {"children", json::array()}};
            for (const json& s : piece.at("parts")) obj["children"].push_back(SegmentObject(s));
            hang(-1 - NodeIndex(node), obj);
        };
        // The same board goes on both feet and the same stick in both hands, each time as a
        // separate object.
        hangWhole("leftBoardRoot", wear.at("board"));
        hangWhole("rightBoardRoot", wear.at("board"));
        hangWhole("leftStickRoot", wear.at("stick"));
        hangWhole("rightStickRoot", wear.at("stick"));
        // Spells the path of an object that hangWhole made, so node and piece name must be the
        // ones used in the calls above.
        auto under = [&](const char* node, const json& piece) {
            return NodeOf(node).path + "/" + piece.get<std::string>();
        };
        const std::vector<std::string>& headWorn = worn;
        json skin = {
            {"mAnimator", ""},
            {"glassesRoot", NodeOf("glassesRoot").path},
            {"leftStickRoot", NodeOf("leftStickRoot").path},
            {"rightStickRoot", NodeOf("rightStickRoot").path},
            {"leftBoardRoot", NodeOf("leftBoardRoot").path},
            {"rightBoardRoot", NodeOf("rightBoardRoot").path},
        };
        // An extra the outfits do not describe gets no field at all.
        for (const char* key : {"scarfRoot", "cloakRoot0", "cloakRoot1"})
            if (extraPaths.count(key)) skin[key] = extraPaths[key];
        skin["rootBone"] = bones_[0].path;
        json bonePaths = json::array();
        // Starts at bone 0, so the list opens with the same bone that "rootBone" names.
        BonesDepthFirst(0, bonePaths);
        skin["bones"] = bonePaths;
        // The outfit ids the default pieces belong to.
        const json ids =
            outfits_.is_null() ? json::object() : outfits_.value("bodyWears", json::object());
        // These ids and those below apply when there is no outfit description or its "bodyWears"
        // lacks the entry.
        skin["currHeadID"] = ids.value("head", 2000);
        skin["currClothesID"] = ids.value("suit", 3000);
        skin["currSkateID"] = ids.value("board", 4000);
        skin["head"] = wornPaths.at(headWorn.at(0));
        // The second head piece is optional; a rider without goggles has no "glasses" field.
        if (wear.at("head").size() > 1)
            skin["glasses"] = wornPaths.at(wear.at("head").at(1).get<std::string>());
        skin["clothes"] = wornPaths.at(wear.at("suit").get<std::string>());
        skin["leftStick"] = under("leftStickRoot", wear.at("stick"));
        skin["rightStick"] = under("rightStickRoot", wear.at("stick"));
        skin["leftBoard"] = under("leftBoardRoot", wear.at("board"));
        skin["rightBoard"] = under("rightBoardRoot", wear.at("board"));

        // Looks the bone up by name, so a skeleton without the head or pelvis bone named below
        // fails here.
        auto bonePath = [&](const char* name) { return bones_[BoneIndex(name, "body")].path; };
        json paths = json::array();
        // NodeOf fails on an unknown key, so the description has to define each node asked for
        // here.
        json entity = {
            {"mAnimator", ""},
            {"personEntitySkin", ""},
            {"headBone", bonePath("Bip001 Head")},
            {"pelvisBone", bonePath("Bip001 Pelvis")},
            {"crownRoot", NodeOf("crownRoot").path},
            {"shadow", "Shadow"},
            {"rootRigid", bonePath("Bip001 Pelvis")},
            {"leftStickRoot", NodeOf("leftStickRoot").path},
            {"rightStickRoot", NodeOf("rightStickRoot").path},
            {"leftBoardRoot", NodeOf("leftBoardRoot").path},
            {"rightBoardRoot", NodeOf("rightBoardRoot").path},
            {"trailRoot", json::array({NodeOf("trailLeft").path, NodeOf("trailRight").path})},
            {"smokeRoot", json::array({NodeOf("smoke").path})},
            {"speedSmokeRoot",
             json::array({NodeOf("speedSmokeLeft").path, NodeOf("speedSmokeRight").path})},
        };
        json root = {
            {"name", "person"},
            {"layer", kLayerPerson},
            {"components",
             json::array({{{"type", "Animator"}, {"fields", {{"controller", kController}}}},
                          {{"type", "PersonEntity"}, {"fields", entity}},
                          {{"type", "PersonEntitySkin"}, {"fields", skin}},
                          {{"type", "AnimatorEventReceive"}, {"fields", {{"personEntity", ""}}}}})},
        };
        json children = json::array();
        // Comes after the last hang call, since BoneObject copies what is hung into the tree.
        children.push_back(BoneObject(0, hung));
        // The piece roots are siblings of the top bone, which is why their plain names serve as
        // paths.
        for (json& r : pieceRoots) children.push_back(r);
        // The fake shadow for qualities without real shadows: a soft disc on the snow.
        children.push_back(
            {{"name", "Shadow"},
             {"layer", kLayerPerson},
             {"active", false},
             {"position", J({0, 0.035f, 0.756f})},
             {"rotation", J({-90, 0, 0})},
             {"components", json::array({{{"type", "BlobShadow"},
                                          {"fields", {{"size", 1.1}, {"opacity", 0.5}}}}})}});
        root["children"] = children;
        return root;
    }

    // A bare object whose only component has no fields set.
    json MakePoint() const {
        return {{"name", "Point"},
                {"layer", kLayerPerson},
                {"components", json::array({{{"type", "Point"}, {"fields", json::object()}}})}};
    }

    // The leader's crown: a gold band with five points and a gem, sized to sit on the
    // helmet.
    json MakeCrown() const {
        // The description's palette has to define "crown" and "gem", whether or not an outfit
        // description exists.
        json children = json::array();
        children.push_back(
            {{"name", "Band"},
             {"layer", kLayerPerson},
             {"components", json::array({{{"type", "MeshRenderer"},
                                          {"fields",
                                           {{"mesh",
                                             {{"primitive", "cylinder"},
                                              {"radius", 0.17},
                                              {"height", 0.1},
                                              {"segments", 10}}},
                                            {"material", {{"color", Colour("crown")}}}}}}})}});
        for (int i = 0; i < 5; ++i) {
            // The spikes stand 72 degrees apart, starting at +z. Spike 1 is at x = 0.14 * sin 72 =
            // 0.133 and z = 0.14 * cos 72 = 0.043.
            float a = static_cast<float>(i) * 72.0f * 3.14159265f / 180.0f;
            children.push_back(
                {{"name", "Spike" + std::to_string(i)},
                 {"layer", kLayerPerson},
                 {"position", J({0.14f * std::sin(a), 0.11f, 0.14f * std::cos(a)})},
                 {"components", json::array({{{"type", "MeshRenderer"},
                                              {"fields",
                                               {{"mesh",
                                                 {{"primitive", "cone"},
                                                  {"radius", 0.05},
                                                  {"height", 0.12},
                                                  {"segments", 5}}},
                                                {"material", {{"color", Colour("crown")}}}}}}})}});
        }
        // The centre lies at the band's radius of 0.17, so about half of the gem stands out. It is
        // on the +z side, below spike 0.
        children.push_back(
            {{"name", "Gem"},
             {"layer", kLayerPerson},
             {"position", J({0, 0.0f, 0.17f})},
             {"components",
              json::array(
                  {{{"type", "MeshRenderer"},
                    {"fields",
                     {{"mesh",
                       {{"primitive", "sphere"}, {"radius", 0.035}, {"segments", 6}, {"rings", 4}}},
                      {"material", {{"color", Colour("gem")}}}}}}})}});
        return {{"name", "Crown"}, {"layer", kLayerPerson}, {"children", children}};
    }

    const json& d_;
    // Null when there is no outfit description, which Make and MakePerson test for.
    json outfits_;
    // Piece name to piece, from both descriptions, filled by Make.
    json pieces_ = json::object();
    json extras_ = json::array();
    std::vector<Bone> bones_;
    // An element's position is its identity in the hung map, so the list must not change once
    // ReadNodes is done.
    std::vector<Node> nodes_;
    // Poses with their bases already merged in.
    std::map<std::string, Pose> poses_;
};

}  // namespace

Output Generate(const fs::path& descriptionDir) {
    fs::path file = descriptionDir / "rider.json";
    std::ifstream in(file);
    // Checked on its own so that a missing file is not reported as a parse error.
    if (!in) Fail(file.string() + ": cannot be read");
    json d;
    try {
        // The last argument makes the parser skip comments, so the description may contain them.
        d = json::parse(in, nullptr, true, true);
    } catch (const std::exception& e) {
        Fail(file.string() + ": " + e.what());
    }
    // The outfit pieces beyond the body's own: optional, a body alone still generates.
    json outfits;
    fs::path outfitFile = descriptionDir / "outfits.json";
    // Without the file outfits stays null, and that is how the Rider knows there are none. A file
    // that exists but does not parse is still an error.
    if (fs::exists(outfitFile)) {
        std::ifstream o(outfitFile);
        try {
            outfits = json::parse(o, nullptr, true, true);
        } catch (const std::exception& e) {
            Fail(outfitFile.string() + ": " + e.what());
        }
    }
    // Errors raised by Fail are not json exceptions and pass through with the message they have.
    try {
        return Rider(d, outfits).Make();
    } catch (const nlohmann::json::exception& e) {
        Fail(file.string() + ": " + e.what());
    }
}

// Point.json and Crown.json go to resources/other, which is not listed, so that folder is not
// claimed as wholly generated.
std::vector<std::string> OwnedFolders() {
    return {"resources/2.Person Resources/1.person", "resources/2.Person Resources/2.cloth",
            "resources/2.Person Resources/Robot"};
}

int WriteOutput(const Output& output, const fs::path& contentRoot) {
    return coursegen::WriteGeneratedFiles(output.files, contentRoot, OwnedFolders());
}

}  // namespace ridergen
