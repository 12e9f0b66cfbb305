// expect-error: the listener method must take exactly the message's argument types
// A method taking a double where the message carries a float.
#include "TypedMessageSnippet.h"

using namespace snippet;

void Use([[maybe_unused]] Listener& l) {
    Messenger::AddListener(UpdateFlipBoostView, &l, &Listener::FlipDouble);
}
