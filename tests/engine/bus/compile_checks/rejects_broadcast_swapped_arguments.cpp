// expect-error: the broadcast arguments must be exactly the message's argument types
// The right types in the wrong order.
#include "TypedMessageSnippet.h"

using namespace snippet;

void Use([[maybe_unused]] Listener& l) {
    Messenger::Broadcast(PlayerLanded, 2, true);
}
