/*
 * Moves a content transform inside a view widget: a drag shifts it and builds up a velocity, and
 * Update then glides on that velocity or closes in on a spring target. Positions are the content's
 * local ones, while bounds and the view rectangle are in root units from the last layout, so
 * shifts pass through ToContentLocal first. Centring shares the same spring: the end of a drag
 * hands over the release velocity, a child is picked and sprung to, and Update reports the arrival
 * back.
 */
#include "engine/ui/UIScrollView.h"

#include <algorithm>
#include <cmath>
#include <glm/matrix.hpp>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/UIService.h"
#include "engine/ui/UIWidget.h"

namespace engine {

namespace {

// The union of the laid-out widgets under `t` (root units); false when there are none.
bool BoundsOf(const Transform* t, Rect& out, bool& any) {
    const GameObject* go = t->gameObject();
    if (!go->activeSelf() || go->destroyed()) return any;
    if (const UIWidget* w = go->GetComponent<UIWidget>(); w && w->enabled() && w->root()) {
        Rect r = w->worldRect();
        if (!any) {
            out = r;
            any = true;
        } else {
            float x0 = std::min(out.x, r.x), y0 = std::min(out.y, r.y);
            float x1 = std::max(out.x + out.width, r.x + r.width);
            float y1 = std::max(out.y + out.height, r.y + r.height);
            out = {x0, y0, x1 - x0, y1 - y0};
        }
    }
    for (const Transform* c : t->children()) BoundsOf(c, out, any);
    return any;
}

Vec2 Centre(const Rect& r) {
    return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

// The content may have moved since the frame's layout (the drag's last step): measure
// on a fresh one.
void FreshLayout() {
    // The size passed is the service's own last one, so Layout sees no resize and runs no resize
    // listeners from here.
    if (UIService* ui = UIService::Current(); ui && ui->screenWidth() > 0)
        ui->Layout(ui->screenWidth(), ui->screenHeight());
}

}  // namespace

// Takes the settings only: event listeners, drag state and the recorded start stay at their
// defaults, so a copy finds its own start position.
UIScrollView::UIScrollView(const UIScrollView& o)
    : Component(o),
      movement(o.movement),
      dragEnabled(o.dragEnabled),
      content(o.content),
      momentumAmount(o.momentumAmount),
      dampen(o.dampen),
      springStrength(o.springStrength),
      restrictWithinPanel(o.restrictWithinPanel) {}

Transform* UIScrollView::Content() const {
    if (Transform* c = content.Get()) return c;
    return transform().childCount() > 0 ? transform().GetChild(0) : nullptr;
}

UIWidget* UIScrollView::View() const {
    return GetComponent<UIWidget>();
}

void UIScrollView::Awake() {
    if (UIWidget* w = View()) w->raycastTarget = true;
}

void UIScrollView::Start() {
    if (Transform* c = Content()) {
        start_ = {c->localPosition().x, c->localPosition().y};
        started_ = true;
    }
}

void UIScrollView::OnDisable() {
    dragging_ = false;
    springing_ = false;
    velocity_ = {0, 0};
}

Vec2 UIScrollView::Axis(Vec2 v) const {
    if (movement == Movement::Horizontal) return {v.x, 0};
    if (movement == Movement::Vertical) return {0, v.y};
    return v;
}

Vec2 UIScrollView::ToContentLocal(Vec2 rootDelta) const {
    // The content's parent is this object: its map turns root units into the
    // content's local units.
    UIWidget* w = View();
    if (!w) return rootDelta;
    const glm::mat2& m = w->worldMatrix();
    float det = m[0][0] * m[1][1] - m[1][0] * m[0][1];
    // A view scaled to nothing on an axis has no inverse, so the delta passes through unchanged.
    if (std::abs(det) < 1e-12f) return rootDelta;
    return glm::inverse(m) * rootDelta;
}

Vec2 UIScrollView::scroll() const {
    Transform* c = Content();
    return c ? Vec2(c->localPosition().x, c->localPosition().y) : Vec2(0, 0);
}

void UIScrollView::SetScroll(Vec2 p) {
    Transform* c = Content();
    if (!c) return;
    c->SetLocalPosition({p.x, p.y, c->localPosition().z});
    // A spring cut short here never arrives, so onStoppedMoving does not run for it.
    springing_ = false;
    velocity_ = {0, 0};
}

void UIScrollView::ResetPosition() {
    if (!started_) Start();
    SetScroll(start_);
}

// Leaves spring and velocity alone, so that both the drag and the glide in Update can step through
// it.
void UIScrollView::MoveBy(Vec2 delta) {
    Transform* c = Content();
    if (!c) return;
    Vec2 d = Axis(delta);
    Vec3 p = c->localPosition();
    c->SetLocalPosition({p.x + d.x, p.y + d.y, p.z});
}

void UIScrollView::SpringTo(Vec2 target) {
    springTarget_ = target;
    springing_ = true;
    velocity_ = {0, 0};
}

Rect UIScrollView::viewRect() const {
    UIWidget* w = View();
    return w ? w->worldRect() : Rect{};
}

Rect UIScrollView::contentBounds() const {
    Rect r{};
    bool any = false;
    if (Transform* c = Content()) BoundsOf(c, r, any);
    return r;
}

Vec2 UIScrollView::RestrictedPosition() const {
    Vec2 here = scroll();
    Transform* c = Content();
    if (!c) return here;
    Rect b{};
    bool any = false;
    BoundsOf(c, b, any);
    if (!any) return here;
    Rect v = viewRect();
    // With the view from -300 to 300 and content from -500 to 200, the right edge is 100 short, so
    // shift.x is 100.
    Vec2 shift{0, 0};
    // Content smaller than the view sits at its left (top) edge; larger content may not
    // leave a gap on either side.
    if (b.width <= v.width)
        shift.x = v.x - b.x;
    else if (b.x > v.x)
        shift.x = v.x - b.x;
    else if (b.x + b.width < v.x + v.width)
        shift.x = (v.x + v.width) - (b.x + b.width);
    // y points up, so the top edge is y + height; small content lines up with it, and it is
    // checked for a gap first.
    if (b.height <= v.height)
        shift.y = (v.y + v.height) - (b.y + b.height);
    else if (b.y + b.height < v.y + v.height)
        shift.y = (v.y + v.height) - (b.y + b.height);
    else if (b.y > v.y)
        shift.y = v.y - b.y;
    return here + Axis(ToContentLocal(shift));
}

void UIScrollView::OnPointerDown(const UIPointer&) {
    // A finger on a gliding list stops it.
    velocity_ = {0, 0};
}

void UIScrollView::OnDragStart(const UIPointer&) {
    if (!dragEnabled) return;
    dragging_ = true;
    // Update only pauses a spring during a drag; left set, it would carry on to its old target
    // after the release.
    springing_ = false;
    velocity_ = {0, 0};
    onDragStarted.Invoke();
}

void UIScrollView::OnDrag(const UIPointer& p) {
    if (!dragEnabled || !dragging_) return;
    // Drags arrive in pixels; the root's units per pixel come with the pointer.
    Vec2 d = Axis(ToContentLocal(p.deltaUnits()));
    MoveBy(d);
    float dt = Time::unscaledDeltaTime();
    // Averaging with the last value smooths uneven steps: a steady 1000 units per second reads
    // 500, 750, then 875.
    if (dt > 0) velocity_ = velocity_ * 0.5f + (d / dt) * 0.5f;
}

void UIScrollView::OnDragEnd(const UIPointer&) {
    if (!dragging_) return;
    dragging_ = false;
    // Taken before momentumAmount scales it, so a flick is judged by the finger's own speed even
    // when the glide is turned down.
    Vec2 release = velocity_;
    velocity_ *= momentumAmount;
    if (UICenterOnChild* centre = gameObject()->GetComponentInChildren<UICenterOnChild>()) {
        if (centre->isActiveAndEnabled()) {
            // Recenter may find no child and start no spring; the content must not glide on in
            // that case.
            velocity_ = {0, 0};
            centre->Recenter(release);
        }
    }
    onDragFinished.Invoke();
}

void UIScrollView::Update() {
    if (dragging_) return;
    float dt = Time::unscaledDeltaTime();
    if (dt <= 0) return;
    if (springing_) {
        Vec2 here = scroll();
        // The share closed depends on elapsed time, not on the frame count: strength 12 at 1/60 s
        // gives 1 - exp(-0.2), about 0.18 of the gap per frame.
        float k = 1 - std::exp(-springStrength * dt);
        Vec2 next = here + (springTarget_ - here) * k;
        // The gap shrinks by a share each time, so the last half unit is jumped; that makes the
        // exact comparison below come true.
        if (glm::length(springTarget_ - next) < 0.5f) next = springTarget_;
        Transform* c = Content();
        if (c) c->SetLocalPosition({next.x, next.y, c->localPosition().z});
        if (next == springTarget_) {
            // Cleared before the callbacks, so a listener can start a new spring without it being
            // lost.
            springing_ = false;
            if (UICenterOnChild* centre = gameObject()->GetComponentInChildren<UICenterOnChild>())
                centre->OnArrived();
            onStoppedMoving.Invoke();
        }
        return;
    }
    if (glideSpeed() > 1) {
        MoveBy(velocity_ * dt);
        // With dampen 6, a speed of 1000 fades to the cut-off of 1 in about 1.15 s, after some 170
        // units.
        velocity_ *= std::exp(-dampen * dt);
        if (restrictWithinPanel) {
            Vec2 inside = RestrictedPosition();
            if (glm::length(inside - scroll()) > 0.5f) {
                // Ran past an end: stop the glide and spring back.
                SpringTo(inside);
            }
        }
        return;
    }
    velocity_ = {0, 0};
    if (restrictWithinPanel) {
        Vec2 inside = RestrictedPosition();
        // The half unit of slack keeps rounding from starting a spring again each frame.
        if (glm::length(inside - scroll()) > 0.5f) SpringTo(inside);
    }
}

// --- centring -----------------------------------------------------------------------

UIScrollView* UICenterOnChild::scrollView() const {
    return gameObject()->GetComponentInParent<UIScrollView>();
}

void UICenterOnChild::OnEnable() {}
void UICenterOnChild::OnDisable() {
    // A spring under way goes on in the scroll view, but its arrival no longer runs onFinished.
    pending_ = false;
}

Vec2 UICenterOnChild::TargetFor(Transform* child) const {
    UIScrollView* sv = scrollView();
    if (!sv || !child) return {0, 0};
    Rect b{};
    bool any = false;
    BoundsOf(child, b, any);
    if (!any) return sv->scroll();
    // In an unscaled view centred at 0, a child centred at x 200 gives -200, so content at -50
    // heads for -250.
    Vec2 delta = Centre(sv->viewRect()) - Centre(b);
    return sv->scroll() + sv->Axis(sv->ToContentLocal(delta));
}

void UICenterOnChild::Recenter(Vec2 releaseVelocity) {
    UIScrollView* sv = scrollView();
    if (!sv) return;
    FreshLayout();
    Vec2 viewCentre = Centre(sv->viewRect());
    Transform* nearest = nullptr;
    int nearestIndex = -1;
    float best = 1e30f;
    std::vector<Transform*> live;
    for (Transform* c : transform().children()) {
        if (!c->gameObject()->activeSelf() || c->gameObject()->destroyed()) continue;
        Rect b{};
        bool any = false;
        if (!BoundsOf(c, b, any)) continue;
        live.push_back(c);
        float d = glm::length(sv->Axis(Centre(b) - viewCentre));
        if (d < best) {
            best = d;
            nearest = c;
            nearestIndex = static_cast<int>(live.size()) - 1;
        }
    }
    if (!nearest) return;
    // A flick turns one page past the one that was nearest when it was let go, unless
    // the drag already carried it there.
    Vec2 v = sv->Axis(releaseVelocity);
    float speed = sv->movement == UIScrollView::Movement::Vertical ? v.y : v.x;
    if (std::abs(speed) >= flickSpeed && centered_) {
        int current = -1;
        for (size_t i = 0; i < live.size(); ++i)
            if (live[i]->gameObject() == centered_.Get()) current = static_cast<int>(i);
        // With page 2 centred and still nearest, a left flick at -1500 goes to page 3; if the drag
        // already brought page 3 nearest, that stays the choice.
        if (current >= 0 && current == nearestIndex) {
            // Content moving left (negative x) brings the next child in; up does too
            // for a vertical list going down the page.
            int step = sv->movement == UIScrollView::Movement::Vertical ? (speed > 0 ? 1 : -1)
                                                                        : (speed < 0 ? 1 : -1);
            // At either end the step is clamped, so a flick past the last page springs back to it.
            int next = std::clamp(current + step, 0, static_cast<int>(live.size()) - 1);
            nearest = live[static_cast<size_t>(next)];
        }
    }
    CenterOn(nearest);
}

void UICenterOnChild::CenterOn(Transform* child) {
    UIScrollView* sv = scrollView();
    if (!sv || !child) return;
    FreshLayout();
    centered_ = WeakRef<GameObject>(child->gameObject());
    // The scroll view's Update reports the arrival later; this flag tells OnArrived that the
    // spring was a centring one, not a return into the view.
    pending_ = true;
    sv->SpringTo(TargetFor(child));
    onCenter.Invoke(child->gameObject());
}

void UICenterOnChild::CenterOnInstant(Transform* child) {
    UIScrollView* sv = scrollView();
    if (!sv || !child) return;
    FreshLayout();
    centered_ = WeakRef<GameObject>(child->gameObject());
    sv->SetScroll(TargetFor(child));
    onCenter.Invoke(child->gameObject());
    pending_ = false;
    onFinished.Invoke();
}

void UICenterOnChild::OnArrived() {
    if (!pending_) return;
    pending_ = false;
    onFinished.Invoke();
}

}  // namespace engine
