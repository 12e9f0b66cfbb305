/*
 * Looks up the installed scene and searches its lists, which hold entries of several worlds in the
 * order they were enabled.
 */
#include "engine/render/RenderScene.h"

#include "engine/core/Service.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"

namespace engine {

RenderScene* RenderScene::Current() {
    return Service<RenderScene>::Get();
}

RenderSettings* RenderScene::SettingsFor(const World& world) const {
    // Walks backwards, so the settings enabled last are found first.
    for (auto it = settings_.rbegin(); it != settings_.rend(); ++it)
        if (&(*it)->world() == &world) return *it;
    return nullptr;
}

Light* RenderScene::SunFor(const World& world) const {
    for (Light* l : lights_)
        if (&l->world() == &world && l->type == LightType::Directional) return l;
    return nullptr;
}

}  // namespace engine
