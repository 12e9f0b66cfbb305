#pragma once
#include <glm/mat2x2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/RenderTypes.h"

namespace engine {

class UIDrawContext;
class UIRoot;

// A rectangle of the 2D UI on a game object under a UIRoot. Every visible part of a
// screen (sprite, label, texture, an empty container or panel) is a UIWidget; screens
// are prefabs of such objects.
//
// Units: the UI is measured in units of a 1280-unit-high screen (width follows the
// aspect, 720 on a 9:16 phone); +x right, +y up.
//
// Placement works like anchors on a phone engine's UI: `anchorMin` and `anchorMax` are
// points of the parent widget's rectangle (0..1 each way). Equal anchors pin the widget
// to one point and `size` is its size; different anchors stretch it with the parent and
// `size` is added to the span (a full-screen panel: anchors (0,0)-(1,1), size (0,0); the
// same with a 20-unit margin: size (-40,-40)). The object's local position (x, y) moves
// the widget's `pivot` from that anchored place; the local scale scales it and its
// children about the pivot, and its rotation about z turns them. A parent object
// without a widget is a plain group: its children anchor to the rectangle above it as
// if the group were not there, and then move, scale and turn with the group. A turned
// widget is clipped only as a whole (dropped when wholly outside a clip).
//
// Drawing: parents before children; siblings in order of `depth` (higher on top), then
// of their order under the parent. Alpha multiplies down the tree; `color` tints this
// widget only. A widget with `clip` set cuts itself and everything under it to its
// rectangle, for drawing and for touches.
class UIWidget : public Component {
public:
    Vec2 size{100, 100};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    int depth = 0;
    float alpha = 1;
    Color color{1, 1, 1, 1};
    // Takes touches that land on it (buttons, scroll views and input surfaces always
    // do); a touch a widget takes never reaches anything drawn under it.
    bool raycastTarget = false;
    bool clip = false;

    // Size after anchoring (the last layout; before the first layout, `size` plus the
    // anchors' span in the reference screen).
    float width() const { return laidOut_ ? rectSize_.x : size.x; }
    float height() const { return laidOut_ ? rectSize_.y : size.y; }
    Vec2 actualSize() const { return {width(), height()}; }
    // Sets the laid-out width/height (stretched widgets keep their anchors).
    void SetWidth(float w);
    void SetHeight(float h);
    void SetSize(Vec2 s) {
        SetWidth(s.x);
        SetHeight(s.y);
    }
    void SetAlpha(float a) { alpha = a; }
    void SetColor(Color c) { color = c; }

    // The widget's own rectangle in its local units (the pivot at the origin).
    Rect localRect() const;
    // Where the last layout put it: a rectangle in its root's units (the screen centre
    // at the origin; the bounding box when turned), the scale from its local units, its
    // alpha after inheritance.
    Rect worldRect() const { return worldRect_; }
    Vec2 worldScale() const { return worldScale_; }
    // Root units per local unit, rotation included.
    const glm::mat2& worldMatrix() const { return worldMatrix_; }
    bool turned() const { return turned_; }
    float finalAlpha() const { return finalAlpha_; }
    // Drawn in the last layout (active, enabled, under an enabled root, not clipped away).
    bool visible() const { return visible_; }
    UIRoot* root() const { return root_.Get(); }
    // A point of the root's units (or a screen pixel) as the local position that puts
    // this widget's pivot there, under its current parent; for widgets that follow
    // something in the world. Uses the last layout of the parent.
    Vec3 LocalPositionFor(Vec2 rootPoint) const;
    void SetScreenPosition(Vec2 pixel);
    // A screen pixel in this widget's local units (the pivot at the origin).
    Vec2 ScreenToLocal(Vec2 pixel) const;
    // Whether a screen pixel lies on the widget (its rectangle and every clip above it).
    bool ContainsScreenPoint(Vec2 pixel) const;

    // Called once per layout for a visible widget to add its quads.
    virtual void Fill(UIDrawContext& /*ctx*/) {}
    // The size its content wants (labels: the text), for layout helpers.
    virtual Vec2 ContentSize() const { return actualSize(); }

private:
    friend class UIService;
    friend class UIDrawContext;
    // Written by the layout pass.
    Rect worldRect_{};
    Vec2 worldScale_{1, 1};
    Vec2 origin_{0, 0};        // the pivot, in root units
    Vec2 parentOrigin_{0, 0};  // where the parent's local origin is, root units
    glm::mat2 parentMatrix_{1.0f};
    glm::mat2 worldMatrix_{1.0f};
    bool turned_ = false;
    Vec2 anchorRef_{0, 0};  // the anchored place of the pivot, parent local units
    Vec2 anchorSpan_{0, 0};
    Vec2 rectSize_{0, 0};
    Rect clipRect_{};  // root units
    bool clipped_ = false;
    float finalAlpha_ = 1;
    bool visible_ = false;
    bool laidOut_ = false;
    WeakRef<UIRoot> root_;
};

// A widget with nothing of its own to draw that groups others; with `clip` set it is a
// panel that cuts its children to its rectangle.
class UIPanel : public UIWidget {};

}  // namespace engine
