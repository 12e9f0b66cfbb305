// The economy inside the real game, headless, on the shipped content and the desktop
// host: what it saves outlives the process, analytics land in the data directory, and
// the covered screen change shows an interstitial at most every 30 s.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "../GameHarness.h"
#include "game/economy/CurrencyManager.h"
#include "game/economy/UpgradeManager.h"
#include "game/screens/CommonUI.h"
#include "game/screens/UIManager.h"
#include "game/services/AdsController.h"

using game::CurrencyManager;
using game::UpgradeManager;
using testing_game::FreshDataDir;
using testing_game::GameHarness;

namespace {

constexpr float kBootSeconds = 2.5f;  // the loading screen lets the world in by then

// Reads the whole log afresh on each call. A file that cannot be opened yields an empty list,
// blank lines are skipped, and a malformed line throws.
std::vector<nlohmann::json> AnalyticsLines(const std::string& dataDir) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(std::filesystem::path(dataDir) / "analytics.jsonl");
    std::string line;
    while (std::getline(in, line))
        if (!line.empty()) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

// Counts exact matches of all three fields rather than looking for one, so a caller expecting 1
// also catches an event logged twice.
int CountEvents(const std::vector<nlohmann::json>& lines, const std::string& title,
                const std::string& name, const std::string& value) {
    int n = 0;
    for (const auto& l : lines)
        if (l["title"] == title && l["name"] == name && l["value"] == value) ++n;
    return n;
}

// Two games run one after the other on the same data directory. Each lives in its own scope, so
// the first is destroyed before the second starts, and the second can only know what was written
// to disk.
TEST(EconomyInTheGame, WalletStepsAndTheOfferSurviveARestartOfTheGame) {
    const std::string dir = FreshDataDir("economy_saves");
    {
        GameHarness h(dir);
        h.Seconds(kBootSeconds);
        CurrencyManager* c = CurrencyManager::Instance();
        UpgradeManager* u = UpgradeManager::Instance();
        ASSERT_TRUE(c && u);
        EXPECT_EQ(c->GetKeyCount(), 0) << "the shipped scene hands out no test keys";
        // The numbers are picked so that the second run can tell a lost write from a kept one: 500
        // earned less 120 spent must come back as 380.
        c->EarnCoin(500, false, false);
        EXPECT_TRUE(c->CostCoin(120, true));
        c->EarnDiamond(7, true);
        c->AddKey(2);
        c->AddGameCoinCount(42);  // the run's tally is never saved
        // Buying the step and reporting it are separate calls, and it is the report that counts
        // toward an offer. That one event plus the nine below make the ten that raise it, and coin
        // at step 2 is ahead of the other tracks at step 1.
        u->UpgradeCoinStep();
        u->AfterStepChange(game::UpgradeItemType::Coin);
        for (int i = 0; i < 9; ++i) u->AddAppearTimes();
        ASSERT_EQ(u->GetCurrAdUpgradeState(), UpgradeManager::AdUpgradeState::coin);
        h.Frames(2);
    }
    // The log is read once the first game is gone, so it holds everything that run wrote,
    // including anything written while closing.
    const auto firstLines = AnalyticsLines(dir);
    EXPECT_EQ(CountEvents(firstLines, "Skill", "Coin", "step2"), 1);
    int qualityEvents = 0;
    for (const auto& l : firstLines)
        if (l["title"] == "PhoneQuality") ++qualityEvents;
    EXPECT_EQ(qualityEvents, 1) << "the device class is reported on the first start";
    {
        GameHarness h(dir);
        h.Seconds(kBootSeconds);
        CurrencyManager* c = CurrencyManager::Instance();
        UpgradeManager* u = UpgradeManager::Instance();
        ASSERT_TRUE(c && u);
        EXPECT_EQ(c->GetCoinCount(), 380);
        EXPECT_EQ(c->GetDiamondCount(), 7);
        EXPECT_EQ(c->GetKeyCount(), 2);
        EXPECT_EQ(c->GetGameCoinCount(), 0);
        EXPECT_EQ(u->GetCoinStep(), 2);
        EXPECT_EQ(u->GetFlipBoostStep(), 1);
        EXPECT_EQ(u->GetCurrAdUpgradeState(), UpgradeManager::AdUpgradeState::coin);
        // Raising the offer put the count back to zero, so zero is the saved value here although
        // ten events were counted.
        EXPECT_EQ(u->GetAppearTimes(), 0);
    }
    int qualityEvents2 = 0;
    // The whole file is counted again, so a total of 1 means the second start added no device line
    // to the first one's.
    for (const auto& l : AnalyticsLines(dir))
        if (l["title"] == "PhoneQuality") ++qualityEvents2;
    EXPECT_EQ(qualityEvents2, 1) << "once per installation";
}

// Runs a covered screen change with an interstitial chance and says how long after the
// request the screen was covered.
struct Change {
    bool interstitial = false;
    // The defaults are results the tests reject: a change that never covers the screen keeps -1,
    // which is near neither 3.0 nor 3.5, and the banner flags start opposite to what a shown
    // interstitial must give.
    double coveredAfter = -1;
    bool bannerDuring = true;
    bool bannerAfter = false;
};

// Requests the change, then steps the game until the second callback reports the end. Without a UI
// manager or overlay it returns the defaults, so the caller's checks fail instead of the helper
// crashing.
Change RunChange(GameHarness& h) {
    game::UIManager* ui = game::UIManager::Instance();
    game::CommonUI* overlay = ui ? ui->commonUI.Get() : nullptr;
    Change c;
    if (!overlay) return c;
    engine::Clock& clock = h.app->world().clock();
    // Both ends of the interval come from the unscaled clock, so a change of time scale during the
    // transition does not distort it.
    const double start = clock.unscaledTime;
    double covered = -1;
    bool done = false;
    overlay->DoTransAnimation([&] { covered = clock.unscaledTime; }, [&] { done = true; }, true);
    // The interstitial state is read right after the request, before a frame runs, so it belongs
    // to this change and not to a later moment of it.
    c.interstitial = game::AdsController::Instance()->IsShowInterstitial();
    h.Frames(30);
    c.bannerDuring = h.app->host().bannerVisible();
    // The frame limit ends the loop even if the change never finishes; the values gathered so far
    // then go to the checks.
    for (int i = 0; i < 600 && !done; ++i) h.Frames(1);
    c.coveredAfter = covered < 0 ? -1 : covered - start;
    c.bannerAfter = h.app->host().bannerVisible();
    return c;
}

TEST(EconomyInTheGame, TheCoveredChangeShowsAnInterstitialAtMostEveryThirtySeconds) {
    GameHarness h(FreshDataDir("economy_interstitial"));
    h.Seconds(kBootSeconds);
    EXPECT_TRUE(h.app->host().bannerVisible()) << "the banner comes with the end of loading";

    const Change early = RunChange(h);
    EXPECT_FALSE(early.interstitial) << "none in the first 30 s of game time";
    EXPECT_NEAR(early.coveredAfter, 3.0, 0.05);

    // Half a minute on top of the boot and the first change puts the clock well past the opening
    // 30 s in which no interstitial is shown.
    h.Seconds(30);
    const Change first = RunChange(h);
    EXPECT_TRUE(first.interstitial);
    EXPECT_NEAR(first.coveredAfter, 3.5, 0.05) << "the change starts half a second later";
    EXPECT_FALSE(first.bannerDuring);
    EXPECT_TRUE(first.bannerAfter);

    h.Seconds(10);  // about 20 s after the first (the change itself took about 5 s)
    // Game time is now far beyond the opening 30 s, so a refusal here can only come from the
    // spacing since the last interstitial.
    const Change second = RunChange(h);
    EXPECT_FALSE(second.interstitial);
    EXPECT_NEAR(second.coveredAfter, 3.0, 0.05) << "a skipped interstitial changes at once";
}

}  // namespace
