/*
 * Sizes, paints and hit-tests the ad banner and ad cards from the overlay state that DesktopHost
 * holds. Draw and Press both take their rectangles from ComputeLayout, so a button answers where
 * it is painted, and both read the same canClose flag to decide which button exists. The class
 * keeps no state of its own: Press only passes the click on to the host, and the next Draw shows
 * whatever the host made of it.
 */
#include "engine/app/AdOverlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/render/SpriteBatch.h"

namespace engine {

namespace {

// The edges count as inside. Both the point and the rectangle must count y from the bottom.
bool Inside(const Rect& r, float x, float y) {
    return x >= r.x && x <= r.x + r.width && y >= r.y && y <= r.y + r.height;
}

// A rounded-looking button: a darker bottom edge, the face, a light top edge.
void Button(SpriteBatch& batch, const Rect& r, Color face, const char* text, float scale) {
    // The edge is 8% of the button's height but at least 2 pixels, so a 50-pixel button gets 4.
    const float edge = std::max(2.0f, r.height * 0.08f);
    batch.DrawQuad(r, {}, nullptr, {face.r * 0.6f, face.g * 0.6f, face.b * 0.6f, 1});
    // y grows upward, so starting the face one edge higher leaves the dark quad showing as a strip
    // below it.
    batch.DrawQuad({r.x, r.y + edge, r.width, r.height - edge}, {}, nullptr, face);
    batch.DrawQuad({r.x + edge, r.y + r.height - 2 * edge, r.width - 2 * edge, edge}, {}, nullptr,
                   {std::min(1.0f, face.r + 0.25f), std::min(1.0f, face.g + 0.25f),
                    std::min(1.0f, face.b + 0.25f), 1});
    const float w = SpriteBatch::TextWidth(text, scale);
    batch.DrawText({r.x + (r.width - w) / 2, r.y + r.height / 2 + 3.5f * scale}, text, {1, 1, 1, 1},
                   scale);
}

}  // namespace

// A 1080 x 1920 frame gives a banner of 110 (115.2 clamped), a card 928.8 wide and 1190.4 high
// (62% of the height, below 1.5 times the width), and buttons 119 high. Each button takes 38% of
// the card's width and each margin 6%, so 12% stays free between the two.
AdOverlay::Layout AdOverlay::ComputeLayout(int width, int height) {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    Layout l;
    const float bannerHeight = std::round(std::clamp(h * 0.06f, 40.0f, 110.0f));
    l.banner = {0, 0, w, bannerHeight};
    const float cardWidth = std::min(w * 0.86f, h * 0.6f);
    const float cardHeight = std::min(h * 0.62f, cardWidth * 1.5f);
    l.card = {(w - cardWidth) / 2, (h - cardHeight) / 2, cardWidth, cardHeight};
    const float buttonHeight = std::max(36.0f, cardHeight * 0.1f);
    const float buttonWidth = cardWidth * 0.38f;
    const float margin = cardWidth * 0.06f;
    l.skipButton = {l.card.x + margin, l.card.y + margin, buttonWidth, buttonHeight};
    l.closeButton = {l.card.x + cardWidth - margin - buttonWidth, l.card.y + margin, buttonWidth,
                     buttonHeight};
    return l;
}

void AdOverlay::Draw(const DesktopHost& host, SpriteBatch& batch, int width, int height) const {
    const Layout l = ComputeLayout(width, height);
    // Text scale is a whole number, at least 2; a height of 1920 gives 6.
    const float scale = std::max(2.0f, std::round(static_cast<float>(height) / 320.0f));
    const auto& overlay = host.overlay();
    // The banner gives way while a card is up.
    if (host.bannerVisible() && overlay.kind == DesktopHost::Overlay::Kind::None) {
        batch.DrawQuad(l.banner, {}, nullptr, {0.12f, 0.14f, 0.22f, 0.92f});
        const char* text = "AD  -  Powder Dash banner";
        batch.DrawText({(l.banner.width - SpriteBatch::TextWidth(text, scale)) / 2,
                        l.banner.height / 2 + 3.5f * scale},
                       text, {0.85f, 0.9f, 1, 1}, scale);
    }
    if (overlay.kind == DesktopHost::Overlay::Kind::None) return;
    // Dim the game behind the card.
    batch.DrawQuad({0, 0, static_cast<float>(width), static_cast<float>(height)}, {}, nullptr,
                   {0, 0, 0, 0.6f});
    batch.DrawQuad(l.card, {}, nullptr, {0.16f, 0.45f, 0.85f, 1});
    batch.DrawQuad(
        {l.card.x, l.card.y + l.card.height * 0.55f, l.card.width, l.card.height * 0.45f}, {},
        nullptr, {0.35f, 0.7f, 1.0f, 1});
    const bool video = overlay.kind == DesktopHost::Overlay::Kind::RewardedVideo;
    const char* title = video ? "REWARD VIDEO" : "ADVERTISEMENT";
    const float titleScale = scale * 1.5f;
    batch.DrawText({l.card.x + (l.card.width - SpriteBatch::TextWidth(title, titleScale)) / 2,
                    l.card.y + l.card.height * 0.8f},
                   title, {1, 1, 1, 1}, titleScale);
    char line[64];
    // Rounding up keeps the count from showing 0 early: 4.2 seconds left reads 5, and 0 appears
    // only once nothing remains.
    if (video && overlay.canClose)
        std::snprintf(line, sizeof line, "Reward earned!");
    else
        std::snprintf(line, sizeof line, "%d", static_cast<int>(std::ceil(overlay.remaining)));
    // The sentence needs a smaller scale than the one or two digits of the countdown.
    const float countScale = scale * (video && overlay.canClose ? 1.5f : 4.0f);
    batch.DrawText({l.card.x + (l.card.width - SpriteBatch::TextWidth(line, countScale)) / 2,
                    l.card.y + l.card.height * 0.45f},
                   line, {1, 0.92f, 0.3f, 1}, countScale);
    // An interstitial has no buttons; Press likewise ignores where it was clicked.
    if (!video) return;
    if (!overlay.canClose) Button(batch, l.skipButton, {0.55f, 0.58f, 0.65f, 1}, "SKIP", scale);
    if (overlay.canClose) Button(batch, l.closeButton, {0.2f, 0.75f, 0.3f, 1}, "CLOSE", scale);
}

bool AdOverlay::Press(DesktopHost& host, float x, float y, int width, int height) {
    const auto& overlay = host.overlay();
    if (overlay.kind == DesktopHost::Overlay::Kind::None) return false;
    const Layout l = ComputeLayout(width, height);
    // On a 1920-high window a press at y 1900 becomes 20, close to the bottom edge.
    const float up = static_cast<float>(height) - y;  // the layout counts from the bottom
    if (overlay.kind == DesktopHost::Overlay::Kind::RewardedVideo) {
        // The canClose tests mirror those in Draw, so a button that is not shown cannot be
        // pressed.
        if (overlay.canClose && Inside(l.closeButton, x, up))
            host.PressClose();
        else if (!overlay.canClose && Inside(l.skipButton, x, up))
            host.PressSkip();
    }
    return true;  // the card swallows every press while it is up
}

}  // namespace engine
