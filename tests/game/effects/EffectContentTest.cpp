// The effect templates are generated (tools/fxgen) and committed: what is committed must
// be what the descriptions make, a broken description is refused with its reason, and
// every template the game asks for loads with what its user needs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "EffectsFixture.h"
#include "FxGen.h"
#include "GeneratedContent.h"

namespace effects_test {
namespace {

namespace fs = std::filesystem;
using game::ConstantVar;

// Binary mode keeps the bytes as they are on disk, without line-end translation. A file that
// cannot be opened gives an empty string, which the search for the text to replace then reports.
std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(EffectRegeneration, CommittedTemplatesAreWhatTheDescriptionsMake) {
    const fs::path content = PD_TEST_CONTENT_DIR;
    fxgen::Output output;
    // Catching the exception here puts the generator's own reason into the failure message.
    try {
        output = fxgen::Generate(content / "effects");
    } catch (const std::exception& e) {
        FAIL() << "the descriptions do not generate: " << e.what();
    }
    // A lower bound, so that a generator that quietly produced little or nothing is noticed on its
    // own, while added templates need no change here.
    EXPECT_GE(output.files.size(), 9u);
    testing_content::ExpectCommittedIsGenerated(output.files, content, fxgen::OwnedFolders(),
                                                "effect_content");
}

TEST(EffectRegeneration, ABrokenDescriptionIsRefusedWithItsReason) {
    // The broken copies go to a scratch folder in the build tree, so the committed descriptions
    // are only read.
    const fs::path dir = fs::path(PD_TEST_BINARY_DIR) / "test-data" / "fxgen";
    const std::string good = Read(fs::path(PD_TEST_CONTENT_DIR) / "effects" / "snow.json");
    struct Case {
        const char* from;
        const char* to;
        const char* named;
    };
    // Each case makes one edit to a good description: the text to find, its replacement, and the
    // word the error must contain. The first three must name the misspelt word itself, the last
    // the key whose value is wrong.
    const Case cases[] = {
        {"\"color\": \"groove\"", "\"color\": \"grove\"", "grove"},
        {"\"style\": \"cloud\"", "\"style\": \"clowd\"", "clowd"},
        {"\"perUnit\": 2.2", "\"perUnitt\": 2.2", "perUnitt"},
        {"\"align\": \"up\"", "\"align\": \"down\"", "align"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        std::string text = good;
        const size_t at = text.find(c.from);
        // If snow.json is edited so that the text is gone, the test stops here; otherwise an
        // unbroken description would be generated and blamed on the generator.
        ASSERT_NE(at, std::string::npos);
        text.replace(at, std::string(c.from).size(), c.to);
        // The folder is emptied for each case, so the one broken file is all the generator finds.
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The stream is a temporary, closed and flushed at the end of this statement, so the
        // generator reads the complete file.
        std::ofstream(dir / "snow.json", std::ios::binary) << text;
        try {
            fxgen::Generate(dir);
            // Reached only when nothing was thrown. The failure is recorded without leaving the
            // loop, so the remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
            // The message must name the file as well as the culprit, since a real run reads a
            // folder of descriptions.
            EXPECT_NE(std::string(e.what()).find("snow.json"), std::string::npos) << e.what();
        }
    }
    fs::remove_all(dir);
}

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
struct EffectTemplates : EffectsFixture {};

TEST_F(EffectTemplates, EveryEffectTheGameAsksForLoadsWithItsParts) {
    struct Case {
        const char* path;
        bool trail;     // carries a ribbon
        int particles;  // particle systems in it
        bool oneShot;   // plays once when taken from its pool
    };
    const Case cases[] = {
        {ConstantVar::Path_Trail, true, 0, false},
        {ConstantVar::Path_Trail_Poor, true, 0, false},
        {ConstantVar::Path_NormalSmoke, false, 2, false},
        {ConstantVar::Path_SpeedSmokeL, false, 3, false},
        {ConstantVar::Path_SpeedSmokeR, false, 3, false},
        {ConstantVar::Path_DownSmoke, false, 3, true},
        {ConstantVar::Path_KeyEffect, false, 3, true},
        {ConstantVar::Path_SpeedEffect, false, 1, false},
        {ConstantVar::Path_PlayerSuccessEffect, false, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The checks look at the loaded original itself, not at an instance taken from a pool.
        engine::GameObject* original = Resources::Load(c.path);
        ASSERT_NE(original, nullptr);
        EXPECT_EQ(original->GetComponentInChildren<engine::TrailRenderer>(true) != nullptr,
                  c.trail);
        std::vector<engine::ParticleSystem*> systems;
        original->GetComponentsInChildren<engine::ParticleSystem>(systems, true);
        EXPECT_EQ(static_cast<int>(systems.size()), c.particles);
        for (auto* ps : systems) {
            EXPECT_TRUE(ps->playOnAwake);
            // Every system in a template has to agree: a single looping one among the three of a
            // landing burst would keep the effect from ending.
            EXPECT_EQ(!ps->looping, c.oneShot);
        }
    }
    // The log is read after all the loads, so a template that loads but warns on the way fails the
    // test too.
    for (const auto& line : log.Lines())
        EXPECT_LT(line.level, engine::LogLevel::Warning)
            << "loading says nothing wrong: " << line.text;
}

}  // namespace
}  // namespace effects_test
