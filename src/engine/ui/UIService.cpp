/*
 * Lays out the enabled roots' widget trees, draws them and routes touches to them. Layout walks
 * each root depth first and lists the enabled widgets it reaches in drawOrder_; Draw goes through
 * that list forwards and HitTest backwards, so what is painted last is touched first. ProcessInput
 * lays out before it looks at touches, and a finger that lands on a widget gets a record that
 * holds its handlers by weak reference until it ends. Fonts, atlases and textures are loaded on
 * first request and cached by name.
 */
#include "engine/ui/UIService.h"

#include <algorithm>
#include <cmath>
#include <glm/trigonometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Service.h"
#include "engine/input/InputService.h"
#include "engine/render/SpriteBatch.h"
#include "engine/render/Texture.h"
#include "engine/ui/UIAtlas.h"
#include "engine/ui/UIDrawContext.h"
#include "engine/ui/UIFont.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UIWidget.h"

namespace engine {

namespace {

// The handler interface is a separate base beside Component, so a dynamic_cast is needed to cross
// over; a component that is no handler gives null.
UIPointerHandler* HandlerOf(Component* c) {
    return c ? dynamic_cast<UIPointerHandler*>(c) : nullptr;
}

// Rectangles that do not meet give a size of zero rather than a negative one: x 0 to 10 against 20
// to 30 gives x 20, width 0.
Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width),
          y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The node's own linear map: its z turn, then its scale.
glm::mat2 LocalMatrix(const Transform& node, bool& turned) {
    const Vec3 ls = node.localScale();
    const Quat q = node.localRotation();
    glm::mat2 m{ls.x, 0, 0, ls.y};
    turned = q.x != 0 || q.y != 0 || q.z != 0;
    if (!turned) return m;
    float a = glm::radians(EulerFromQuat(q).z);
    float c = std::cos(a), s = std::sin(a);
    return glm::mat2{c, s, -s, c} * m;
}

// Goes by the off-diagonal terms alone: a half turn leaves them near zero and counts as not
// turned, with a scale of (-1, -1).
bool IsTurned(const glm::mat2& m) {
    return std::abs(m[0][1]) > 1e-6f || std::abs(m[1][0]) > 1e-6f;
}

int DepthOf(const Transform* t) {
    const UIWidget* w = t->gameObject()->GetComponent<UIWidget>();
    return w ? w->depth : 0;
}

}  // namespace

UIService::UIService(std::filesystem::path fontsDirectory, std::filesystem::path atlasDirectory,
                     std::filesystem::path contentRoot)
    : fontsDirectory_(std::move(fontsDirectory)),
      atlasDirectory_(std::move(atlasDirectory)),
      contentRoot_(std::move(contentRoot)) {
    roots_.reserve(16);
    rootOrder_.reserve(16);
    drawOrder_.reserve(1024);
    childScratch_.reserve(1024);
}

UIService::UIService() : UIService({}, DefaultAtlasDirectory(), {}) {}

UIService::~UIService() = default;

UIService* UIService::Current() {
    return Service<UIService>::Get();
}

std::filesystem::path UIService::DefaultFontsDirectory(const std::filesystem::path& contentRoot) {
    return contentRoot / "fonts";
}

std::filesystem::path UIService::DefaultAtlasDirectory() {
#ifdef PD_UI_ATLAS_DIR
    return PD_UI_ATLAS_DIR;
#else
    return {};
#endif
}

void UIService::Add(UIRoot* root) {
    if (std::find(roots_.begin(), roots_.end(), root) == roots_.end()) roots_.push_back(root);
}

void UIService::Remove(UIRoot* root) {
    std::erase(roots_, root);
}

// --- layout -------------------------------------------------------------------------

