/*
 * Runs a scene load as a state machine in which each Step handles the current stage and then
 * returns to the caller. The text read by one call is parsed by the next, and the builder made
 * there then supplies the objects collected in roots_. The operation answers for those objects
 * until activation hands them to the world. A failed read or parse goes through Fail straight to
 * Done.
 */
#include "engine/content/SceneLoadOperation.h"

#include "engine/content/PrefabBuilder.h"
#include "engine/content/ResourceService.h"
#include "engine/core/Log.h"

namespace engine {

SceneLoadOperation::SceneLoadOperation(ResourceService& resources, World& world,
                                       std::string sceneName)
    : resources_(resources), world_(world), sceneName_(std::move(sceneName)) {}

SceneLoadOperation::~SceneLoadOperation() {
    // Step leaves roots_ filled after activation, so without this return a finished operation
    // would destroy the objects of the scene it had just activated.
    if (stage_ == Stage::Done) return;
    for (GameObject* root : roots_)
        if (root && root->IsAlive()) world_.Destroy(root);
}

void SceneLoadOperation::Fail() {
    failed_ = true;
    stage_ = Stage::Done;
    for (GameObject* root : roots_)
        if (root && root->IsAlive()) world_.Destroy(root);
    roots_.clear();
}

void SceneLoadOperation::Step() {
    switch (stage_) {
        case Stage::Read: {
            std::optional<std::string> text = resources_.LoadSceneText(sceneName_);
            if (!text) return Fail();
            text_ = std::move(*text);
            stage_ = Stage::Parse;
            return;
        }
        case Stage::Parse:
            builder_ = resources_.NewSceneBuilder(world_, sceneName_);
            if (!builder_->BeginScene(text_)) return Fail();
            text_.clear();
            // A scene without objects skips Build, which also keeps progress() from dividing by a
            // count of zero.
            stage_ = builder_->SceneObjectCount() > 0 ? Stage::Build : Stage::Prepared;
            return;
        case Stage::Build:
            if (GameObject* go = builder_->BuildSceneObject()) roots_.push_back(go);
            // The builder's own count ends the stage, not roots_.size(), because a null result
            // adds no root.
            if (builder_->SceneObjectsBuilt() >= builder_->SceneObjectCount())
                stage_ = Stage::Prepared;
            return;
        case Stage::Prepared:
            if (!allowSceneActivation) return;
            world_.ActivateScene(sceneName_, roots_,
                                 [this] { builder_->FinishScene(sceneName_, roots_); });
            // The activation callback uses builder_, so the builder can be released only after
            // ActivateScene returns.
            builder_.reset();
            stage_ = Stage::Done;
            return;
        case Stage::Done:
            return;
    }
}

float SceneLoadOperation::progress() const {
    switch (stage_) {
        case Stage::Read:
            return 0;
        case Stage::Parse:
            return 0.1f * kPreparedProgress;
        case Stage::Build: {
            const float built = static_cast<float>(builder_->SceneObjectsBuilt());
            const float count = static_cast<float>(builder_->SceneObjectCount());
            // With 5 of 10 objects built this gives 0.9 * (0.2 + 0.4) = 0.54; the stage starts at
            // 0.18 and approaches 0.9.
            return kPreparedProgress * (0.2f + 0.8f * built / count);
        }
        case Stage::Prepared:
            return kPreparedProgress;
        case Stage::Done:
            return 1;
    }
    return 0;
}

}  // namespace engine
