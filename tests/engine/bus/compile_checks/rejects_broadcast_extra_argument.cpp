// expect-error: the broadcast arguments must be exactly the message's argument types
// An argument for a message that carries none.
#include "TypedMessageSnippet.h"

using namespace snippet;

void Use([[maybe_unused]] Listener& l) {
    Messenger::Broadcast(StartGame, 1);
}
