/*
 * Turns resource paths into shared, read-only clips and controllers. A load looks in the cache for
 * its path, checks that there is a service to read through, then reads, parses and stores the
 * result. The cache entry is made before the reading starts, so a failure stays behind as a null
 * entry that answers later requests. Building a controller calls back into LoadClip, so its clips
 * land in the same clip cache as those asked for directly.
 */
#include "engine/anim/AnimationLibrary.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/content/ResourceService.h"
#include "engine/core/Log.h"
#include "engine/core/Service.h"

namespace engine {

namespace {
std::string Quote(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// Gives a clip its short name: "showcase/anim/ArmWave" becomes "ArmWave", and a path without a
// slash comes back whole. The result is a view into `path` and must not outlive it.
std::string_view LastSegment(std::string_view path) {
    size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}
}  // namespace

AnimationLibrary* AnimationLibrary::Current() {
    return Service<AnimationLibrary>::Get();
}

std::shared_ptr<const AnimationClip> AnimationLibrary::LoadCurrentClip(std::string_view path) {
    if (AnimationLibrary* library = Current()) return library->LoadClip(path);
    Debug::LogError("Animation: no animation library is installed to load the animation clip " +
                    Quote(path));
    return nullptr;
}

std::shared_ptr<const AnimatorController> AnimationLibrary::LoadCurrentController(
    std::string_view path) {
    if (AnimationLibrary* library = Current()) return library->LoadController(path);
    Debug::LogError(
        "Animation: no animation library is installed to load the animator controller " +
        Quote(path));
    return nullptr;
}

// Remembered failures go too, so a path that failed before is tried, and if need be logged, again.
void AnimationLibrary::Clear() {
    clips_.clear();
    controllers_.clear();
}

bool AnimationLibrary::ReadText(std::string_view path, std::string_view suffix,
                                std::string_view what, std::string& text) {
    // Relies on the caller having passed HasResources, after which one of these two sources is
    // non-null.
    ResourceService* resources = resources_ ? resources_ : Service<ResourceService>::Get();
    if (path.empty() || !ResourceService::IsSafePath(path)) {
        Debug::LogError("Animation: " + Quote(path) + " is not a resource path for an " +
                        std::string(what));
        return false;
    }
    std::string file = std::string(path) + std::string(suffix) + ".json";
    // With an error_code a file system error counts as "no such file" instead of throwing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(resources->contentRoot() / "resources" / file, ec)) {
        Debug::LogError("Animation: no " + std::string(what) + " " + Quote(path) + " (resources/" +
                        file + ")");
        return false;
    }
    std::optional<std::string> loaded = resources->LoadText(file);
    if (!loaded) return false;  // the resource service said why
    text = std::move(*loaded);
    return true;
}

bool AnimationLibrary::HasResources(std::string_view path, std::string_view what) const {
    if (resources_ || Service<ResourceService>::Get()) return true;
    // Not remembered as a failure: the content may simply not be installed yet.
    Debug::LogError("Animation: no resource service to load the " + std::string(what) + " " +
                    Quote(path) + " from");
    return false;
}

std::shared_ptr<const AnimationClip> AnimationLibrary::LoadClip(std::string_view path) {
    std::string key(path);
    if (auto it = clips_.find(key); it != clips_.end()) return it->second;
    if (!HasResources(path, "animation clip")) return nullptr;
    // operator[] creates the null entry that marks the path as tried, and the early returns below
    // leave it null. References into an unordered_map survive rehashing, so the slot can be filled
    // at the end.
    std::shared_ptr<const AnimationClip>& slot = clips_[key];
    std::string text;
    if (!ReadText(path, ".anim", "animation clip", text)) return nullptr;
    // With exceptions off, bad text yields a discarded value; FromJson is then skipped and `error`
    // keeps its initial wording.
    nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    std::string error = "it is not JSON";
    std::vector<std::string> warnings;
    std::shared_ptr<AnimationClip> clip;
    if (!json.is_discarded())
        clip = AnimationClip::FromJson(json, LastSegment(path), error, &warnings);
    if (!clip) {
        Debug::LogError("Animation: animation clip " + Quote(path) + " is not valid: " + error);
        return nullptr;
    }
    for (const std::string& w : warnings)
        Debug::LogWarning("Animation: animation clip " + Quote(path) + ": " + w);
    slot = clip;
    return slot;
}

std::shared_ptr<const AnimatorController> AnimationLibrary::LoadController(std::string_view path) {
    std::string key(path);
    if (auto it = controllers_.find(key); it != controllers_.end()) return it->second;
    if (!HasResources(path, "animator controller")) return nullptr;
    controllers_[key] = nullptr;  // a failure is remembered, and logged once
    std::string text;
    if (!ReadText(path, ".controller", "animator controller", text)) return nullptr;
    nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    std::string error = "it is not JSON";
    std::vector<std::string> warnings;
    std::shared_ptr<AnimatorController> controller;
    if (!json.is_discarded()) {
        // Clips are fetched through this object rather than LoadCurrentClip, so a library that is
        // not the installed one still reads its own source and fills its own cache.
        controller = AnimatorController::FromJson(
            json, [this](std::string_view clip) { return LoadClip(clip); }, error, warnings);
    }
    if (!controller) {
        Debug::LogError("Animation: animator controller " + Quote(path) +
                        " is not valid: " + error);
        return nullptr;
    }
    for (const std::string& w : warnings)
        Debug::LogWarning("Animation: animator controller " + Quote(path) + ": " + w);
    controllers_[key] = controller;
    return controller;
}

}  // namespace engine
