// expect-error: the broadcast arguments must be exactly the message's argument types
// A float where the message carries a bool.
#include "TypedMessageSnippet.h"

using namespace snippet;

void Use([[maybe_unused]] Listener& l) {
    Messenger::Broadcast(PlayerLanded, 1.0f, 2);
}
