/*
 * Turns a rank into label text and keeps a UI label over a point in the world. The setters store
 * their value and call Apply, which alone writes text, colour and alpha; Place writes screen
 * position and scale itself.
 */
#include "game/riders/RankText.h"

#include <algorithm>
#include <cstdio>

#include "engine/render/Camera.h"
#include "engine/ui/UILabel.h"

namespace game {

void RankText::Awake() {
    label = GetComponent<engine::UILabel>();
    Apply();
}

void RankText::RankString(int rank, std::string& out) {
    out.clear();
    if (rank <= 1) return;
    const char* suffix = "th";
    if (rank == 2)
        suffix = "nd";
    else if (rank == 3)
        suffix = "rd";
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%d%s", rank, suffix);
    out.assign(buffer);  // short enough to stay in the string's own buffer
}

void RankText::Set(int rank, Color c, bool show) {
    RankString(rank, text);
    color = c;
    shown = show;
    Apply();
}

void RankText::SetColor(Color c) {
    if (c == color) return;
    color = c;
    Apply();
}

void RankText::SetShown(bool show) {
    if (show == shown) return;
    shown = show;
    Apply();
}

void RankText::Place(Vec3 bentWorld, const engine::Camera* camera) {
    worldPosition = bentWorld;
    // Without a camera the depth is -1 and visible is false, so the label goes to alpha 0.
    const Vec3 screen = camera ? camera->WorldToScreenPoint(bentWorld) : Vec3(0, 0, -1);
    const bool visible = camera && screen.z > camera->nearClipPlane;
    if (visible && label) {
        label->SetScreenPosition(Vec2(screen.x, screen.y));
        // With a referenceDepth of 9, depth 18 gives scale 0.5; depth 30 would give 0.3 and is
        // held at 0.4.
        const float s = std::clamp(referenceDepth / screen.z, 0.4f, 1.0f);
        transform().SetLocalScale(Vec3(s, s, 1));
    }
    if (visible != onScreen_) {
        onScreen_ = visible;
        Apply();
    }
}

void RankText::Apply() {
    if (!label) return;
    label->SetText(text);
    label->SetColor(color);
    // Both flags must hold; onScreen_ starts false, so the label is transparent until Place first
    // finds it in view.
    label->SetAlpha(shown && onScreen_ ? color.a : 0.0f);
}

}  // namespace game
