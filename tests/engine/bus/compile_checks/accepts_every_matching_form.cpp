// expect: compiles
// The control: every correct use compiles with the project's flags, so a broken
// harness fails here instead of passing the rejection cases.
#include "TypedMessageSnippet.h"

using namespace snippet;

void Uses(Listener& l, const int& constFlips, int flips) {
    Messenger::AddListener(StartGame, &l, &Listener::Hear);
    Messenger::AddListener(PlayerLanded, &l, &Listener::Landed);
    Messenger::AddListener(PlayerLanded, &l, &Listener::LandedByConstRef);
    Messenger::AddListener(UpdateFlipBoostView, &l, &Listener::Flip);
    Messenger::AddListener(OnPointerMove, &l, &Listener::Move);
    Messenger::AddListener(ChangeFinishPos, &l, &Listener::Finish);
    Messenger::AddListener(SelectSkinItem, &l, &Listener::Skin);
    Messenger::AddListener(PlayerLanded, &l, [](bool, const int&) {});
    Messenger::AddListener(SelectSkinItem, &l, [](auto, auto) {});
    Messenger::AddListener(StartGame, &l, [] {});
    Messenger::RemoveListener(PlayerLanded, &l, &Listener::Landed);

    Messenger::Broadcast(StartGame);
    Messenger::Broadcast(PlayerLanded, true, 2);
    Messenger::Broadcast(PlayerLanded, false, constFlips);
    Messenger::Broadcast(PlayerLanded, true, flips);
    Messenger::Broadcast(UpdateFlipBoostView, 1, 0.5f);
    Messenger::Broadcast(OnPointerMove, engine::Vec2(1, 2));
    Messenger::Broadcast(ChangeFinishPos, engine::Vec3(0, 0, 500));
    Messenger::Broadcast(SelectSkinItem, SkinKind::Suit, 3004);

    // The plain-name forms stay for names made at run time.
    Messenger::Broadcast<bool, int>(PlayerLanded.name, true, 2);
    Messenger::AddListener<bool, int>(PlayerLanded.name, &l, &Listener::Landed);
}

int main() {}
