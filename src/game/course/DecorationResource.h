#pragma once
#include <vector>

#include "game/course/SceneResource.h"

namespace game {

// The component on a decoration piece. Some decoration belongs with the content of
// its part (props that frame a ramp); it is shown only on parts that carry content.
class DecorationResource : public SceneResource {
public:
    std::vector<WeakRef<GameObject>> itemWithContent;  // designer

    // Shows the content-framing props when the part carries content, hides them when it
    // does not. A pooled decoration is told again every time it is used.
    void SetItemWithContent(bool isContent);
};

}  // namespace game
