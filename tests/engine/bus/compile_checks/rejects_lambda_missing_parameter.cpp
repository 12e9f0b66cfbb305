// expect-error: the listener must take exactly the message's argument types
// A lambda taking fewer arguments than the message carries.
#include "TypedMessageSnippet.h"

using namespace snippet;

void Use([[maybe_unused]] Listener& l) {
    Messenger::AddListener(PlayerLanded, &l, [](bool) {});
}
