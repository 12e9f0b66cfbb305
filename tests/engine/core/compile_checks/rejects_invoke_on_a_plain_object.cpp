// expect-error: Rider::Invoke(snippet::NotAComponent*&, void (snippet::NotAComponent::*)(), int)
// Only components have delayed calls.
#include "InvokeSnippet.h"

using namespace snippet;

void Use(Rider* rider, NotAComponent* plain) {
    rider->Invoke(plain, &NotAComponent::Tick, 0);
}
