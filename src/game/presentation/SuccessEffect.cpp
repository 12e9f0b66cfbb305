/*
 * Switches groups of effect objects on at staggered times. Awake turns the configured paths into
 * weak references, ShowSuccessEffect queues a timed copy of each group in delayList, and Update
 * activates a group once its time has come and drops it from the queue. HideSuccessEffect switches
 * the objects off and also empties the queue, so no pending group shows later.
 */
#include "game/presentation/SuccessEffect.h"

#include <nlohmann/json.hpp>

#include "engine/input/Input.h"

namespace game {

void from_json(const nlohmann::json& j, SuccessEffect::GroupPaths& group) {
    group.list = j.at("list").get<std::vector<std::string>>();
}

void SuccessEffect::Awake() {
    // Groups already present are kept, and the paths are then ignored.
    if (list.empty()) {
        list.reserve(groupPaths.size());
        for (const GroupPaths& paths : groupPaths) {
            SubList group;
            for (const std::string& path : paths.list) {
                if (engine::Transform* t = transform().Find(path))
                    group.list.emplace_back(t->gameObject());
                else
                    Debug::LogWarning("SuccessEffect : " + gameObject()->name() +
                                      " has no object \"" + path + "\"");
            }
            // A group is added even when none of its paths resolved, so it still takes up its time
            // slot.
            list.push_back(std::move(group));
        }
    }
    // Room for every group up front: a finish must not allocate.
    delayList.reserve(list.size());
}

void SuccessEffect::HideSuccessEffect() {
    for (const SubList& group : list)
        for (const auto& ref : group.list)
            if (engine::GameObject* go = ref.Get()) go->SetActive(false);
    delayList.clear();
}

void SuccessEffect::ShowSuccessEffect() {
    HideSuccessEffect();
    const float now = Time::time();
    for (size_t i = 0; i < list.size(); ++i) {
        // With startDelay 1 and intervalTime 0.3, group 0 is due at now + 1 and group 2 at now +
        // 1.6.
        SubList waiting(now + startDelay + intervalTime * static_cast<float>(i));
        waiting.list = list[i].list;
        delayList.push_back(std::move(waiting));
    }
}

void SuccessEffect::Update() {
    // Developer shortcut: replay the celebration.
    if (Input::GetKeyUp(engine::Key::Alpha1)) ShowSuccessEffect();
    const float now = Time::time();
    // From the last entry to the first, so removing one does not skip the next.
    for (size_t i = delayList.size(); i-- > 0;) {
        if (delayList[i].GetShowTime() > now) continue;
        for (const auto& ref : delayList[i].list)
            if (engine::GameObject* go = ref.Get()) go->SetActive(true);
        delayList.erase(delayList.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

}  // namespace game
