// expect-error: the listener method must take exactly the message's argument types
// An int where the message carries an outfit kind.
#include "TypedMessageSnippet.h"

using namespace snippet;

void Use([[maybe_unused]] Listener& l) {
    Messenger::AddListener(SelectSkinItem, &l, &Listener::SkinAsInt);
}
