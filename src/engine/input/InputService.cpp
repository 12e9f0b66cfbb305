#include "engine/input/InputService.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

namespace {

bool ValidKey(Key key) {
    return key != Key::None && static_cast<int>(key) < kKeyCount;
}

}  // namespace

// --- button edges --------------------------------------------------------------------

void InputService::ButtonState::Press() {
    if (pendingUp) {
        // Pressed, released and pressed again within one frame: it simply stays held.
        pendingUp = false;
        return;
    }
    if (held) return;
    held = true;
    down = true;
}

void InputService::ButtonState::Release() {
    if (!held || pendingUp) return;
    if (down) {
        pendingUp = true;  // let the press be seen for a whole frame first
        return;
    }
    held = false;
    up = true;
}

void InputService::ButtonState::Roll() {
    down = false;
    up = false;
    if (pendingUp) {
        pendingUp = false;
        held = false;
        up = true;
    }
}

// --- lifetime ------------------------------------------------------------------------

InputService::InputService() {
    resizeListeners_.reserve(8);
}

// --- frame ---------------------------------------------------------------------------

void InputService::BeginFrame() {
    int kept = 0;
    for (int i = 0; i < slotCount_; ++i) {
        if (slots_[i].touch.phase == TouchPhase::Ended) continue;
        slots_[kept++] = slots_[i];
    }
    slotCount_ = kept;
    for (int i = 0; i < slotCount_; ++i) {
        TouchSlot& s = slots_[i];
        s.framePosition = s.touch.position;
        s.touch.deltaPosition = Vec2(0, 0);
        s.touch.phase = TouchPhase::Stationary;
    }
    heldAtFrameStart_ = slotCount_ > 0;
    for (auto& k : keys_) k.Roll();
    for (auto& b : mouseButtons_) b.Roll();
    resized_ = false;

    // Replay what had to wait, in arrival order; some of it may wait again.
    std::array<TouchEvent, kMaxDeferred> waiting = deferred_;
    const int waitingCount = deferredCount_;
    deferredCount_ = 0;
    for (int i = 0; i < waitingCount; ++i) ApplyTouch(waiting[i]);
}

// --- touches -------------------------------------------------------------------------

InputService::TouchSlot* InputService::FindSlot(int id) {
    for (int i = 0; i < slotCount_; ++i)
        if (slots_[i].touch.fingerId == id) return &slots_[i];
    return nullptr;
}

const InputService::TouchSlot* InputService::FindSlot(int id) const {
    return const_cast<InputService*>(this)->FindSlot(id);
}

bool InputService::HasDeferred(int id) const {
    for (int i = 0; i < deferredCount_; ++i)
        if (deferred_[i].id == id) return true;
    return false;
}

void InputService::Defer(const TouchEvent& event) {
    if (deferredCount_ < kMaxDeferred) {
        deferred_[deferredCount_++] = event;
        return;
    }
    // A flood of events within one frame: rather than lose a release (a stuck finger),
    // apply it now and accept that two transitions share a frame.
    TouchSlot* s = FindSlot(event.id);
    if (event.kind == EventKind::End && s) {
        if (event.hasPosition) s->touch.position = event.position;
        s->touch.deltaPosition = s->touch.position - s->framePosition;
        s->touch.phase = TouchPhase::Ended;
    }
}

