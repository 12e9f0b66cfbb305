#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/UIEvent.h"
#include "engine/ui/UIPointer.h"

namespace engine {

class UIWidget;
class UICenterOnChild;

// Drags its `content` (default: its first child) inside its own widget, which is usually
// a clipping panel. Buttons inside stay pressable: a touch becomes a scroll once it moves
// past the drag threshold, and the button under it is released. After a drag the content
// glides on and slows down, then springs back so it never leaves the view empty on one
// side; a UICenterOnChild under it snaps a child to the centre instead (paging). Time is
// unscaled, so a paused game still scrolls.
class UIScrollView : public Component, public UIPointerHandler {
public:
    enum class Movement : uint8_t { Horizontal, Vertical, Free };
    Movement movement = Movement::Horizontal;
    bool dragEnabled = true;
    WeakRef<Transform> content;
    float momentumAmount = 1;   // share of the release speed that carries on
    float dampen = 6;           // how fast the glide slows (per second)
    float springStrength = 12;  // how fast a spring closes the gap (per second)
    bool restrictWithinPanel = true;

    UIEvent<> onDragStarted;
    UIEvent<> onDragFinished;
    // A spring (back into the view, or to a centred child) arrived.
    UIEvent<> onStoppedMoving;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

    // Content back where it started, still.
    void ResetPosition();
    // Content to this local position now (nothing moves after).
    void SetScroll(Vec2 contentLocal);
    Vec2 scroll() const;
    // Moves the content by units of the view, like a drag would.
    void MoveBy(Vec2 delta);
    // Glides the content to a local position; `onStoppedMoving` on arrival.
    void SpringTo(Vec2 contentLocal);
    bool isDragging() const { return dragging_; }
    bool isMoving() const { return springing_ || glideSpeed() > 1; }
    // The view's rectangle and the content's widgets' bounds, in root units.
    Rect viewRect() const;
    Rect contentBounds() const;
    // Where the content would have to be to sit inside the view (its current position
    // when it already does).
    Vec2 RestrictedPosition() const;

    void OnPointerDown(const UIPointer& p) override;
    bool WantsDrag() const override { return dragEnabled; }
    void OnDragStart(const UIPointer& p) override;
    void OnDrag(const UIPointer& p) override;
    void OnDragEnd(const UIPointer& p) override;

    UIScrollView() = default;
    UIScrollView(const UIScrollView& o);

    Vec2 velocity() const { return velocity_; }

private:
    friend class UICenterOnChild;
    Transform* Content() const;
    UIWidget* View() const;
    Vec2 Axis(Vec2 v) const;
    Vec2 ToContentLocal(Vec2 rootDelta) const;
    float glideSpeed() const { return glm::length(velocity_); }
    Vec2 start_{0, 0};
    bool started_ = false;
    bool dragging_ = false;
    bool springing_ = false;
    Vec2 springTarget_{0, 0};
    Vec2 velocity_{0, 0};  // content local units per second
    Vec2 dragAccumulated_{0, 0};
};

// Pages and cards: placed on the object whose children are the pages (a grid under a
// scroll view's content), it snaps the child nearest the view's centre to the centre
// after every drag; a quick flick goes one child further. `onCenter` names the child as
// the snap begins, `onFinished` runs when it has arrived.
class UICenterOnChild : public Component {
public:
    float flickSpeed = 1000;  // units per second of release speed that turn a page
    UIEvent<GameObject*> onCenter;
    UIEvent<> onFinished;

    // Snaps the child nearest the centre (after a drag with `releaseVelocity`).
    void Recenter(Vec2 releaseVelocity = {0, 0});
    // Glides `child` to the centre, or jumps there at once.
    void CenterOn(Transform* child);
    void CenterOnInstant(Transform* child);
    GameObject* centeredObject() const { return centered_.Get(); }

    UIScrollView* scrollView() const;
    void OnEnable() override;
    void OnDisable() override;

    UICenterOnChild() = default;
    UICenterOnChild(const UICenterOnChild& o) : Component(o), flickSpeed(o.flickSpeed) {}

private:
    friend class UIScrollView;
    void OnArrived();
    Vec2 TargetFor(Transform* child) const;
    WeakRef<GameObject> centered_;
    bool pending_ = false;
};

}  // namespace engine
