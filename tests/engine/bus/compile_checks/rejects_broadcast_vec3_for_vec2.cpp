// expect-error: the broadcast arguments must be exactly the message's argument types
// A 3D vector where the message carries a 2D one.
#include "TypedMessageSnippet.h"

using namespace snippet;

void Use([[maybe_unused]] Listener& l) {
    Messenger::Broadcast(OnPointerMove, engine::Vec3(1, 2, 3));
}
