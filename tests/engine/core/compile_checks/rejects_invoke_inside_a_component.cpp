// expect-error: Player::Invoke(Player*, void (snippet::Camera::*)(), float)
// Inside a component: another class's method, the slip the old form let through.
#include "InvokeSnippet.h"

using namespace snippet;

struct Player : Rider {
    void Use() { Invoke(this, &Camera::Shake, 0.1f); }
};
