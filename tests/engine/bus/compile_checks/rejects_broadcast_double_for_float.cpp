// expect-error: the broadcast arguments must be exactly the message's argument types
// A double literal where the message carries a float.
#include "TypedMessageSnippet.h"

using namespace snippet;

void Use([[maybe_unused]] Listener& l) {
    Messenger::Broadcast(UpdateFlipBoostView, 1, 0.5);
}
