// expect-error: the listener method must take exactly the message's argument types
// A method that would take the flips through a conversion.
#include "TypedMessageSnippet.h"

using namespace snippet;

void Use([[maybe_unused]] Listener& l) {
    Messenger::AddListener(PlayerLanded, &l, &Listener::LandedFloatFlips);
}
