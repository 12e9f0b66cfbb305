// expect-error: the listener method must take exactly the message's argument types
// A method without parameters for a message with arguments.
#include "TypedMessageSnippet.h"

using namespace snippet;

void Use([[maybe_unused]] Listener& l) {
    Messenger::AddListener(PlayerLanded, &l, &Listener::Hear);
}
