#include "engine/input/Input.h"

#include "engine/core/Service.h"

namespace engine {

InputService& CurrentInput() {
    static InputService standIn;
    InputService* s = Service<InputService>::Get();
    return s ? *s : standIn;
}

}  // namespace engine

namespace Input {
int touchCount() {
    return engine::CurrentInput().touchCount();
}
engine::Touch GetTouch(int index) {
    return engine::CurrentInput().GetTouch(index);
}
const engine::Touch* FindTouch(int fingerId) {
    return engine::CurrentInput().FindTouch(fingerId);
}
bool GetMouseButton(int button) {
    return engine::CurrentInput().GetMouseButton(button);
}
bool GetMouseButtonDown(int button) {
    return engine::CurrentInput().GetMouseButtonDown(button);
}
bool GetMouseButtonUp(int button) {
    return engine::CurrentInput().GetMouseButtonUp(button);
}
engine::Vec2 mousePosition() {
    return engine::CurrentInput().mousePosition();
}
bool GetKey(engine::Key key) {
    return engine::CurrentInput().GetKey(key);
}
bool GetKeyDown(engine::Key key) {
    return engine::CurrentInput().GetKeyDown(key);
}
bool GetKeyUp(engine::Key key) {
    return engine::CurrentInput().GetKeyUp(key);
}
bool multiTouchEnabled() {
    return engine::CurrentInput().multiTouchEnabled();
}
void SetMultiTouchEnabled(bool enabled) {
    engine::CurrentInput().SetMultiTouchEnabled(enabled);
}
int screenWidth() {
    return engine::CurrentInput().screenWidth();
}
int screenHeight() {
    return engine::CurrentInput().screenHeight();
}
bool screenResized() {
    return engine::CurrentInput().screenResized();
}
}  // namespace Input
