/*
 * Works the screens around a race by injecting one touch at a time, begun in one frame and ended
 * in a later one. AfterFrame does nothing else while a touch is held; otherwise it updates the
 * end-of-race watch, waits out the pause after a tap, and then lets OnResultScreen pick a button
 * on the top screen. RaceEnded starts the watch, which ends by setting the flag that
 * ResultFlowDone reports. The random generator belongs to the caller, so a draw here also moves
 * the caller's sequence on.
 */
#include "game/autopilot/ScreenPilot.h"

#include "engine/app/App.h"
#include "engine/input/InputService.h"
#include "engine/render/Screen.h"
#include "engine/ui/UIWidget.h"
#include "game/screens/FailUI.h"
#include "game/screens/LuckBoxUI.h"
#include "game/screens/MainUI.h"
#include "game/screens/SuccessUI.h"
#include "game/screens/UIManager.h"
#include "game/screens/UpgradeItem.h"

namespace game {

namespace {
constexpr int kFinger = 8;  // not the race bot's finger
constexpr float kHoldSeconds = 0.08f;
constexpr float kThinkSeconds = 0.4f;  // between noticing a button and tapping it
constexpr float kVideoChance = 0.5f;
}  // namespace

ScreenPilot::ScreenPilot(engine::App& app, std::mt19937& random) : app_(app), random_(random) {}

bool ScreenPilot::Ready(const WeakRef<GameObject>& go) const {
    const GameObject* g = go.Get();
    if (!g || !g->activeInHierarchy()) return false;
    // Still growing in, or parked out of sight for its entrance: not yet.
    if (g->transform().localScale().x < 0.99f) return false;
    const auto* w = g->GetComponent<engine::UIWidget>();
    if (!w || !w->visible()) return false;
    const engine::Rect r = w->worldRect();
    // Widget rects are compared in units where the screen is 1280 high and centred on zero, so a
    // 720 by 1280 screen gives 640 * 720 / 1280 = 360 for half the width.
    const float halfW = 640.0f * static_cast<float>(Screen::width()) /
                        static_cast<float>(Screen::height() > 0 ? Screen::height() : 1);
    const float cx = r.x + r.width / 2, cy = r.y + r.height / 2;
    return cx > -halfW && cx < halfW && cy > -640 && cy < 640;
}

bool ScreenPilot::Tap(const WeakRef<GameObject>& go) {
    if (!Ready(go)) return false;
    const engine::Rect r = go->GetComponent<engine::UIWidget>()->worldRect();
    // Units to pixels: on a 1440 by 2560 screen ppu is 2, so a button centred at (100, -200) is
    // touched at (920, 880).
    const float ppu = static_cast<float>(Screen::height()) / 1280.0f;
    pixel_ = Vec2(static_cast<float>(Screen::width()) / 2.0f + (r.x + r.width / 2) * ppu,
                  static_cast<float>(Screen::height()) / 2.0f + (r.y + r.height / 2) * ppu);
    app_.input().InjectTouchBegin(kFinger, pixel_);
    down_ = true;
    holdTimer_ = kHoldSeconds;
    // Counts down only once the finger is up, since AfterFrame returns early during the hold.
    cooldown_ = kThinkSeconds;
    return true;
}

// Draws once per screen and keeps the answer, because the question comes up again each frame until
// a tap lands; fresh draws would soon make the video near certain.
bool ScreenPilot::DecideVideo(const BaseUI* screen) {
    if (deciding_ != screen) {
        deciding_ = screen;
        std::uniform_real_distribution<float> chance(0, 1);
        takeVideo_ = chance(random_) < kVideoChance;
    }
    return takeVideo_;
}

void ScreenPilot::RaceEnded() {
    watching_ = true;
    done_ = false;
    sinceEnd_ = 0;
    idle_ = 0;
    const UIManager* ui = UIManager::InstanceOrNull();
    // Screens opened before this point must not count as the restart that WatchFlow looks for.
    openedAtEnd_ = ui ? ui->openedKinds.size() : 0;
}

bool ScreenPilot::OnResultScreen() {
    UIManager* ui = UIManager::InstanceOrNull();
    BaseUI* top = ui ? ui->TopUI() : nullptr;
    if (!top) return false;
    if (auto* s = dynamic_cast<SuccessUI*>(top)) {
        if (s->stopOperation) return true;
        // isReady is tested first so that no choice is drawn before it is set; if adBtn cannot be
        // tapped yet, getBtn is tried in the same frame.
        if (s->isReady && DecideVideo(s) && Tap(s->adBtn)) return true;
        Tap(s->getBtn);
        return true;
    }
    if (auto* f = dynamic_cast<FailUI*>(top)) {
        // After a revive the race bot's next press on the course goes on with the run.
        if (f->isRevive || f->stopOperation) return true;
        if (f->isAdReady && DecideVideo(f) && Tap(f->reviveBtn)) return true;
        Tap(f->collectBtn);
        return true;
    }
    if (auto* l = dynamic_cast<LuckBoxUI*>(top)) {
        if (l->stopOperation) return true;
        if (l->IsRewardShown()) {
            Tap(l->getBtn);
            return true;
        }
        if (Tap(l->openBtn)) return true;
        if (l->isVideoADReady && DecideVideo(l) && Tap(l->adBtn)) return true;
        Tap(l->noThanksBtn);
        return true;
    }
    if (auto* m = dynamic_cast<MainUI*>(top)) {
        // One purchase per visit to the menu, when the open button can be paid for.
        if (m->stopOperation || menuShopped_ == m) return false;
        for (const WeakRef<UpgradeItem>* item :
             {&m->upgradeCoin, &m->upgradeFlipBoost, &m->upgradeSpeed}) {
            const UpgradeItem* i = item->Get();
            if (!i || i->StopOption() ||
                i->upgradeItemDisplayState != UpgradeItem::UpgradeItemDisplayState::Show)
                continue;
            const auto st = i->currState;
            if (st == UpgradeItem::UpgradeItemState::Free ||
                st == UpgradeItem::UpgradeItemState::Coin) {
                // A failed tap leaves the visit open, so the purchase is tried again on a later
                // frame.
                if (Tap(i->btnSprite)) menuShopped_ = m;
                return true;
            }
        }
        menuShopped_ = m;
        return false;
    }
    return false;
}

void ScreenPilot::WatchFlow(float dt) {
    if (!watching_ || done_) return;
    sinceEnd_ += dt;
    const UIManager* ui = UIManager::InstanceOrNull();
    if (!ui) {
        done_ = sinceEnd_ > 1;
        return;
    }
    // Back at a start screen: the level has been restarted.
    for (size_t i = openedAtEnd_; i < ui->openedKinds.size(); ++i) {
        const UIType k = ui->openedKinds[i];
        if (k == UIType::mainUI || k == UIType::BonusMainUI || k == UIType::gameUI) {
            done_ = true;
            return;
        }
    }
    const BaseUI* top = ui->TopUI();
    const bool onResult = dynamic_cast<const SuccessUI*>(top) || dynamic_cast<const FailUI*>(top) ||
                          dynamic_cast<const LuckBoxUI*>(top);
    // The result screen comes a few seconds after the finish; after that, a flow that
    // has nothing on screen to press (a screen the game does not have yet) is over.
    idle_ = onResult ? 0 : idle_ + dt;
    // Without a restart, a result screen that closes at 10 s ends the watch just after 13 s, and
    // with none at all it ends just after 5 s. The 60 s cap holds even while a result screen is
    // still up.
    if ((sinceEnd_ > 5 && idle_ > 3) || sinceEnd_ > 60) done_ = true;
}

void ScreenPilot::AfterFrame(float dt) {
    engine::InputService& input = app_.input();
    if (down_) {
        holdTimer_ -= dt;
        if (holdTimer_ <= 0) {
            input.InjectTouchEnd(kFinger, pixel_);
            down_ = false;
        }
        return;
    }
    WatchFlow(dt);
    if (cooldown_ > 0) {
        cooldown_ -= dt;
        return;
    }
    OnResultScreen();
}

}  // namespace game
