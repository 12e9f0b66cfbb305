#pragma once
#include "engine/host/DesktopHost.h"
#include "engine/render/RenderTypes.h"

namespace engine {

class SpriteBatch;

// Draws the desktop host's stand-in ads over the game and answers the player's clicks
// on them: a banner strip at the bottom, an interstitial card that closes itself, and
// a rewarded-video card with a countdown, a skip button and, once the countdown is
// over, a close button that pays the reward.
class AdOverlay {
public:
    // Where everything sits on a frame of width x height pixels (origin bottom-left).
    struct Layout {
        Rect banner;
        Rect card;
        Rect skipButton;
        Rect closeButton;
    };
    static Layout ComputeLayout(int width, int height);

    void Draw(const DesktopHost& host, SpriteBatch& batch, int width, int height) const;
    // Device events reach the cards through AdOverlayTakesEvent (app/SdlEvents.h).
    // A press at (x, y) in window pixels, origin top-left; true when the card took it.
    static bool Press(DesktopHost& host, float x, float y, int width, int height);
};

}  // namespace engine
