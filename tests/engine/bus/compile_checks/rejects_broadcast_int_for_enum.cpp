// expect-error: the broadcast arguments must be exactly the message's argument types
// A bare number where the message carries an outfit kind.
#include "TypedMessageSnippet.h"

using namespace snippet;

void Use([[maybe_unused]] Listener& l) {
    Messenger::Broadcast(SelectSkinItem, 1, 3004);
}
