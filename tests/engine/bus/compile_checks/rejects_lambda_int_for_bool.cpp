// expect-error: the listener must take exactly the message's argument types
// A lambda taking an int where the message carries a bool.
#include "TypedMessageSnippet.h"

using namespace snippet;

void Use([[maybe_unused]] Listener& l) {
    Messenger::AddListener(PlayerLanded, &l, [](int, int) {});
}