void UIService::Layout(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    const bool resized = laidOut_ && (width != screenWidth_ || height != screenHeight_);
    screenWidth_ = width;
    screenHeight_ = height;
    laidOut_ = true;
    for (int pass = 0; pass < 2; ++pass) {
        // Whatever the last layout drew and this one does not reach reads as hidden.
        for (auto& ref : drawOrder_)
            if (UIWidget* w = ref.Get()) w->visible_ = false;
        drawOrder_.clear();
        // Working on a copy lets resize listeners add or remove roots without disturbing the loop;
        // a root added there joins in the second pass.
        rootOrder_.assign(roots_.begin(), roots_.end());
        // Roots by depth, stable (insertion sort: a handful, and no heap use).
        for (size_t i = 1; i < rootOrder_.size(); ++i)
            for (size_t j = i; j > 0 && rootOrder_[j - 1]->depth > rootOrder_[j]->depth; --j)
                std::swap(rootOrder_[j - 1], rootOrder_[j]);
        for (UIRoot* root : rootOrder_) {
            root->SetScreen(width, height);
            LayoutRoot(*root);
        }
        if (!resized || pass == 1) break;
        // Listeners refit their widgets for the new size; lay out again so this very
        // frame shows the result.
        onScreenResize.Invoke(width, height);
        // A listener may itself call Layout, which refills rootOrder_; an index checked against
        // the current size copes with that.
        for (size_t i = 0; i < rootOrder_.size(); ++i)
            if (rootOrder_[i]->IsAlive()) rootOrder_[i]->onScreenResize.Invoke(width, height);
    }
}

void UIService::LayoutRoot(UIRoot& root) {
    if (!root.isActiveAndEnabled()) return;
    Frame f;
    f.rect = root.rect();
    Transform& t = root.transform();
    // childScratch_ serves as one stack for the whole walk: each level appends its children from
    // `start`, deeper levels append after them, and the resize at the end takes them off. Entries
    // are reached by index because a deeper push may move the storage.
    const size_t start = childScratch_.size();
    for (Transform* c : t.children()) childScratch_.push_back(c);
    // The sort keeps siblings of equal depth in child order; lower depths come first and so are
    // drawn behind.
    for (size_t i = start + 1; i < childScratch_.size(); ++i)
        for (size_t j = i; j > start && DepthOf(childScratch_[j - 1]) > DepthOf(childScratch_[j]);
             --j)
            std::swap(childScratch_[j - 1], childScratch_[j]);
    for (size_t i = start; i < childScratch_.size(); ++i) LayoutNode(*childScratch_[i], f, root);
    childScratch_.resize(start);
}

