/*
 * Spaces the child planes by index: child 0 at z 0, child 3 at 30.
 */
#include "game/course/GreenPlanes.h"

namespace game {

void GreenPlanes::Start() {
    const auto& planes = transform().children();
    for (size_t i = 0; i < planes.size(); ++i)
        planes[i]->SetPosition(engine::Vectors::forward * (Spacing * static_cast<float>(i)));
}

}  // namespace game
