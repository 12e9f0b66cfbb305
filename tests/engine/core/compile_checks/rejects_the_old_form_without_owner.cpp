// expect-error: Player::Invoke(void (snippet::Camera::*)(), float)
// The form that did not name its owner is gone, so it cannot cast at call time.
#include "InvokeSnippet.h"

using namespace snippet;

struct Player : Rider {
    void Use() { Invoke(&Camera::Shake, 0.1f); }
};
