// expect-error: the listener method must take exactly the message's argument types
// A method that could write into the sender's value.
#include "TypedMessageSnippet.h"

using namespace snippet;

void Use([[maybe_unused]] Listener& l) {
    Messenger::AddListener(PlayerLanded, &l, &Listener::LandedMutableRef);
}
