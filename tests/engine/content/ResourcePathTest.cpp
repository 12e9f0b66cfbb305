/*
 * Checks which content paths are accepted and how they are turned into files, from the path filter
 * and the endings tried for text to the order of folder listings, the static Resources calls and
 * the search for the content folder. Most tests write small files below the fixture's root and ask
 * a ResourceService for them. The last test has its own fixture because it changes the environment
 * and the working directory, which belong to the whole process.
 */
#include <stdlib.h>

#include "ContentFixture.h"
#include "engine/content/ContentRoot.h"
#include "engine/content/Resources.h"

using namespace content_test;

namespace {

// The path is a std::string because one case has a null character in the middle: as a C string
// "a\0b" would end after "a" and pass as an ordinary name.
struct PathCase {
    std::string path;
    bool safe;
};

TEST(ResourcePath, OnlyRelativeForwardSlashPathsInsideTheContentAreSafe) {
    // A ".." counts only as a whole path segment, and then it is refused even where it would not
    // leave the content, as in "a/..". Colons of drive letters and backslashes are refused too,
    // while a leading "./" and a trailing slash are allowed.
    const PathCase cases[] = {
        {"..", false},
        {"../secret", false},
        {"a/../../x", false},
        {"a/..", false},
        {"/etc/passwd", false},
        {"C:/x", false},
        {"c:x", false},
        {"a\\b", false},
        {"..\\x", false},
        {"", false},
        {std::string("a\0b", 3), false},
        {"DataTable/Clothes", true},
        {"2.Person Resources/Player/Player", true},
        {"1.Scene Resources/SnowScene/Art/Road1/Road/", true},
        {"a..b/c", true},  // dots inside a name climb nowhere
        {"./DataTable/Clothes", true},
    };
    for (const PathCase& c : cases)
        EXPECT_EQ(ResourceService::IsSafePath(c.path), c.safe) << "path: " << c.path;
}

TEST_F(ContentFixture, RefusedPathsLoadNothingAndSayWhy) {
    // This file really exists, so an empty answer for it comes from the refusal and not from a
    // missing file.
    Write("secret.txt", "outside resources");
    Write("resources/inside.txt", "fine");
    ResourceService service(root);
    EXPECT_FALSE(service.LoadText("../secret.txt").has_value());
    EXPECT_FALSE(service.LoadText((root / "secret.txt").string()).has_value());
    EXPECT_EQ(service.LoadPrefab("../secret"), nullptr);
    EXPECT_TRUE(service.LoadAllPrefabs("..").empty());
    EXPECT_TRUE(service.ListFolder("a/../..").empty());
    World world;
    EXPECT_FALSE(service.LoadScene(world, "../resources/inside"));
    // One line for each refused call above: two for text and one each for a prefab, a prefab
    // folder, a listing and a scene.
    EXPECT_EQ(log.Count("Resources: refused"), 6) << LogText();
    EXPECT_EQ(service.LoadText("inside.txt"), "fine");
}

TEST_F(ContentFixture, LoadTextTriesTheExactNameThenCsvTxtJson) {
    Write("resources/DataTable/Clothes.csv", "csv");
    Write("resources/DataTable/Clothes.txt", "txt");
    Write("resources/DataTable/Notes.txt", "notes");
    Write("resources/DataTable/Config.json", "{}");
    Write("resources/DataTable/Raw", "exact");
    Write("resources/DataTable/Raw.csv", "not this");
    ResourceService service(root);
    // Both a csv and a txt file exist, and the csv is tried first. The txt is reached by giving
    // its full name.
    EXPECT_EQ(service.LoadText("DataTable/Clothes"), "csv");
    EXPECT_EQ(service.LoadText("DataTable/Clothes.txt"), "txt");
    EXPECT_EQ(service.LoadText("DataTable/Notes"), "notes");
    EXPECT_EQ(service.LoadText("DataTable/Config"), "{}");
    // The name exactly as given comes before any added ending, so Raw.csv is passed over.
    EXPECT_EQ(service.LoadText("DataTable/Raw"), "exact");
    EXPECT_FALSE(service.LoadText("DataTable/Missing").has_value());
    EXPECT_TRUE(log.Contains("no text asset \"DataTable/Missing\""));
    // A folder of that name is not a text asset.
    EXPECT_FALSE(service.LoadText("DataTable").has_value());
}

TEST_F(ContentFixture, FoldersListInByteWiseFileNameOrderNotCreationOrder) {
    const char* dir = "resources/1.Scene Resources/SnowScene/Art/Road1/Road/";
    // The files are made in a different order from the one expected below, so creation order
    // cannot pass by chance.
    for (const char* name : {"road2", "road10", "Road1"})
        Write(std::string(dir) + name + ".json", std::string("{\"name\": \"") + name + "\"}");
    Write(std::string(dir) + "notes.txt", "not a prefab");
    Write(std::string(dir) + ".hidden.json", "{\"name\": \"hidden\"}");
    Write(std::string(dir) + "Sub/inner.json", "{\"name\": \"inner\"}");
    ResourceService service(root);

    // With or without the trailing slash, the folder must give the same prefabs.
    for (const char* folder : {"1.Scene Resources/SnowScene/Art/Road1/Road/",
                               "1.Scene Resources/SnowScene/Art/Road1/Road"}) {
        std::vector<std::string> names;
        for (GameObject* prefab : service.LoadAllPrefabs(folder)) names.push_back(prefab->name());
        // Bytes decide, not numbers or letter case: "R" sorts before "r", and "road10" before
        // "road2" because "1" is less than "2".
        EXPECT_EQ(names, (std::vector<std::string>{"Road1", "road10", "road2"})) << folder;
    }
    // Endings are cut off, and the hidden file and the subfolder are left out. Unlike
    // LoadAllPrefabs, the listing includes the text file.
    EXPECT_EQ(service.ListFolder("1.Scene Resources/SnowScene/Art/Road1/Road/"),
              (std::vector<std::string>{"1.Scene Resources/SnowScene/Art/Road1/Road/Road1",
                                        "1.Scene Resources/SnowScene/Art/Road1/Road/notes",
                                        "1.Scene Resources/SnowScene/Art/Road1/Road/road10",
                                        "1.Scene Resources/SnowScene/Art/Road1/Road/road2"}));
    // The listed paths are the ones the loaders take.
    EXPECT_EQ(service.LoadText("1.Scene Resources/SnowScene/Art/Road1/Road/notes"), "not a prefab");

    EXPECT_TRUE(service.LoadAllPrefabs("1.Scene Resources/Nowhere").empty());
    EXPECT_TRUE(log.Contains("no folder \"1.Scene Resources/Nowhere\""));
}

TEST_F(ContentFixture, FacadeReachesTheInstalledServiceAndLogsWithoutOne) {
    Write("resources/DataTable/Shop.csv", "a,b");
    WritePrefab("Props/Crate", R"({"name": "Crate"})");
    WritePrefab("Props/Barrel", R"({"name": "Barrel"})");
    {
        ResourceService service(root);
        // Declared after the service, so it is destroyed first and the facade does not point at a
        // dead service in between.
        ScopedService<ResourceService> installed(&service);
        EXPECT_EQ(Resources::LoadText("DataTable/Shop"), "a,b");
        GameObject* crate = Resources::Load("Props/Crate");
        ASSERT_NE(crate, nullptr);
        // The same pointer shows that the facade goes through the service's own cache.
        EXPECT_EQ(crate, service.LoadPrefab("Props/Crate"));
        ASSERT_EQ(Resources::LoadAll("Props").size(), 2u);
        EXPECT_EQ(Resources::LoadAll("Props")[0]->name(), "Barrel");
    }
    EXPECT_EQ(Resources::Load("Props/Crate"), nullptr);
    EXPECT_FALSE(Resources::LoadText("DataTable/Shop").has_value());
    EXPECT_TRUE(log.Contains("no resource service"));
}

// Restores the working directory and PD_CONTENT_DIR the test changes.
struct ContentRootFixture : ContentFixture {
    // Taken when the fixture is constructed, before SetUp or the test body can change the
    // directory.
    std::filesystem::path savedCwd = std::filesystem::current_path();
    std::string savedEnv;
    bool hadEnv = false;
    void SetUp() override {
        ContentFixture::SetUp();
        // The value is copied because the pointer from getenv may not survive unsetenv. The flag
        // keeps a variable that was unset apart from one set to nothing.
        if (const char* env = getenv("PD_CONTENT_DIR")) {
            hadEnv = true;
            savedEnv = env;
        }
        unsetenv("PD_CONTENT_DIR");
    }
    void TearDown() override {
        // Done before the base class cleans up, so the process no longer stands in a folder below
        // root by then.
        std::filesystem::current_path(savedCwd);
        if (hadEnv)
            setenv("PD_CONTENT_DIR", savedEnv.c_str(), 1);
        else
            unsetenv("PD_CONTENT_DIR");
        ContentFixture::TearDown();
    }
};

TEST_F(ContentRootFixture, EnvironmentThenCompiledDefaultButNeverTheWorkingDirectory) {
    std::filesystem::create_directories(root / "fromEnv");
    std::filesystem::create_directories(root / "compiled");
    std::filesystem::create_directories(root / "cwd" / "content");
    std::string compiled = (root / "compiled").string();

    setenv("PD_CONTENT_DIR", (root / "fromEnv").c_str(), 1);
    EXPECT_EQ(FindContentRoot(compiled.c_str()), root / "fromEnv");

    // A variable that names a missing folder is logged and passed over, and the compiled default
    // is used.
    setenv("PD_CONTENT_DIR", (root / "missing").c_str(), 1);
    EXPECT_EQ(FindContentRoot(compiled.c_str()), root / "compiled");
    EXPECT_TRUE(log.Contains("PD_CONTENT_DIR"));
    unsetenv("PD_CONTENT_DIR");

    // A content folder in the working directory is not the game's: it is not taken.
    std::filesystem::current_path(root / "cwd");
    // The plain "content" is a fallback and could be mistaken for the folder that exists in this
    // working directory; the log line checked below tells the two apart.
    EXPECT_EQ(FindContentRoot((root / "gone").c_str()), std::filesystem::path("content"));
    EXPECT_EQ(FindContentRoot(nullptr), std::filesystem::path("content"));
    EXPECT_TRUE(log.Contains("No content folder found"));
    std::filesystem::current_path(root);
}

}  // namespace
