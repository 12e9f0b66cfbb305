#include "game/riders/RankText.h"

#include <cstdio>

#include "engine/render/DebugLabel.h"

namespace game {

void RankText::Awake() {
    view = GetComponent<engine::DebugLabel>();
    if (!view) view = gameObject()->AddComponent<engine::DebugLabel>();
    Apply();
}

void RankText::OnEnable() {
    Apply();
}

void RankText::OnDisable() {}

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

void RankText::SetAnchor(Vec3 unbent) {
    anchor = unbent;
    if (view) view->offset = anchor - transform().position();
}

void RankText::Apply() {
    if (!view) return;
    // The developer label stands in for the drawing: it bends its own point, so it is
    // handed the unbent head point.
    view->text = shown ? text : std::string();
    view->color = color;
    view->scale = fontSize / 10.0f;
    view->offset = anchor - transform().position();
}

}  // namespace game
