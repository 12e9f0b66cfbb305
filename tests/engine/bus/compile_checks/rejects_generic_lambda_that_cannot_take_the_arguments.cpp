// expect-error: the listener must take exactly the message's argument types
// A generic lambda that cannot be called with the message's arguments.
#include "TypedMessageSnippet.h"

using namespace snippet;

void Use([[maybe_unused]] Listener& l) {
    Messenger::AddListener(PlayerLanded, &l, [](auto) {});
}
