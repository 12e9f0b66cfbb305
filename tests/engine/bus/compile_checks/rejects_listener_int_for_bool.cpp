// expect-error: the listener method must take exactly the message's argument types
// A method taking an int where the message carries a bool.
#include "TypedMessageSnippet.h"

using namespace snippet;

void Use([[maybe_unused]] Listener& l) {
    Messenger::AddListener(PlayerLanded, &l, &Listener::LandedIntInt);
}
