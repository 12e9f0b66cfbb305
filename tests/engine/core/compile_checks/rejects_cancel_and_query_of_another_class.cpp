// expect-error: Player::CancelInvoke(Player*, void (snippet::Camera::*)())
// Cancelling (or asking about) a method of another class.
#include "InvokeSnippet.h"

using namespace snippet;

struct Player : Rider {
    void Use() { CancelInvoke(this, &Camera::Shake); }
};
