// expect-error: the broadcast arguments must be exactly the message's argument types
// The bus itself, not only the facade, checks the types.
#include "TypedMessageSnippet.h"

using namespace snippet;

void Use([[maybe_unused]] Listener& l) {
    engine::MessageBus bus;
    bus.Broadcast(PlayerLanded, 1.0f, 2);
}
