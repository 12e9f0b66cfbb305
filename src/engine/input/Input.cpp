/*
 * Forwards each free function to the installed InputService, looked up anew on every call, so a
 * service installed or replaced later is picked up by the next read. Reads fall back to an idle
 * service; the one setter does not.
 */
#include "engine/input/Input.h"

#include "engine/core/Service.h"

namespace engine {

InputService* CurrentInput() {
    return Service<InputService>::Get();
}

namespace {
// What is read when no service is installed: a fresh service, never fed, so nothing is
// pressed. Constant; the facade only reads it.
const InputService& Read() {
    // Built on first use and const, so no caller can change the state that all fallback reads
    // share.
    static const InputService kNothingPressed;
    const InputService* s = CurrentInput();
    return s ? *s : kNothingPressed;
}
}  // namespace

}  // namespace engine

namespace Input {
int touchCount() {
    return engine::Read().touchCount();
}
engine::Touch GetTouch(int index) {
    return engine::Read().GetTouch(index);
}
// The pointer leads into the service's own slots, which BeginFrame compacts and reuses; copy the
// touch to keep it beyond the frame.
const engine::Touch* FindTouch(int fingerId) {
    return engine::Read().FindTouch(fingerId);
}
bool GetMouseButton(int button) {
    return engine::Read().GetMouseButton(button);
}
bool GetMouseButtonDown(int button) {
    return engine::Read().GetMouseButtonDown(button);
}
bool GetMouseButtonUp(int button) {
    return engine::Read().GetMouseButtonUp(button);
}
engine::Vec2 mousePosition() {
    return engine::Read().mousePosition();
}
bool GetKey(engine::Key key) {
    return engine::Read().GetKey(key);
}
bool GetKeyDown(engine::Key key) {
    return engine::Read().GetKeyDown(key);
}
bool GetKeyUp(engine::Key key) {
    return engine::Read().GetKeyUp(key);
}
bool multiTouchEnabled() {
    return engine::Read().multiTouchEnabled();
}
void SetMultiTouchEnabled(bool enabled) {
    // Goes past Read(), whose result is const.
    if (engine::InputService* s = engine::CurrentInput()) s->SetMultiTouchEnabled(enabled);
}
int screenWidth() {
    return engine::Read().screenWidth();
}
int screenHeight() {
    return engine::Read().screenHeight();
}
bool screenResized() {
    return engine::Read().screenResized();
}
}  // namespace Input