void InputService::ApplyTouch(const TouchEvent& e) {
    // Events of one touch keep their order: while one waits, the later ones wait too.
    if (HasDeferred(e.id)) {
        Defer(e);
        return;
    }
    TouchSlot* s = FindSlot(e.id);
    switch (e.kind) {
        case EventKind::Begin: {
            if (s) {
                // The old touch with this id must be seen ending before a new one begins.
                if (s->touch.phase == TouchPhase::Ended) Defer(e);
                return;  // already down: a repeated press changes nothing
            }
            if (!multiTouchEnabled_ && slotCount_ > 0) {
                bool anyDown = false;
                for (int i = 0; i < slotCount_; ++i)
                    if (slots_[i].touch.phase != TouchPhase::Ended) anyDown = true;
                if (!anyDown) Defer(e);  // the single touch is just ending: next frame
                return;                  // a second finger: ignored
            }
            if (slotCount_ >= kMaxTouches) return;  // more fingers than a phone reports
            TouchSlot& n = slots_[slotCount_++];
            n.touch.fingerId = e.id;
            n.touch.position = e.position;
            n.touch.deltaPosition = Vec2(0, 0);
            n.touch.phase = TouchPhase::Began;
            n.framePosition = e.position;
            return;
        }
        case EventKind::Move: {
            if (!s || s->touch.phase == TouchPhase::Ended) return;
            s->touch.position = e.position;
            s->touch.deltaPosition = s->touch.position - s->framePosition;
            if (s->touch.phase != TouchPhase::Began)
                s->touch.phase = s->touch.deltaPosition == Vec2(0, 0) ? TouchPhase::Stationary
                                                                      : TouchPhase::Moved;
            return;
        }
        case EventKind::End: {
            if (!s || s->touch.phase == TouchPhase::Ended) return;
            if (s->touch.phase == TouchPhase::Began) {
                Defer(e);  // a tap inside one frame: Began now, Ended next frame
                return;
            }
            if (e.hasPosition) s->touch.position = e.position;
            s->touch.deltaPosition = s->touch.position - s->framePosition;
            s->touch.phase = TouchPhase::Ended;
            return;
        }
    }
}

void InputService::InjectTouchBegin(int id, Vec2 position) {
    ApplyTouch({id, position, EventKind::Begin, true});
}

void InputService::InjectTouchMove(int id, Vec2 position) {
    ApplyTouch({id, position, EventKind::Move, true});
}

void InputService::InjectTouchEnd(int id) {
    ApplyTouch({id, Vec2(0, 0), EventKind::End, false});
}

void InputService::InjectTouchEnd(int id, Vec2 position) {
    ApplyTouch({id, position, EventKind::End, true});
}

const InputService::TouchSlot* InputService::ReportedSlot(int index) const {
    if (index < 0 || index >= touchCount()) return nullptr;
    return &slots_[index];
}

int InputService::touchCount() const {
    // With multi-touch off a second touch is never admitted, but one switched off
    // while several fingers are down still reports only the first.
    return multiTouchEnabled_ ? slotCount_ : std::min(slotCount_, 1);
}

Touch InputService::GetTouch(int index) const {
    if (const TouchSlot* s = ReportedSlot(index)) return s->touch;
    Debug::LogError("Input.GetTouch: index out of range: " + std::to_string(index));
    return Touch{};
}

const Touch* InputService::FindTouch(int fingerId) const {
    for (int i = 0; i < touchCount(); ++i)
        if (slots_[i].touch.fingerId == fingerId) return &slots_[i].touch;
    return nullptr;
}

// --- mouse and keys ------------------------------------------------------------------

bool InputService::GetMouseButton(int button) const {
    if (button == 0) {
        for (int i = 0; i < touchCount(); ++i)
            if (slots_[i].touch.phase != TouchPhase::Ended) return true;
        return false;
    }
    if (button < 0 || button >= kMouseButtons) return false;
    return mouseButtons_[button].held;
}

bool InputService::GetMouseButtonDown(int button) const {
    if (button == 0) return GetMouseButton(0) && !heldAtFrameStart_;
    if (button < 0 || button >= kMouseButtons) return false;
    return mouseButtons_[button].down;
}

bool InputService::GetMouseButtonUp(int button) const {
    if (button == 0) return !GetMouseButton(0) && heldAtFrameStart_;
    if (button < 0 || button >= kMouseButtons) return false;
    return mouseButtons_[button].up;
}

Vec2 InputService::mousePosition() const {
    if (touchCount() > 0) return slots_[0].touch.position;
    return mousePosition_;
}

bool InputService::GetKey(Key key) const {
    return ValidKey(key) && keys_[static_cast<int>(key)].held;
}

bool InputService::GetKeyDown(Key key) const {
    return ValidKey(key) && keys_[static_cast<int>(key)].down;
}

