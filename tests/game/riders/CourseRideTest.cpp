// A rider over the real course pieces with the engine's physics: it stays on every road,
// takes off at the lip of every ramp a content piece places and lands clear of it. This
// checks the pieces as much as the motion.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "RidersFixture.h"

namespace riders_test {
namespace {

namespace fs = std::filesystem;
using game::ConstantVar;
using game::Vec3;

// Folder names below "1.Scene Resources". Both collectors walk this list, so a theme missing here
// gets neither road nor ramp tests.
const char* const kThemes[] = {"SnowScene", "CityScene", "ModernCityScene", "MoonScene"};
// The distance along z at which road pieces are laid end to end. The ramp test also uses it as the
// limit within which a rider must land.
constexpr float kPieceLength = 50.4f;

fs::path ResourcesDir() {
    return fs::path(PD_TEST_CONTENT_DIR) / "resources";
}

// "1.Scene Resources/SnowScene/Art/Road1/Road/R1_0_Groomed" for every road piece.
std::vector<std::string> RoadPieces() {
    // Runs while GoogleTest registers the parameterised tests, before any fixture exists, so it
    // reads the folders directly and not through the game's resource loading.
    std::vector<std::string> out;
    for (const char* theme : kThemes) {
        const fs::path art = ResourcesDir() / "1.Scene Resources" / theme / "Art";
        // A directory_iterator throws on a missing folder, so a theme without this one is passed
        // over.
        if (!fs::exists(art)) continue;
        for (const auto& part : fs::directory_iterator(art)) {
            const fs::path roads = part.path() / "Road";
            // Also passes over plain files in Art, which have no Road folder below them.
            if (!fs::exists(roads)) continue;
            for (const auto& f : fs::directory_iterator(roads))
                if (f.path().extension() == ".json")
                    out.push_back(
                        fs::relative(f.path(), ResourcesDir()).replace_extension().string());
        }
    }
    // The file system gives entries in no fixed order; sorting keeps the order of the tests the
    // same on every machine.
    std::sort(out.begin(), out.end());
    return out;
}

// A ramp as the content piece lists it. The position is relative to the piece, and since the test
// lays the piece at the origin it serves as the world position too.
struct Ramp {
    int id;
    Vec3 at;
};
struct RampPiece {
    std::string path;  // resource path of the content piece
    std::vector<Ramp> ramps;
};

// Every content piece of every theme that places a ramp (table ids 401..404).
std::vector<RampPiece> RampPieces() {
    std::vector<RampPiece> out;
    for (const char* theme : kThemes) {
        for (const char* config : {"Config", "Config_high"}) {
            const fs::path dir = ResourcesDir() / "1.Scene Resources" / theme / config;
            if (!fs::exists(dir)) continue;
            // Content pieces lie one folder below the config folder. Each entry here must itself
            // be a folder, because the inner iterator throws on a plain file.
            for (const auto& part : fs::directory_iterator(dir)) {
                for (const auto& f : fs::directory_iterator(part.path())) {
                    if (f.path().extension() != ".json") continue;
                    const nlohmann::json piece = nlohmann::json::parse(std::ifstream(f.path()));
                    RampPiece rp;
                    rp.path = fs::relative(f.path(), ResourcesDir()).replace_extension().string();
                    // Ramps from all ContentResource components of the file are gathered into one
                    // RampPiece. The empty-array defaults let a file without components, or
                    // without items, pass through as a piece with no ramps.
                    for (const auto& c : piece.value("components", nlohmann::json::array())) {
                        if (c.value("type", "") != "ContentResource") continue;
                        for (const auto& item :
                             c["fields"].value("contentItemDataArr", nlohmann::json::array())) {
                            // An item without an id reads as 0 and falls out at the range check,
                            // so RampTemplate receives just the ids 401 to 404.
                            const int id = item.value("id", 0);
                            if (id < 401 || id > 404) continue;
                            // An item that gives no position stands at the origin of its piece.
                            const auto p = item.value("localPosition", std::vector<float>{0, 0, 0});
                            rp.ramps.push_back({id, Vec3(p[0], p[1], p[2])});
                        }
                    }
                    // Pieces without a ramp are dropped, since the ramp test would have nothing to
                    // ride on them.
                    if (!rp.ramps.empty()) out.push_back(rp);
                }
            }
        }
    }
    std::sort(out.begin(), out.end(),
              [](const RampPiece& a, const RampPiece& b) { return a.path < b.path; });
    return out;
}

// The default branch stands for 404. It would take any other number as well, and relies on
// RampPieces having filtered the ids.
std::string RampTemplate(int id) {
    switch (id) {
        case 401:
            return "1.Scene Resources/_ContentItem/Slope_Low";
        case 402:
            return "1.Scene Resources/_ContentItem/Slope_Mid";
        case 403:
            return "1.Scene Resources/_ContentItem/Slope_Big";
        default:
            return "1.Scene Resources/_ContentItem/Slope_High";
    }
}

// How far a ramp reaches along z: the far end of its collider's shape.
float RampLength(int id) {
    const nlohmann::json t =
        nlohmann::json::parse(std::ifstream(ResourcesDir() / (RampTemplate(id) + ".json")));
    // Takes the largest z among the vertices of the MeshColliders on the template's direct
    // children. The vertices are used as stored, without the child's own transform. For example, a
    // ramp placed at z 10 whose farthest vertex is at z 6 has its lip at z 16.
    float length = 0;
    for (const auto& child : t.value("children", nlohmann::json::array()))
        for (const auto& c : child.value("components", nlohmann::json::array()))
            if (c.value("type", "") == "MeshCollider")
                for (const auto& v : c["fields"]["vertices"])
                    length = std::max(length, v[2].get<float>());
    return length;
}

std::string TestName(const std::string& path) {
    std::string name = path.substr(path.find('/') + 1);
    // GoogleTest accepts only letters, digits and underscores in these names. The cast is needed
    // because isalnum is undefined for negative char values.
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

struct CourseRide : RidersFixture {
    // Puts the rider at `at`, standing and at full speed, straight down the course.
    void Launch(TestRider* rider, Vec3 at) {
        // The position has to be set before ResetPerson, which sets the rider's front and rear
        // ground points around wherever the rider stands at that moment.
        rider->transform().SetPositionAndRotation(at, engine::QuatIdentity());
        rider->ResetPerson(false);
        rider->isStopMove = false;
        // After a reset the rider does not count as grounded until a frame has run, so it gets one
        // while standing still. Speed is set afterwards because the reset clears it.
        Frame();
        rider->isMove = true;
        rider->currSpeed = rider->MaxSpeed;
    }
};

class RoadRide : public CourseRide, public ::testing::WithParamInterface<std::string> {};

TEST_P(RoadRide, ARiderStaysOnTheGroundAlongTheWholeRoad) {
    // Three pieces cover 151.2 units and the ride ends at 2 * 50.4 + 10 = 110.8, so the rider
    // crosses two seams and still has road under it at the end.
    for (int i = 0; i < 3; ++i) Place(GetParam(), Vec3(0, 0, i * kPieceLength));
    // The left side, the middle and the right side of the road, each ridden by a fresh rider.
    for (float x : {-3.5f, 0.0f, 3.5f}) {
        TestRider* rider = MakeRider({x, 0, 1});
        Launch(rider, Vec3(x, 0, 1));
        float highest = 0, lowest = 0;
        while (rider->transform().position().z < 2 * kPieceLength + 10) {
            Frame();
            highest = std::max(highest, rider->transform().position().y);
            lowest = std::min(lowest, rider->transform().position().y);
            // Checked in every frame, because a short loss of contact at a seam could be over
            // before the end of the ride.
            ASSERT_TRUE(rider->IsPointsGrounded()) << GetParam() << " lost the ground at x " << x
                                                   << " z " << rider->transform().position().z;
        }
        EXPECT_EQ(rider->startFalling, 0) << GetParam() << " x " << x;
        // Pads and strips stand a few centimetres proud of the road; nothing higher.
        EXPECT_LT(highest, 0.06f) << GetParam() << " x " << x;
        EXPECT_GT(lowest, -0.02f) << GetParam() << " x " << x;
        // Removed before the next lane starts, so that riders cannot touch one another.
        world->Destroy(rider->gameObject());
    }
}

INSTANTIATE_TEST_SUITE_P(Pieces, RoadRide, ::testing::ValuesIn(RoadPieces()),
                         [](const auto& info) { return TestName(info.param); });

class RampRide : public CourseRide, public ::testing::WithParamInterface<RampPiece> {};

TEST_P(RampRide, ARiderTakesOffAtTheLipAndLandsClearOfTheRamp) {
    const RampPiece& piece = GetParam();
    const std::string road = "1.Scene Resources/SnowScene/Art/Road1/Road/R1_0_Groomed";
    for (int i = 0; i < 3; ++i) Place(road, Vec3(0, 0, i * kPieceLength));
    // All ramps of the piece stand at once, so a flight from one is also tested against its
    // neighbours.
    for (const Ramp& ramp : piece.ramps) Place(RampTemplate(ramp.id), ramp.at);

    for (const Ramp& ramp : piece.ramps) {
        const float lip = ramp.at.z + RampLength(ramp.id);
        TestRider* rider = MakeRider({ramp.at.x, 0, 1});
        Launch(rider, Vec3(ramp.at.x, 0, 1));
        float takeOff = -1, landing = -1, peak = 0;
        // Read after Launch, so that only an increase during the ride is taken as a take-off.
        int startFalling = rider->startFalling;
        // The clock limit ends the loop for a rider that gets stuck. Nothing here resets the
        // clock, so the ramps of one piece share the 60 seconds.
        while (rider->transform().position().z < 2 * kPieceLength && world->clock().time < 60) {
            Frame();
            const float z = rider->transform().position().z;
            peak = std::max(peak, rider->transform().position().y);
            // Just the first take-off is recorded. Later ones still raise the counter, which the
            // check for exactly one take-off then reports.
            if (rider->startFalling > startFalling) {
                startFalling = rider->startFalling;
                if (takeOff < 0) takeOff = z;
            }
            // Ground contact counts as the landing only once a take-off has been seen; otherwise
            // the run-up would already qualify.
            if (takeOff >= 0 && landing < 0 && rider->GetIsOnGround()) landing = z;
        }
        const std::string where =
            piece.path + " ramp " + std::to_string(ramp.id) + " at x " + std::to_string(ramp.at.x);
        // Stops the test here, because the distances below mean nothing while takeOff is still -1.
        ASSERT_GE(takeOff, 0) << where << " never took off";
        // Both points past the lip: the centre is half a unit and a frame or two beyond.
        EXPECT_GE(takeOff, lip) << where << " left before its lip at " << lip;
        EXPECT_LE(takeOff, lip + 1.5f) << where << " left late after its lip at " << lip;
        ASSERT_GE(landing, 0) << where << " never landed";
        // The flight must end 15 to 36 units past the lip and also before the piece ends. With a
        // lip at z 20 that allows landings from 35 up to 50.4, not up to 56.
        EXPECT_GE(landing - lip, 15.0f) << where;
        EXPECT_LE(landing - lip, 36.0f) << where;
        EXPECT_LT(landing, kPieceLength) << where << " landed beyond its piece";
        EXPECT_EQ(rider->startFalling, 1) << where << " took off again after landing";
        EXPECT_GT(peak, 1.0f) << where;
        std::printf(
            "[ ride ] %s: lip %.2f take-off %.2f landing %.2f (%.1f past the lip), peak %.2f\n",
            where.c_str(), lip, takeOff, landing, landing - lip, peak);
        // The next ramp gets a new rider on a free course and its own counters.
        world->Destroy(rider->gameObject());
    }
}

// The config folder stays part of the name, so pieces with the same file name in Config and
// Config_high do not clash.
INSTANTIATE_TEST_SUITE_P(Pieces, RampRide, ::testing::ValuesIn(RampPieces()),
                         [](const auto& info) { return TestName(info.param.path); });

}  // namespace
}  // namespace riders_test
