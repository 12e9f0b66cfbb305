// expect-error: Rider::Invoke(snippet::Rider*&, void (snippet::Camera::*)(), int)
// A rider asking for a camera's method on itself.
#include "InvokeSnippet.h"

using namespace snippet;

struct Player : Rider {};
void Use(Rider* rider) {
    rider->Invoke(rider, &Camera::Shake, 0);
}
