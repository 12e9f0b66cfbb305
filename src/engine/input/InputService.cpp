#include "engine/input/InputService.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

namespace {

Key KeyFromSdl(SDL_Keycode code) {
    if (code >= SDLK_a && code <= SDLK_z)
        return static_cast<Key>(static_cast<int>(Key::A) + (code - SDLK_a));
    if (code >= SDLK_0 && code <= SDLK_9)
        return static_cast<Key>(static_cast<int>(Key::Alpha0) + (code - SDLK_0));
    if (code >= SDLK_F1 && code <= SDLK_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDLK_F1));
    switch (code) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return Key::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Return;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_DELETE:
            return Key::Delete;
        case SDLK_HOME:
            return Key::Home;
        case SDLK_END:
            return Key::End;
        case SDLK_PAGEUP:
            return Key::PageUp;
        case SDLK_PAGEDOWN:
            return Key::PageDown;
        case SDLK_UP:
            return Key::UpArrow;
        case SDLK_DOWN:
            return Key::DownArrow;
        case SDLK_LEFT:
            return Key::LeftArrow;
        case SDLK_RIGHT:
            return Key::RightArrow;
        case SDLK_LSHIFT:
            return Key::LeftShift;
        case SDLK_RSHIFT:
            return Key::RightShift;
        case SDLK_LCTRL:
            return Key::LeftControl;
        case SDLK_RCTRL:
            return Key::RightControl;
        case SDLK_LALT:
            return Key::LeftAlt;
        case SDLK_RALT:
            return Key::RightAlt;
        case SDLK_BACKQUOTE:
            return Key::BackQuote;
        case SDLK_MINUS:
            return Key::Minus;
        case SDLK_EQUALS:
            return Key::Equals;
        default:
            return Key::None;
    }
}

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

InputService::~InputService() {
    for (auto*& c : controllers_) {
        if (c) SDL_GameControllerClose(c);
        c = nullptr;
    }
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

void InputService::HandleKey(int sdlKeycode, bool down) {
    InjectKey(KeyFromSdl(sdlKeycode), down);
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

// --- SDL sources ---------------------------------------------------------------------

int InputService::FindLink(SourceKind kind, int64_t a, int64_t b) const {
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

void InputService::SourceDown(SourceKind kind, int64_t a, int64_t b, Vec2 position) {
    if (FindLink(kind, a, b) >= 0) return;  // already down
    if (linkCount_ >= kMaxLinks) return;
    int id = AllocateId(kind != SourceKind::Finger);
    links_[linkCount_++] = {kind, a, b, id};
    ApplyTouch({id, position, EventKind::Begin, true});
}

void InputService::SourceMove(SourceKind kind, int64_t a, int64_t b, Vec2 position) {
    int link = FindLink(kind, a, b);
    if (link < 0) return;
    ApplyTouch({links_[link].id, position, EventKind::Move, true});
}

void InputService::SourceUp(SourceKind kind, int64_t a, int64_t b, Vec2 position) {
    int link = FindLink(kind, a, b);
    if (link < 0) return;
    int id = links_[link].id;
    links_[link] = links_[--linkCount_];
    ApplyTouch({id, position, EventKind::End, true});
}

void InputService::ControllerAdded(int deviceIndex) {
    // Opening needs the game-controller subsystem; events built by tests have none.
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
    for (auto*& c : controllers_) {
        if (c) continue;
        c = SDL_GameControllerOpen(deviceIndex);
        if (!c) Debug::LogWarning(std::string("Gamepad could not be opened: ") + SDL_GetError());
        return;
    }
}

void InputService::ControllerRemoved(int instanceId) {
    // A pad unplugged with A held must not leave a finger on the screen.
    SourceUp(SourceKind::Gamepad, instanceId, 0, ScreenCentre());
    for (auto*& c : controllers_) {
        if (c && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == instanceId) {
            SDL_GameControllerClose(c);
            c = nullptr;
        }
    }
}

void InputService::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Touch screens also send mouse events; the finger events already count.
            if (event.button.which == SDL_TOUCH_MOUSEID) return;
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            const Vec2 p =
                FromWindow(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
            mousePosition_ = p;
            if (event.button.button == SDL_BUTTON_LEFT) {
                if (down)
                    SourceDown(SourceKind::Mouse, 0, 0, p);
                else
                    SourceUp(SourceKind::Mouse, 0, 0, p);
            } else {
                int index = event.button.button == SDL_BUTTON_RIGHT    ? 1
                            : event.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                       : -1;
                if (index < 0) return;
                if (down)
                    mouseButtons_[index].Press();
                else
                    mouseButtons_[index].Release();
            }
            return;
        }
        case SDL_MOUSEMOTION: {
            if (event.motion.which == SDL_TOUCH_MOUSEID) return;
            mousePosition_ =
                FromWindow(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
            SourceMove(SourceKind::Mouse, 0, 0, mousePosition_);
            return;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL can also turn mouse clicks into fingers; the mouse already counts.
            if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
            const Vec2 p = FromNormalized(event.tfinger.x, event.tfinger.y);
            const int64_t device = event.tfinger.touchId;
            const int64_t finger = event.tfinger.fingerId;
            if (event.type == SDL_FINGERDOWN)
                SourceDown(SourceKind::Finger, device, finger, p);
            else if (event.type == SDL_FINGERMOTION)
                SourceMove(SourceKind::Finger, device, finger, p);
            else
                SourceUp(SourceKind::Finger, device, finger, p);
            return;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (event.key.repeat) return;  // held keys report one press
            HandleKey(event.key.keysym.sym, event.type == SDL_KEYDOWN);
            return;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
            switch (event.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_A:
                    if (down)
                        SourceDown(SourceKind::Gamepad, event.cbutton.which, 0, ScreenCentre());
                    else
                        SourceUp(SourceKind::Gamepad, event.cbutton.which, 0, ScreenCentre());
                    return;
                case SDL_CONTROLLER_BUTTON_B:
                case SDL_CONTROLLER_BUTTON_BACK:
                    InjectKey(Key::Escape, down);
                    return;
                default:
                    return;
            }
        }
        case SDL_CONTROLLERDEVICEADDED:
            ControllerAdded(event.cdevice.which);
            return;
        case SDL_CONTROLLERDEVICEREMOVED:
            ControllerRemoved(event.cdevice.which);
            return;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                SetScreenSize(event.window.data1, event.window.data2);
            return;
        default:
            return;
    }
}

}  // namespace engine
