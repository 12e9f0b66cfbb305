/*
 * Sets and reads single properties of widgets on game objects, looking the component up on each
 * call and falling back when the object or the component is absent. The setters then do nothing,
 * the getters return a neutral value and ScaleTween returns a plain delay, so callers such as the
 * success screen can go on without null checks.
 */
#include "game/screens/ScreenWidgets.h"

#include <algorithm>

#include "engine/tween/Tween.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UIWidget.h"

namespace game {

using engine::Ease;
using engine::Tween;

namespace {
engine::UIWidget* WidgetOf(GameObject* go) {
    return go ? go->GetComponent<engine::UIWidget>() : nullptr;
}
}  // namespace

void SetProgressValue(GameObject* go, float value) {
    // A progress bar's fill is a filled sprite on the bar or its child "Fill" (cut to the
    // value), or a sliced "Fill" pinned at the bar's left end that grows with the value,
    // never narrower than its rounded caps while anything shows.
    if (!go) return;
    auto* sprite = go->GetComponent<engine::UISprite>();
    if (sprite && sprite->type == engine::UISpriteType::Filled) {
        sprite->fillAmount = value;
        return;
    }
    Transform* fill = go->transform().Find("Fill");
    sprite = fill ? fill->gameObject()->GetComponent<engine::UISprite>() : nullptr;
    if (!sprite) return;
    if (sprite->type == engine::UISpriteType::Filled) {
        sprite->fillAmount = value;
        return;
    }
    // The fill's left offset is taken off twice, once for each end: a bar 200 wide with the fill
    // at x = 5 leaves full = 190, so value 0.5 gives a width of 95. With a height of 20, value
    // 0.05 would give 9.5 and is raised to 20.
    auto* bar = go->GetComponent<engine::UIWidget>();
    const float inset = 2 * fill->localPosition().x;
    const float full = bar ? bar->width() - inset : sprite->width();
    const float caps = sprite->height();
    // At zero the sprite is switched off, since the width set below does not drop under the cap
    // size and would still show.
    if (sprite->enabled() != (value > 0)) sprite->SetEnabled(value > 0);
    sprite->SetWidth(std::max(caps, full * value));
}

void SetLabelText(GameObject* go, std::string_view text) {
    if (auto* label = go ? go->GetComponent<engine::UILabel>() : nullptr) label->SetText(text);
}

void SetWidgetAlpha(GameObject* go, float alpha) {
    if (engine::UIWidget* w = WidgetOf(go)) w->SetAlpha(alpha);
}

float GetWidgetAlpha(GameObject* go) {
    engine::UIWidget* w = WidgetOf(go);
    // An object without a widget reads as fully opaque.
    return w ? w->alpha : 1.0f;
}

void SetScale(GameObject* go, float scale) {
    if (go) go->transform().SetLocalScale(Vec3(scale, scale, scale));
}

void SetWidgetHeight(GameObject* go, float height) {
    if (engine::UIWidget* w = WidgetOf(go)) w->SetHeight(height);
}

void SetWidgetWidth(GameObject* go, float width) {
    if (engine::UIWidget* w = WidgetOf(go)) w->SetWidth(width);
}

Vec2 GetWidgetSize(GameObject* go) {
    engine::UIWidget* w = WidgetOf(go);
    return w ? w->actualSize() : Vec2(0, 0);
}

engine::TweenHandle ScaleTween(const Component* owner, const WeakRef<GameObject>& go, float to,
                               float time, engine::Ease ease, bool gameTime) {
    GameObject* g = go.Get();
    // The delay runs on the same clock as the real tween would, so a chained OnComplete step comes
    // after the same time either way.
    if (!g) return Tween::Delay(owner, time, nullptr).SetUpdate(!gameTime);
    return Tween::Scale(&g->transform(), to, time)
        .SetOwner(owner)
        .SetEase(ease)
        .SetUpdate(!gameTime);
}

}  // namespace game