bool InputService::GetKeyUp(Key key) const {
    return ValidKey(key) && keys_[static_cast<int>(key)].up;
}

void InputService::InjectKey(Key key, bool down) {
    if (!ValidKey(key)) return;
    if (down)
        keys_[static_cast<int>(key)].Press();
    else
        keys_[static_cast<int>(key)].Release();
}

void InputService::SetMouseButton(int button, bool down) {
    if (button < 1 || button >= kMouseButtons) return;
    if (down)
        mouseButtons_[button].Press();
    else
        mouseButtons_[button].Release();
}

// --- screen --------------------------------------------------------------------------

void InputService::SetScreenSize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    if (width == screenWidth_ && height == screenHeight_) return;
    screenWidth_ = width;
    screenHeight_ = height;
    resized_ = true;
    // A listener may add or remove listeners; a resize is rare, so a copy is fine.
    auto listeners = resizeListeners_;
    for (auto& [id, listener] : listeners)
        if (listener) listener(width, height);
}

int InputService::AddResizeListener(ResizeListener listener) {
    int id = nextListenerId_++;
    resizeListeners_.emplace_back(id, std::move(listener));
    return id;
}

void InputService::RemoveResizeListener(int id) {
    std::erase_if(resizeListeners_, [id](const auto& entry) { return entry.first == id; });
}

Vec2 InputService::FromWindow(float x, float y) const {
    // Window rows count down from the top; ours count up from the bottom.
    return Vec2(x, static_cast<float>(screenHeight_ - 1) - y);
}

Vec2 InputService::FromNormalized(float x, float y) const {
    return FromWindow(x * static_cast<float>(screenWidth_ - 1),
                      y * static_cast<float>(screenHeight_ - 1));
}

Vec2 InputService::ScreenCentre() const {
    return Vec2(static_cast<float>(screenWidth_) * 0.5f, static_cast<float>(screenHeight_) * 0.5f);
}

// --- pointers ---------------------------------------------------------------------

int InputService::FindLink(Pointer kind, int64_t a, int64_t b) const {
    for (int i = 0; i < linkCount_; ++i)
        if (links_[i].kind == kind && links_[i].a == a && links_[i].b == b) return i;
    return -1;
}

bool InputService::IdBusy(int id) const {
    for (int i = 0; i < linkCount_; ++i)
        if (links_[i].id == id) return true;
    // An injected touch that is down (and not about to end) owns its id as well.
    const TouchSlot* s = FindSlot(id);
    if (s && s->touch.phase != TouchPhase::Ended) {
        for (int i = 0; i < deferredCount_; ++i)
            if (deferred_[i].id == id && deferred_[i].kind == EventKind::End) return false;
        return true;
    }
    return false;
}

int InputService::AllocateId(bool preferZero) const {
    if (preferZero && !IdBusy(0)) return 0;
    // Like a phone: the lowest id nobody uses, preferring one that has fully cleared.
    for (int id = 0; id < kMaxLinks + kMaxTouches; ++id)
        if (!IdBusy(id) && !FindSlot(id) && !HasDeferred(id)) return id;
    for (int id = 0;; ++id)
        if (!IdBusy(id)) return id;
}

void InputService::PointerDown(Pointer kind, int64_t a, int64_t b, Vec2 position) {
    if (FindLink(kind, a, b) >= 0) return;  // already down
    if (linkCount_ >= kMaxLinks) return;
    int id = AllocateId(kind != Pointer::Finger);
    links_[linkCount_++] = {kind, a, b, id};
    ApplyTouch({id, position, EventKind::Begin, true});
}

void InputService::PointerMove(Pointer kind, int64_t a, int64_t b, Vec2 position) {
    int link = FindLink(kind, a, b);
    if (link < 0) return;
    ApplyTouch({links_[link].id, position, EventKind::Move, true});
}

void InputService::PointerUp(Pointer kind, int64_t a, int64_t b, Vec2 position) {
    int link = FindLink(kind, a, b);
    if (link < 0) return;
    int id = links_[link].id;
    links_[link] = links_[--linkCount_];
    ApplyTouch({id, position, EventKind::End, true});
}

}  // namespace engine
