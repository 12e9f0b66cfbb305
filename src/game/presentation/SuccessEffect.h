#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/core/Core.h"

namespace game {

// The finish-line celebration: groups of effect objects (confetti, fireworks) that switch
// on one after another once the player finishes, and are all switched off again when the
// course resets.
class SuccessEffect : public engine::Component {
public:
    // One group of objects and the game-clock time at which it shows.
    struct SubList {
        SubList() = default;
        explicit SubList(float time) : showTime(time) {}
        std::vector<engine::WeakRef<engine::GameObject>> list;
        float showTime = 0;
        float GetShowTime() const { return showTime; }
    };

    // How content names a group: the paths of its objects below this object
    // ({"list": ["Group0/ConfettiL", "Group0/ConfettiR"]}); they are found when it wakes.
    struct GroupPaths {
        std::vector<std::string> list;
    };
    std::vector<GroupPaths> groupPaths;
    std::vector<SubList> list;       // the groups, in order
    float startDelay = 0;            // seconds before the first group
    float intervalTime = 0.3f;       // seconds between groups
    std::vector<SubList> delayList;  // groups waiting for their time

    void Awake() override;
    void Update() override;

    void ShowSuccessEffect();
    void HideSuccessEffect();
};

void from_json(const nlohmann::json& j, SuccessEffect::GroupPaths& group);

}  // namespace game
