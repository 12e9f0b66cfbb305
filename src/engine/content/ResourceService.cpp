/*
 * Reads text, prefabs and scenes from the content folder; each loader puts its path through
 * CheckPath before touching the disk. LoadPrefab builds a template into the service's own World
 * and caches the outcome by path, failures included. Its builder calls back into LoadPrefab for
 * nested prefabs, so loading is recursive, and `building_` is the stack that detects a prefab
 * inside itself. Scenes are not cached: they are built into the caller's World and born only once
 * their references are resolved.
 */
#include "engine/content/ResourceService.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>

#include "engine/content/PrefabBuilder.h"
#include "engine/core/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// nullopt means there is no readable regular file; an empty file gives an empty string, which
// counts as found.
std::optional<std::string> ReadFile(const fs::path& file) {
    std::error_code ec;
    // Rules out folders, so LoadText("items") moves on to "items.csv" when "items" is a directory.
    // The error_code form reports trouble as false instead of throwing.
    if (!fs::is_regular_file(file, ec)) return std::nullopt;
    // Binary mode keeps line ends as they are in the file on every platform.
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return text;
}

// The path as it can be shown in a log line (a NUL or a control byte would cut or garble it).
std::string Printable(std::string_view path) {
    std::string out;
    for (char c : path) {
        // NUL is tested first because it is below 0x20 too. The unsigned cast keeps UTF-8 bytes
        // from 0x80 up, which are negative where char is signed, from turning into '?'.
        if (c == '\0')
            out += "\\0";
        else if (static_cast<unsigned char>(c) < 0x20)
            out += '?';
        else
            out += c;
    }
    return out;
}

// "props//" becomes "props", while "/" becomes empty and is then refused by CheckPath. The result
// is a view into the caller's text.
std::string_view WithoutTrailingSlashes(std::string_view path) {
    while (!path.empty() && path.back() == '/') path.remove_suffix(1);
    return path;
}