void UIService::LayoutNode(Transform& node, const Frame& parent, UIRoot& root) {
    GameObject* go = node.gameObject();
    if (!go->activeSelf() || go->destroyed()) return;
    const Vec3 lp = node.localPosition();
    bool turnedHere = false;
    const glm::mat2 local = LocalMatrix(node, turnedHere);
    Frame f;
    UIWidget* w = go->GetComponent<UIWidget>();
    if (w) {
        const Vec2 pmin{parent.rect.x, parent.rect.y}, psize{parent.rect.width, parent.rect.height};
        // Anchors are fractions of the parent's rectangle: from 0 to 1 across a parent at x -360,
        // width 720, they span 720, and a size of -40 leaves 680. Equal anchors span 0, so size is
        // then the full size.
        const Vec2 aMin = pmin + w->anchorMin * psize;
        const Vec2 aMax = pmin + w->anchorMax * psize;
        const Vec2 span = aMax - aMin;
        const Vec2 rectSize = glm::max(span + w->size, Vec2(0, 0));
        // With pivot 0.5 the reference in that example is -360 + 360 = 0, and the node's local
        // position is added to it.
        const Vec2 ref = aMin + span * w->pivot;
        const Vec2 pivotPos = ref + Vec2(lp.x, lp.y);
        f.origin = parent.origin + parent.m * pivotPos;
        f.m = parent.m * local;
        f.rect = {-w->pivot.x * rectSize.x, -w->pivot.y * rectSize.y, rectSize.x, rectSize.y};
        // The box round the four corners (the rectangle itself unless turned).
        Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
        for (int k = 0; k < 4; ++k) {
            Vec2 corner{f.rect.x + ((k & 1) ? f.rect.width : 0),
                        f.rect.y + ((k & 2) ? f.rect.height : 0)};
            Vec2 p = f.origin + f.m * corner;
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        Rect world{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
        f.alpha = parent.alpha * w->alpha;
        f.clip = parent.clip;
        f.clipped = parent.clipped;
        if (w->clip) {
            // Nested clips can only shrink. A turned widget clips to the upright box around its
            // corners.
            f.clip = parent.clipped ? Intersect(parent.clip, world) : world;
            f.clipped = true;
        }
        w->worldRect_ = world;
        w->turned_ = IsTurned(f.m);
        w->worldMatrix_ = f.m;
        w->worldScale_ = w->turned_ ? Vec2(glm::length(f.m[0]), glm::length(f.m[1]))
                                    : Vec2(f.m[0][0], f.m[1][1]);
        w->origin_ = f.origin;
        w->parentOrigin_ = parent.origin;
        w->parentMatrix_ = parent.m;
        w->anchorRef_ = ref;
        w->anchorSpan_ = span;
        w->rectSize_ = rectSize;
        w->clipRect_ = f.clip;
        w->clipped_ = f.clipped;
        w->finalAlpha_ = f.alpha;
        if (w->root_.Unchecked() != &root || !w->root_) w->root_.Reset(&root);
        w->laidOut_ = true;
        // The overlap test is skipped for a widget with no width, which would otherwise count as
        // outside wherever it stood.
        const bool clippedAway =
            f.clipped && (f.clip.width <= 0 || f.clip.height <= 0 ||
                          (Intersect(f.clip, world).width <= 0 && world.width > 0));
        w->visible_ = w->enabled() && !clippedAway;
        // Added before its children are visited, so a parent is drawn behind them. A disabled
        // widget is left out, but its frame still places its children.
        if (w->enabled()) drawOrder_.emplace_back(w);
    } else {
        // A plain group: its children anchor to the parent's rectangle, carried along
        // by the group's own move and scale (so moving the group moves them all).
        f.origin = parent.origin + parent.m * Vec2(lp.x, lp.y);
        f.m = parent.m * local;
        f.rect = parent.rect;
        f.alpha = parent.alpha;
        f.clip = parent.clip;
        f.clipped = parent.clipped;
    }
    const size_t start = childScratch_.size();
    for (Transform* c : node.children()) childScratch_.push_back(c);
    for (size_t i = start + 1; i < childScratch_.size(); ++i)
        for (size_t j = i; j > start && DepthOf(childScratch_[j - 1]) > DepthOf(childScratch_[j]);
             --j)
            std::swap(childScratch_[j - 1], childScratch_[j]);
    for (size_t i = start; i < childScratch_.size(); ++i) LayoutNode(*childScratch_[i], f, root);
    childScratch_.resize(start);
}

void UIService::Draw(SpriteBatch& batch, int width, int height) {
    // Widgets may have moved since input was processed, so drawing starts from a new layout.
    Layout(width, height);
    UIDrawContext ctx(
        batch, *this,
        {static_cast<float>(screenWidth_) * 0.5f, static_cast<float>(screenHeight_) * 0.5f});
    for (size_t i = 0; i < drawOrder_.size(); ++i) {
        UIWidget* w = drawOrder_[i].Get();
        if (!w || !w->visible_) continue;
        ctx.Begin(*w);
        w->Fill(ctx);
    }
}

// --- touches ------------------------------------------------------------------------

UIWidget* UIService::HitTest(Vec2 pixel) const {
    for (size_t i = drawOrder_.size(); i-- > 0;) {
        UIWidget* w = drawOrder_[i].Get();
        if (!w || !w->visible_ || !w->isActiveAndEnabled()) continue;
        // A widget takes touches by its flag or by an enabled handler on its own object; others
        // let the touch through to what lies behind.
        bool takes = w->raycastTarget;
        if (!takes)
            for (auto& c : w->gameObject()->components())
                if (c->enabled() && c->IsAlive() && HandlerOf(c.get())) takes = true;
        if (takes && w->ContainsScreenPoint(pixel)) return w;
    }
    return nullptr;
}

bool UIService::IsTouchTaken(int fingerId) const {
    for (const TouchRecord& t : touches_)
        if (t.active && t.fingerId == fingerId) return t.taken;
    return false;
}

void UIService::ReleaseAllTouches() {
    // Handlers are not told: no up, cancel or drag end follows, and later phases of these fingers
    // find no record.
    for (TouchRecord& t : touches_) t = TouchRecord{};
}

UIService::TouchRecord* UIService::FindTouch(int fingerId) {
    for (TouchRecord& t : touches_)
        if (t.active && t.fingerId == fingerId) return &t;
    return nullptr;
}

bool UIService::HandlerHeldByAnother(const Component* handler, int fingerId) const {
    for (const TouchRecord& t : touches_)
        if (t.active && t.fingerId != fingerId && t.press.Get() == handler) return true;
    return false;
}

namespace {

// The nearest enabled pointer handler on `from`'s object or above it, below the root.
Component* FindHandler(Transform* from, bool wantDrag) {
    for (Transform* t = from; t; t = t->parent()) {
        GameObject* go = t->gameObject();
        if (go->GetComponent<UIRoot>()) return nullptr;
        for (auto& c : go->components()) {
            if (!c->enabled() || !c->IsAlive()) continue;
            UIPointerHandler* h = HandlerOf(c.get());
            // With wantDrag a button that refuses drags is passed over, and the search can reach a
            // scroll view above it.
            if (h && (!wantDrag || h->WantsDrag())) return c.get();
        }
    }
    return nullptr;
}

}  // namespace

void UIService::BeginTouch(int fingerId, Vec2 pixel) {
    if (TouchRecord* old = FindTouch(fingerId)) *old = TouchRecord{};
    UIWidget* hit = HitTest(pixel);
    if (!hit) return;
    TouchRecord* rec = nullptr;
    for (TouchRecord& t : touches_)
        if (!t.active) {
            rec = &t;
            break;
        }
    if (!rec) return;
    *rec = TouchRecord{};
    rec->active = true;
    rec->taken = true;
    rec->fingerId = fingerId;
    rec->target = WeakRef<UIWidget>(hit);
    rec->pressPosition = rec->lastPosition = pixel;
    rec->pixelsPerUnit = hit->root() ? hit->root()->pixelsPerUnit() : 1;
    Component* press = FindHandler(&hit->transform(), false);
    if (press && !HandlerOf(press)->MultiTouch() && HandlerHeldByAnother(press, fingerId))
        press = nullptr;  // the touch is still taken: nothing under it sees it
    Component* drag = FindHandler(press ? &press->transform() : &hit->transform(), true);
    rec->press = WeakRef<Component>(press);
    rec->drag = WeakRef<Component>(drag);
    // Without a drag handler the default still applies, since moving past it is also what rules
    // out a click.
    float threshold = drag ? HandlerOf(drag)->DragThreshold() : -1;
    rec->threshold = threshold >= 0 ? threshold : dragThreshold;
    if (press) {
        UIPointer p{fingerId, pixel, {0, 0}, pixel, rec->pixelsPerUnit};
        HandlerOf(press)->OnPointerDown(p);
    }
}

void UIService::MoveTouch(TouchRecord& t, Vec2 pixel) {
    if (pixel == t.lastPosition) return;
    UIPointer p{t.fingerId, pixel, pixel - t.lastPosition, t.pressPosition, t.pixelsPerUnit};
    t.lastPosition = pixel;
    if (!t.dragging && !t.moved) {
        float moved = glm::length(pixel - t.pressPosition) / t.pixelsPerUnit;
        Component* drag = t.drag.Get();
        if (moved <= t.threshold) return;
        // Stays set even if the finger returns or nothing takes the drag, so no click follows.
        t.moved = true;
        if (!drag) return;
        t.dragging = true;
        Component* press = t.press.Get();
        // A separate press handler is cancelled and forgotten, so a button inside a scroll view
        // gets no up or click. A handler that does both keeps its press.
        if (press && press != drag) {
            HandlerOf(press)->OnPointerCancel(p);
            t.press.Reset();
        }
        // The pointer holds only the last step, not the distance since the press, so the content
        // does not jump by the threshold when the drag begins.
        HandlerOf(drag)->OnDragStart(p);
    }
    // Fetched again because the handlers just called may have destroyed the component or released
    // the touch.
    if (Component* drag = t.drag.Get()) HandlerOf(drag)->OnDrag(p);
}

void UIService::EndTouch(TouchRecord& t, Vec2 pixel) {
    UIPointer p{t.fingerId, pixel, pixel - t.lastPosition, t.pressPosition, t.pixelsPerUnit};
    // The record is freed before any handler runs and the work goes on from a copy, so a handler
    // sees the touch as over.
    TouchRecord done = t;
    t = TouchRecord{};
    if (done.dragging) {
        if (Component* drag = done.drag.Get()) HandlerOf(drag)->OnDragEnd(p);
        // After a drag a press handler is left only if it is also the drag handler; it gets its up
        // but no click.
        if (Component* press = done.press.Get()) HandlerOf(press)->OnPointerUp(p);
        return;
    }
    Component* press = done.press.Get();
    if (!press) return;
    // Up comes before click and may destroy the component, hence the second Get below.
    HandlerOf(press)->OnPointerUp(p);
    UIWidget* target = done.target.Get();
    // The button may have been hidden by its own press handler; a click needs it still
    // there under the finger.
    if (!done.moved && done.press.Get() && target && target->ContainsScreenPoint(pixel))
        HandlerOf(press)->OnPointerClick(p);
}

void UIService::ProcessInput(const InputService& input, int width, int height) {
    Layout(width, height);
    // Touches arrive in the input's screen size and are scaled to the laid-out one: 540 across
    // against 1080 doubles x.
    const float sx = input.screenWidth() > 0 ? static_cast<float>(screenWidth_) /
                                                   static_cast<float>(input.screenWidth())
                                             : 1.0f;
    const float sy = input.screenHeight() > 0 ? static_cast<float>(screenHeight_) /
                                                    static_cast<float>(input.screenHeight())
                                              : 1.0f;
    // Touches that vanished without an end (the input was reset) end where they were.
    for (TouchRecord& t : touches_)
        if (t.active && !input.FindTouch(t.fingerId)) EndTouch(t, t.lastPosition);
    const int count = input.touchCount();
    for (int i = 0; i < count; ++i) {
        const Touch touch = input.GetTouch(i);
        const Vec2 pixel{touch.position.x * sx, touch.position.y * sy};
        switch (touch.phase) {
            case TouchPhase::Began:
                BeginTouch(touch.fingerId, pixel);
                break;
            case TouchPhase::Moved:
                if (TouchRecord* t = FindTouch(touch.fingerId)) MoveTouch(*t, pixel);
                break;
            case TouchPhase::Stationary:
                break;
            case TouchPhase::Ended:
                if (TouchRecord* t = FindTouch(touch.fingerId)) {
                    // The last position is applied as a move first, so a drag's final step counts
                    // and a late move past the threshold rules out a click.
                    MoveTouch(*t, pixel);
                    // Looked up again, since the move's handlers may have released the touch.
                    if (TouchRecord* still = FindTouch(touch.fingerId)) EndTouch(*still, pixel);
                }
                break;
        }
    }
}

// --- resources ----------------------------------------------------------------------

UIFont* UIService::FindFont(std::string_view name) {
    std::string key(name);
    auto it = fonts_.find(key);
    // A failed load is stored as null, so a font that cannot be loaded is logged once and not
    // tried again on each request.
    if (it != fonts_.end()) return it->second.get();
    std::string error;
    auto font = UIFont::Load(fontsDirectory_ / (key + ".ttf"), error);
    if (!font) Debug::LogError("UI: font " + key + " not loaded: " + error);
    UIFont* raw = font.get();
    fonts_.emplace(std::move(key), std::move(font));
    return raw;
}

UIFont* UIService::DefaultFont() {
    return FindFont(kDefaultFont);
}

UIAtlas* UIService::FindAtlas(std::string_view name) {
    std::string key(name);
    auto it = atlases_.find(key);
    if (it != atlases_.end()) return it->second.get();
    std::string error;
    auto atlas = UIAtlas::Load(atlasDirectory_ / (key + ".json"), error);
    if (!atlas) Debug::LogError("UI: atlas " + key + " not loaded: " + error);
    UIAtlas* raw = atlas.get();
    atlases_.emplace(std::move(key), std::move(atlas));
    return raw;
}

void UIService::AddAtlas(std::unique_ptr<UIAtlas> atlas) {
    std::string key = atlas->name();
    // Replaces and destroys an atlas already held under this name, so pointers to it from
    // FindAtlas end here. The atlas must not be null, as its name is read first.
    atlases_[key] = std::move(atlas);
}

std::shared_ptr<Texture> UIService::FindTexture(std::string_view path) {
    std::string key(path);
    auto it = textures_.find(key);
    if (it != textures_.end()) return it->second;
    auto tex = Texture::FromFile((contentRoot_ / key).string());
    // The cache holds a reference of its own, so a texture stays loaded after its last user lets
    // go.
    textures_.emplace(std::move(key), tex);
    return tex;
}

}  // namespace engine
