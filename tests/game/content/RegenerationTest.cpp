// The course content is generated (tools/coursegen) and committed: what is committed
// must be exactly what the descriptions make, so the two never drift apart.
#include <functional>

#include "ContentFixture.h"
#include "Generator.h"

namespace content_test {
namespace {

// Generates the course in memory, then checks it in three directions: written to a scratch folder
// and read back, compared with the committed files, and searched for committed files that no
// description makes. ReadFile gives an empty optional for a file it can't read, so a missing file
// is reported and not dereferenced.
TEST(CourseRegeneration, CommittedContentIsWhatTheDescriptionsMake) {
    coursegen::Output output;
    try {
        output = coursegen::Generate(ContentRoot() / "course");
    } catch (const std::exception& e) {
        FAIL() << "the descriptions do not generate: " << e.what();
    }
    // The comparisons below loop over the output, so an empty or cut-off result would pass them
    // unnoticed without this lower bound.
    ASSERT_GT(output.files.size(), 300u);

    // Written to a fresh folder, the output reads back byte for byte.
    fs::path temp = fs::path(PD_TEST_BINARY_DIR) / "test-data" / "coursegen";
    // Leftovers of an aborted run would count as already written, and the first WriteOutput would
    // then return less than the number of files.
    fs::remove_all(temp);
    EXPECT_EQ(coursegen::WriteOutput(output, temp), static_cast<int>(output.files.size()));
    EXPECT_EQ(coursegen::WriteOutput(output, temp), 0) << "a second run changes nothing";

    int differing = 0;
    for (const auto& [path, text] : output.files) {
        auto committed = ReadFile(ContentRoot() / path);
        auto written = ReadFile(temp / path);
        ASSERT_TRUE(written) << path;
        EXPECT_EQ(*written, text) << path;
        // Every difference is counted but only the first ten are printed, so a change that touches
        // hundreds of files stays readable while the final count still fails.
        if (!committed || *committed != text) {
            if (++differing <= 10)
                ADD_FAILURE() << path << (committed ? " differs" : " is missing")
                              << " (cmake --build build --target course_content)";
        }
    }
    EXPECT_EQ(differing, 0);
    // Nothing stale in the folders the generator owns.
    for (const std::string& owned : coursegen::OwnedFolders())
        for (const auto& e : fs::recursive_directory_iterator(ContentRoot() / owned)) {
            if (!e.is_regular_file()) continue;
            // The keys of output.files use forward slashes, so the path is made relative and
            // generic before the lookup; native separators would not match on Windows.
            std::string rel = fs::relative(e.path(), ContentRoot()).generic_string();
            EXPECT_TRUE(output.files.count(rel)) << rel << " is not made by the generator";
        }
    fs::remove_all(temp);
}

TEST(CourseRegeneration, ABrokenDescriptionIsRefusedWithItsReason) {
    // Each case edits the parsed common.json in one place and lists the fragments that must all
    // appear in the exception text, so a refusal for some other reason does not pass.
    struct Case {
        const char* what;
        std::function<void(json&)> breakIt;
        std::vector<std::string> named;  // fragments the refusal must name
    };
    const Case cases[] = {
        {"a row of boxes across the whole road",
         [](json& c) {
             c["patterns"]["boxWall"]["lines"].push_back(
                 {{"grid", "Box"}, {"xs", {-3, -1.5, 0, 1.5, 3}}, {"zs", {10}}});
         },
         {"BoxWall", "no way around"}},
        {"a snowman where riders land",
         [](json& c) {
             c["patterns"]["midRamp"]["lines"].push_back(
                 {{"item", "SnowMan"}, {"at", {0.5, 0, 30}}});
         },
         {"MidRamp", "landing zone"}},
        {"a ramp whose flight leaves the piece",
         [](json& c) { c["patterns"]["bigRamp"]["lines"][0]["lip"] = 30; },
         {"BigRamp", "past the end of the piece"}},
        {"a misspelt shape key",
         [](json& c) { c["items"]["Coin"]["shapes"][0]["colour"] = "gold"; },
         {"unknown shape key \"colour\""}},
    };
    fs::path dir = fs::path(PD_TEST_BINARY_DIR) / "test-data" / "coursegen-broken";
    for (const Case& c : cases) {
        // The folder is rebuilt for each case: copy_file throws when the target exists, and no
        // case may inherit the damage done by the one before.
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (const auto& e : fs::directory_iterator(ContentRoot() / "course"))
            fs::copy_file(e.path(), dir / e.path().filename());
        // The last two arguments let the parser throw on bad JSON and skip comments, which the
        // hand-written descriptions may contain.
        json common = json::parse(*ReadFile(dir / "common.json"), nullptr, true, true);
        c.breakIt(common);
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before Generate reads the file.
        std::ofstream(dir / "common.json") << common.dump();
        try {
            coursegen::Generate(dir);
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const std::exception& e) {
            for (const std::string& fragment : c.named)
                EXPECT_NE(std::string(e.what()).find(fragment), std::string::npos)
                    << c.what << ": " << e.what();
        }
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace content_test
