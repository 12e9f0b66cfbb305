// expect-error: the listener method must take exactly the message's argument types
// Removing with a method of other types.
#include "TypedMessageSnippet.h"

using namespace snippet;

void Use([[maybe_unused]] Listener& l) {
    Messenger::RemoveListener(PlayerLanded, &l, &Listener::LandedIntInt);
}
