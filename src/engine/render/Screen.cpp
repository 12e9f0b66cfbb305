/*
 * Each call asks Service for the installed ScreenState again and keeps no pointer of its own.
 */
#include "engine/render/Screen.h"

#include "engine/core/Service.h"

namespace engine {

ScreenState* ScreenState::Current() {
    return Service<ScreenState>::Get();
}

}  // namespace engine

namespace Screen {
int width() {
    const auto* s = engine::ScreenState::Current();
    return s ? s->width : engine::ScreenState::kDefaultWidth;
}
int height() {
    const auto* s = engine::ScreenState::Current();
    return s ? s->height : engine::ScreenState::kDefaultHeight;
}
void SetSize(int width, int height) {
    auto* s = engine::ScreenState::Current();
    if (!s) return;
    // Zero or negative sizes become 1, so a width-to-height ratio taken after this cannot divide
    // by zero.
    s->width = width > 0 ? width : 1;
    s->height = height > 0 ? height : 1;
}
}  // namespace Screen
