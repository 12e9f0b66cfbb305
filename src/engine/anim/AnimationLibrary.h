#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"

namespace engine {

class ResourceService;

// Loads animation clips and animator controllers from content and keeps one of each
// per resource path, shared by every animated object. A clip "showcase/anim/ArmWave" is
// the file resources/showcase/anim/ArmWave.anim.json, a controller "showcase/anim/Arm"
// the file resources/showcase/anim/Arm.controller.json (formats: AnimationClip.h and
// AnimatorController.h).
//
// A path that is missing or does not parse logs one error the first time it is asked
// for and yields nullptr from then on, without logging again: a thousand robots with a
// broken controller make one line, not a thousand a frame.
class AnimationLibrary {
public:
    // Reads through `resources`, or through the installed ResourceService when null.
    explicit AnimationLibrary(ResourceService* resources = nullptr) : resources_(resources) {}
    AnimationLibrary(const AnimationLibrary&) = delete;
    AnimationLibrary& operator=(const AnimationLibrary&) = delete;

    // The library installed with Service<AnimationLibrary> (the app owns one), or
    // nullptr.
    static AnimationLibrary* Current();
    // Through the installed library; nullptr and an error line when none is installed
    // (animated content was loaded into a world that nobody gave animations to).
    static std::shared_ptr<const AnimationClip> LoadCurrentClip(std::string_view path);
    static std::shared_ptr<const AnimatorController> LoadCurrentController(std::string_view path);

    std::shared_ptr<const AnimationClip> LoadClip(std::string_view path);
    std::shared_ptr<const AnimatorController> LoadController(std::string_view path);

    // Forgets every cached clip and controller (objects keep the ones they hold).
    void Clear();

private:
    // False (logged, not cached) when there is no resource service to read from.
    bool HasResources(std::string_view path, std::string_view what) const;
    // The text of resources/<path><suffix>.json; false after logging why not.
    bool ReadText(std::string_view path, std::string_view suffix, std::string_view what,
                  std::string& text);

    ResourceService* resources_;
    std::unordered_map<std::string, std::shared_ptr<const AnimationClip>> clips_;
    std::unordered_map<std::string, std::shared_ptr<const AnimatorController>> controllers_;
};

}  // namespace engine
