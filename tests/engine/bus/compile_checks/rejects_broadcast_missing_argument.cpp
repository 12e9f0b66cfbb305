// expect-error: the broadcast arguments must be exactly the message's argument types
// One argument short.
#include "TypedMessageSnippet.h"

using namespace snippet;

void Use([[maybe_unused]] Listener& l) {
    Messenger::Broadcast(PlayerLanded, true);
}