std::string LastSegment(std::string_view path) {
    size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace

// The folder is not checked here; a wrong root shows up as failed loads later.
ResourceService::ResourceService(fs::path contentRoot)
    : contentRoot_(std::move(contentRoot)), assets_(std::make_unique<World>()) {}

// The asset World goes with the service; its templates were never born, so no
// component hook runs while they are released.
ResourceService::~ResourceService() = default;

// Judges the text alone and never looks at the disk. The empty test comes first because front()
// and path[0] need at least one character.
bool ResourceService::IsSafePath(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    if (path.find('\0') != std::string_view::npos) return false;
    if (path.find('\\') != std::string_view::npos) return false;
    bool driveLetter = (path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z');
    if (path.size() >= 2 && driveLetter && path[1] == ':') return false;
    size_t start = 0;
    // Compares whole segments, so "a/.." is refused but "a/..b" passes. `<=` lets the empty
    // segment after a trailing slash through the loop, where substr at the very end is still
    // valid.
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        size_t end = slash == std::string_view::npos ? path.size() : slash;
        if (path.substr(start, end - start) == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

bool ResourceService::CheckPath(std::string_view path, const char* what) {
    if (IsSafePath(path)) return true;
    Debug::LogError(std::string("Resources: refused ") + what + " path \"" + Printable(path) +
                    "\" (resource paths are relative, use '/', and have no \"..\", drive, "
                    "backslash or NUL)");
    return false;
}

std::optional<std::string> ResourceService::LoadText(std::string_view resourcePath) {
    if (!CheckPath(resourcePath, "text")) return std::nullopt;
    static const char* const kExtensions[] = {"", ".csv", ".txt", ".json"};
    // Extensions are added, never replaced, and the first file found wins: "items" tries "items",
    // "items.csv", "items.txt", then "items.json". Nothing is cached, so each call reads the disk.
    for (const char* extension : kExtensions)
        if (auto text = ReadFile(ResourcesDir() / (std::string(resourcePath) + extension)))
            return text;
    Debug::LogWarning("Resources: no text asset \"" + std::string(resourcePath) + "\"");
    return std::nullopt;
}

// Repeated calls return the same template, owned by `assets_`, so callers must copy it and not
// change or delete it.
GameObject* ResourceService::LoadPrefab(std::string_view resourcePath) {
    if (!CheckPath(resourcePath, "prefab")) return nullptr;
    std::string key(resourcePath);
    // A null entry records an earlier failure: the file is not read again, but each request logs
    // an error.
    if (auto it = prefabs_.find(key); it != prefabs_.end()) {
        if (!it->second)
            Debug::LogError("Resources: prefab \"" + key +
                            "\" is not available (it failed to load)");
        return it->second;
    }
    // If A holds B and B holds A, the inner request for A finds `building_` as {A, B} and logs "A
    // -> B -> A". Nothing is cached here, because the outer build of A is still running and will
    // store its own result.
    if (std::find(building_.begin(), building_.end(), key) != building_.end()) {
        std::string chain;
        for (const std::string& outer : building_) chain += outer + " -> ";
        Debug::LogError("Resources: prefab \"" + key + "\" contains itself (" + chain + key + ")");
        return nullptr;
    }
    fs::path file = ResourcesDir() / (key + ".json");
    std::optional<std::string> text = ReadFile(file);
    if (!text) {
        Debug::LogError("Resources: no prefab \"" + key + "\" (" + file.string() + ")");
        prefabs_[key] = nullptr;
        return nullptr;
    }
    // Must be pushed before the build, since the builder's callback can re-enter this method for
    // nested prefabs.
    building_.push_back(key);
    PrefabBuilder builder(
        *assets_, "resources/" + key + ".json",
        [this](std::string_view nested) -> const GameObject* { return LoadPrefab(nested); });
    // A root without a "name" takes the file's: "Props/Crate" gives "Crate".
    GameObject* root = builder.BuildPrefab(*text, LastSegment(key));
    building_.pop_back();
    // Stores null as well when the build failed. The entry is looked up afresh because nested
    // loads may have grown the map in the meantime.
    prefabs_[key] = root;
    return root;
}

// `cleaned` receives the folder without trailing slashes, for callers to build resource paths
// from. The names keep their extensions.
std::optional<std::vector<std::string>> ResourceService::FileNames(std::string_view folder,
                                                                   std::string& cleaned) {
    cleaned = std::string(WithoutTrailingSlashes(folder));
    if (!CheckPath(cleaned, "folder")) return std::nullopt;
    fs::path dir = ResourcesDir() / cleaned;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        Debug::LogWarning("Resources: no folder \"" + cleaned + "\"");
        return std::nullopt;
    }
    std::vector<std::string> names;
    // increment(ec) is used because ++ would throw on a read error. An error ends the loop, and
    // the names gathered so far are still returned after a warning.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        // Has its own error code, so one entry that cannot be examined is skipped without ending
        // the listing.
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.') continue;  // editor and VCS leftovers
        names.push_back(std::move(name));
    }
    if (ec) Debug::LogWarning("Resources: cannot read folder \"" + cleaned + "\": " + ec.message());
    // std::string compares as unsigned bytes: the same order on every machine and file system.
    std::sort(names.begin(), names.end());
    return names;
}

// Files that differ only in extension give one path: "door.csv" and "door.json" both become
// "door".
std::vector<std::string> ResourceService::ListFolder(std::string_view folder) {
    std::string cleaned;
    std::vector<std::string> paths;
    auto names = FileNames(folder, cleaned);
    if (!names) return paths;
    std::set<std::string> seen;
    for (const std::string& name : *names) {
        std::string path = cleaned + "/" + fs::path(name).stem().string();
        // A set is needed because equal paths need not be neighbours: "a.a", "a.b.c", "a.d" give
        // "a", "a.b", "a". insert copies the path, so moving it afterwards is fine.
        if (seen.insert(path).second) paths.push_back(std::move(path));
    }
    return paths;
}

std::vector<GameObject*> ResourceService::LoadAllPrefabs(std::string_view folder) {
    std::string cleaned;
    std::vector<GameObject*> prefabs;
    auto names = FileNames(folder, cleaned);
    if (!names) return prefabs;
    for (const std::string& name : *names) {
        fs::path file(name);
        // The comparison is case-sensitive, so "Door.JSON" is passed over.
        if (file.extension() != ".json") continue;
        // A prefab that fails to load is left out, so the result can be shorter than the list of
        // files and later templates move up.
        if (GameObject* prefab = LoadPrefab(cleaned + "/" + file.stem().string()))
            prefabs.push_back(prefab);
    }
    return prefabs;
}

std::optional<std::string> ResourceService::LoadSceneText(std::string_view sceneName) {
    if (!CheckPath(sceneName, "scene")) return std::nullopt;
    std::string name(sceneName);
    fs::path file = contentRoot_ / "scenes" / (name + ".json");
    std::optional<std::string> text = ReadFile(file);
    if (!text) Debug::LogError("Resources: no scene \"" + name + "\" (" + file.string() + ")");
    return text;
}

// The callback holds `this`, so the builder must not outlive the service. `sceneName` only labels
// warnings here; LoadSceneText is what checks it.
std::unique_ptr<PrefabBuilder> ResourceService::NewSceneBuilder(World& world,
                                                                std::string_view sceneName) {
    return std::make_unique<PrefabBuilder>(
        world, "scenes/" + std::string(sceneName) + ".json",
        [this](std::string_view nested) -> const GameObject* { return LoadPrefab(nested); });
}

bool ResourceService::LoadScene(World& world, std::string_view sceneName) {
    std::optional<std::string> text = LoadSceneText(sceneName);
    if (!text) return false;
    std::unique_ptr<PrefabBuilder> builder = NewSceneBuilder(world, sceneName);
    std::vector<GameObject*> roots;
    // A failure here comes before any object is built, so `world` has gained nothing.
    if (!builder->BuildScene(*text, sceneName, roots)) return false;
    // References are in place before any Awake runs, across all roots.
    for (GameObject* root : roots) world.Birth(root);
    return true;
}

// The returned hook also holds `this`; the service must live as long as a World may call it.
World::SceneLoader ResourceService::SceneLoader() {
    return [this](World& world, std::string_view sceneName) { return LoadScene(world, sceneName); };
}

}  // namespace engine
