#pragma once
// The facade game code reads input through. It asks the InputService the app
// installed (engine::Service<engine::InputService>); without one nothing is pressed,
// the screen has its portrait default size and changes go nowhere.
//
// Positions are screen pixels, origin at the bottom-left corner, y up.
// Key::Escape is the device back key.
#include "engine/core/Math.h"
#include "engine/input/InputService.h"
#include "engine/input/Key.h"
#include "engine/input/Touch.h"

namespace engine {
// The service in force, or nullptr.
InputService* CurrentInput();
}  // namespace engine

namespace Input {
int touchCount();
engine::Touch GetTouch(int index);
const engine::Touch* FindTouch(int fingerId);
bool GetMouseButton(int button);
bool GetMouseButtonDown(int button);
bool GetMouseButtonUp(int button);
engine::Vec2 mousePosition();
bool GetKey(engine::Key key);
bool GetKeyDown(engine::Key key);
bool GetKeyUp(engine::Key key);
bool multiTouchEnabled();
void SetMultiTouchEnabled(bool enabled);
int screenWidth();
int screenHeight();
bool screenResized();
}  // namespace Input
