// The course content is generated (tools/coursegen) and committed: what is committed
// must be exactly what the descriptions make, so the two never drift apart.
#include "ContentFixture.h"
#include "Generator.h"

namespace content_test {
namespace {

TEST(CourseRegeneration, CommittedContentIsWhatTheDescriptionsMake) {
    coursegen::Output output;
    try {
        output = coursegen::Generate(ContentRoot() / "course");
    } catch (const std::exception& e) {
        FAIL() << "the descriptions do not generate: " << e.what();
    }
    ASSERT_GT(output.files.size(), 300u);

    // Written to a fresh folder, the output reads back byte for byte.
    fs::path temp = fs::path(PD_TEST_BINARY_DIR) / "test-data" / "coursegen";
    fs::remove_all(temp);
    EXPECT_EQ(coursegen::WriteOutput(output, temp), static_cast<int>(output.files.size()));
    EXPECT_EQ(coursegen::WriteOutput(output, temp), 0) << "a second run changes nothing";

    int differing = 0;
    for (const auto& [path, text] : output.files) {
        auto committed = ReadFile(ContentRoot() / path);
        auto written = ReadFile(temp / path);
        ASSERT_TRUE(written) << path;
        EXPECT_EQ(*written, text) << path;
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
            std::string rel = fs::relative(e.path(), ContentRoot()).generic_string();
            EXPECT_TRUE(output.files.count(rel)) << rel << " is not made by the generator";
        }
    fs::remove_all(temp);
}

TEST(CourseRegeneration, ABrokenDescriptionIsRefusedWithItsReason) {
    // A content line that walls the whole road off: the generator names the piece.
    fs::path dir = fs::path(PD_TEST_BINARY_DIR) / "test-data" / "coursegen-broken";
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const auto& e : fs::directory_iterator(ContentRoot() / "course"))
        fs::copy_file(e.path(), dir / e.path().filename());
    json common = json::parse(*ReadFile(dir / "common.json"), nullptr, true, true);
    common["patterns"]["boxWall"]["lines"].push_back(
        {{"grid", "Box"}, {"xs", {-3, -1.5, 0, 1.5, 3}}, {"zs", {10}}});
    std::ofstream(dir / "common.json") << common.dump();
    try {
        coursegen::Generate(dir);
        ADD_FAILURE() << "a walled-off piece was accepted";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("no way around"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("BoxWall"), std::string::npos) << e.what();
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace content_test
