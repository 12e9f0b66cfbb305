// expect-error: the listener method must take exactly the message's argument types
// A 2D vector where the message carries a 3D one.
#include "TypedMessageSnippet.h"

using namespace snippet;

void Use([[maybe_unused]] Listener& l) {
    Messenger::AddListener(ChangeFinishPos, &l, &Listener::FinishAsVec2);
}
