#include "engine/render/Screen.h"

#include "engine/core/Service.h"

namespace engine {

ScreenState& ScreenState::Current() {
    if (ScreenState* s = Service<ScreenState>::Get()) return *s;
    static ScreenState process;
    return process;
}

}  // namespace engine

namespace Screen {
int width() {
    return engine::ScreenState::Current().width;
}
int height() {
    return engine::ScreenState::Current().height;
}
void SetSize(int width, int height) {
    auto& s = engine::ScreenState::Current();
    s.width = width > 0 ? width : 1;
    s.height = height > 0 ? height : 1;
}
}  // namespace Screen
