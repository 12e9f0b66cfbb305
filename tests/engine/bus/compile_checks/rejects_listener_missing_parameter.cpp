// expect-error: the listener method must take exactly the message's argument types
// A method that takes fewer arguments than the message carries.
#include "TypedMessageSnippet.h"

using namespace snippet;

void Use([[maybe_unused]] Listener& l) {
    Messenger::AddListener(PlayerLanded, &l, &Listener::LandedPerfectOnly);
}
