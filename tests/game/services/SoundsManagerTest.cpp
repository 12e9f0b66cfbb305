/*
 * Drives the sound manager against an audio service that records what is played and stopped, so
 * tests can count plays and follow single voices. The fixture builds a world around a manager with
 * a small hand-made sound list and moves time on by hand, which puts fades, intervals and clip
 * ends at known moments. Further tests run the shipped scene through the whole game and copy a
 * live manager, to see that the copy depends on nothing of the original.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioComponents.h"
#include "engine/audio/NullAudio.h"
#include "engine/prefs/MemoryPreferencesStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/tween/TweenManager.h"
#include "game/GameComponents.h"
#include "game/services/SoundsManager.h"

using namespace game;
using engine::NullAudio;

namespace {

// The world and clock services are held by pointer so that Launch can drop and renew them.
// Preferences, tweens and audio last for the whole test, so saved values and audio records survive
// a Launch.
struct SoundsFixture : ::testing::Test {
    engine::MemoryPreferencesStore store;
    engine::ScopedService<engine::PreferencesStore> prefs{&store};
    std::unique_ptr<World> world = std::make_unique<World>();
    std::unique_ptr<engine::ScopedService<World>> installedWorld;
    std::unique_ptr<engine::ScopedService<engine::Clock>> installedClock;
    engine::TweenManager tweens;
    engine::ScopedService<engine::TweenManager> installedTweens{&tweens};
    NullAudio audio;
    engine::ScopedService<engine::AudioService> installedAudio{&audio};
    SoundsManager* sounds = nullptr;

    void SetUp() override { Launch(); }

    // One start of the app: a fresh world whose manager reads the saved switch.
    void Launch() {
        // Both services point into the old world, so they are withdrawn before it is replaced.
        installedClock.reset();
        installedWorld.reset();
        world = std::make_unique<World>();
        installedWorld = std::make_unique<engine::ScopedService<World>>(world.get());
        installedClock = std::make_unique<engine::ScopedService<engine::Clock>>(&world->clock());
        // The object is only created here; Birth at the end of Launch brings it to life, when the
        // manager's sound list is already filled.
        GameObject* go = world->CreateObject("SoundsManager");
        sounds = go->AddComponent<SoundsManager>();
        auto data = [](SoundsType t, const char* clip, bool loop, float interval = 0) {
            SoundData d;
            d.type = t;
            d.audioClip = clip;
            // All sounds share this volume; the fade test expects a loop to settle at 0.8.
            d.volume = 0.8f;
            d.isLoop = loop;
            d.intervalTime = interval;
            return d;
        };
        sounds->audioDataArray = {
            data(SoundsType::bgm, "bgm", true), data(SoundsType::slide_ori, "slide_ori", true),
            // A long clip, so the flip is still sounding when the death comes late.
            data(SoundsType::flip0, "bgm", false),
            data(SoundsType::flip1, "flip1", false),  // half a second
            data(SoundsType::dead_player, "dead_player", false),
            data(SoundsType::getCoin, "getCoin", false, 0.5f),
            data(SoundsType::button, "button", false),
            data(SoundsType::bgm, "victory", false),  // a kind listed twice keeps its first entry
        };
        world->Birth(go);
    }
    void Seconds(float s, float dt = 1.0f / 60) {
        // The small tolerance keeps rounding from adding a step: 0.1 s at 1/60 is six steps, even
        // if their float sum falls just short of 0.1.
        for (float t = 0; t < s - 1e-5f; t += dt) {
            world->clock().BeginFrame(dt);
            world->RunUpdate();
            world->RunInvokes();
            // Tweens get both the scaled and the unscaled step, so a fade on unscaled time goes on
            // while the time scale is 0.
            tweens.Update(world->clock().deltaTime, world->clock().unscaledDeltaTime);
            world->RunLateUpdate();
            world->FlushDestroyed();
        }
    }
    // Counts every start since the records were last cleared, whether or not the sound still
    // plays.
    int Plays(const std::string& clip) const {
        int n = 0;
        for (auto& r : audio.records())
            n += r.kind == NullAudio::Record::Kind::Play && r.clip == clip;
        return n;
    }
};

TEST_F(SoundsFixture, EveryKindLoadsItsGeneratedClip) {
    for (SoundsType t : {SoundsType::bgm, SoundsType::slide_ori, SoundsType::dead_player,
                         SoundsType::getCoin, SoundsType::button}) {
        const SoundData* d = sounds->Data(t);
        ASSERT_NE(d, nullptr);
        EXPECT_NE(Audio::GetClip(d->audioClip), nullptr) << d->audioClip;
    }
    // The second bgm entry does not loop, so a true here shows that the first entry won.
    EXPECT_TRUE(sounds->Data(SoundsType::bgm)->isLoop);
    // The "victory" clip is listed under bgm, so the victory kind has no entry and gives null.
    EXPECT_EQ(sounds->Data(SoundsType::victory), nullptr);
}

TEST_F(SoundsFixture, ALoopFadesInOnceAndFadesOutThenStops) {
    sounds->PlaySound(SoundsType::bgm);
    engine::AudioSource* loop = sounds->LoopPlayer(SoundsType::bgm);
    ASSERT_NE(loop, nullptr);
    EXPECT_TRUE(loop->isPlaying());
    // A loop starts silent, and the fade raises it.
    EXPECT_NEAR(loop->volume, 0.0f, 1e-4);
    Seconds(0.1f);
    float midway = loop->volume;
    EXPECT_GT(midway, 0.0f);
    EXPECT_LT(midway, 0.8f);
    sounds->PlaySound(SoundsType::bgm);  // already on: no restart, no second fade
    // 0.4 s after the start the fade must be complete. A second fade begun by the repeated call
    // would show as a wrong volume or a second play.
    Seconds(0.3f);
    EXPECT_NEAR(loop->volume, 0.8f, 1e-3);
    EXPECT_EQ(Plays("bgm"), 1);
    // A pause screen stops the slide sound while the game clock stands still.
    Time::SetTimeScale(0);
    sounds->StopSound(SoundsType::bgm);
    // The time scale is 0, so the fade-out can finish only on unscaled time; the player stops once
    // it is done.
    Seconds(0.2f);
    EXPECT_FALSE(loop->isPlaying());
    EXPECT_NEAR(loop->volume, 0.0f, 1e-4);
    Time::SetTimeScale(1);
}

TEST_F(SoundsFixture, AFlipIsCutByTheDeathSoundOnlyWithinOneAndAHalfSeconds) {
    sounds->PlaySound(SoundsType::flip0);
    // One second is inside the 1.5 s window, so the death sound cuts the flip.
    Seconds(1.0f);
    sounds->PlaySound(SoundsType::dead_player);
    EXPECT_EQ(audio.PlayingCount(), 1);  // the flip went quiet, the death sounds
    Seconds(0.1f);

    sounds->PlaySound(SoundsType::flip0);
    // 1.6 s is just past the window. The first death sound has ended by then, so the two voices
    // are the flip and the new death sound.
    Seconds(1.6f);
    sounds->PlaySound(SoundsType::dead_player);
    EXPECT_EQ(audio.PlayingCount(), 2);  // after 1.5 s the flip plays on under the death
}

// The remembered flip player may have finished the flip and taken another sound; the
// death sound must leave that one alone, however recent the flip.
TEST_F(SoundsFixture, TheDeathSoundLeavesAloneWhatTheFlipsPlayerPlaysAfterTheFlip) {
    struct Case {
        const char* what;
        SoundsType next;  // played on the flip's player once the flip has ended
    } cases[] = {{"a button click", SoundsType::button}, {"a coin", SoundsType::getCoin}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh manager for each case, with no players or play times left from the one before.
        Launch();
        sounds->PlaySound(SoundsType::flip1);
        Seconds(0.6f);  // the half-second flip has ended, 0.6 s after it began
        ASSERT_EQ(audio.PlayingCount(), 0);
        // The audio service outlives Launch, so records of the previous case would still be there.
        // The 0.6 s waited above also clears the coin's 0.5 s interval, which runs from set-up.
        audio.ClearRecords();
        sounds->PlaySound(c.next);
        ASSERT_EQ(sounds->OneShotPlayers().size(), 1u);  // it took the flip's player
        sounds->PlaySound(SoundsType::dead_player);
        EXPECT_EQ(audio.PlayingCount(), 2);
        const std::string clip = sounds->Data(c.next)->audioClip;
        // Finds the voice of the follow-up sound by its clip; 0 stands for not found.
        engine::VoiceId next = 0;
        for (const auto& r : audio.records())
            if (r.kind == NullAudio::Record::Kind::Play && r.clip == clip) next = r.voice;
        ASSERT_NE(next, 0u);
        // Playing on is not enough: no stop may have been recorded for that voice.
        for (const auto& r : audio.records())
            EXPECT_FALSE(r.kind == NullAudio::Record::Kind::Stop && r.voice == next);
    }
}

TEST_F(SoundsFixture, AnIntervalKeepsAOneShotFromRepeating) {
    sounds->PlaySound(SoundsType::getCoin);  // right after set-up: still within the interval
    EXPECT_EQ(Plays("getCoin"), 0);
    // 0.55 s is past the coin's interval of 0.5 s, so the next call plays.
    Seconds(0.55f);
    sounds->PlaySound(SoundsType::getCoin);
    Seconds(0.2f);
    sounds->PlaySound(SoundsType::getCoin);
    EXPECT_EQ(Plays("getCoin"), 1);
    // Now 0.6 s after the last coin that sounded, but only 0.4 s after the refused one. It plays,
    // so a refused call does not restart the interval.
    Seconds(0.4f);
    sounds->PlaySound(SoundsType::getCoin);
    EXPECT_EQ(Plays("getCoin"), 2);
}

TEST_F(SoundsFixture, OneShotPlayersAreReusedWhenFree) {
    sounds->PlaySound(SoundsType::button);
    // The first click still sounds, so the second needs a player of its own.
    sounds->PlaySound(SoundsType::button);
    EXPECT_EQ(sounds->OneShotPlayers().size(), 2u);
    // Long enough for both clicks to end, which frees their players for the next one.
    Seconds(2.0f);
    sounds->PlaySound(SoundsType::button);
    EXPECT_EQ(sounds->OneShotPlayers().size(), 2u);
}

TEST_F(SoundsFixture, TheSwitchSilencesNewSoundsAndSurvivesARelaunch) {
    sounds->PlaySound(SoundsType::slide_ori);
    Seconds(0.3f);
    // Turns the sound off and saves that at once.
    sounds->ClickSoundOnOffBtn();
    EXPECT_FALSE(sounds->IsSoundOn());
    EXPECT_EQ(Prefs::GetInt("PlayerPrefs_SoundOnOff", 1), 0);
    sounds->PlaySound(SoundsType::button);
    EXPECT_EQ(Plays("button"), 0);
    sounds->StopSound(SoundsType::slide_ori);  // ignored while off
    Seconds(0.5f);
    EXPECT_TRUE(sounds->LoopPlayer(SoundsType::slide_ori)->isPlaying());

    // The new manager reads the same preferences store, as after a restart of the app.
    Launch();
    EXPECT_FALSE(sounds->IsSoundOn());
    // Turned on again and relaunched, to show that both states are kept.
    sounds->ClickSoundOnOffBtn();
    Launch();
    EXPECT_TRUE(sounds->IsSoundOn());
}

}  // namespace

#include "game/GameHarness.h"

namespace {

TEST(SoundCheck, EverySoundKindPlaysThroughTheShippedScene) {
    testing_game::GameHarness game(
        testing_game::FreshDataDir("sound-check"),
        {{"SoundCheck.isRunning", "true"}, {"SoundCheck.gapSeconds", "0.3"}});
    engine::LogCapture log;
    // 19 gaps of 0.3 s and one second to spare, 5.7 + 1 = 6.7 s. The gap must match
    // SoundCheck.gapSeconds above.
    game.Seconds(19 * 0.3f + 1.0f);
    EXPECT_TRUE(log.Contains("SoundCheck: every sound kind played"));
    auto* audio = dynamic_cast<engine::NullAudio*>(&game.app->audio());
    ASSERT_NE(audio, nullptr);
    // Goes through the names of the enum, so a newly added kind is checked too. Its clip must bear
    // the same name as the kind.
    for (const auto& [name, type] : EnumNames<SoundsType>::entries) {
        (void)type;
        bool played = false;
        for (auto& r : audio->records())
            played |= r.kind == NullAudio::Record::Kind::Play && r.clip == name;
        EXPECT_TRUE(played) << name;
    }
    EXPECT_FALSE(log.Contains("could not"));
}

}  // namespace

namespace {

// Counts the audio sources on the object itself; children are not searched.
int PlayersOn(const GameObject* go) {
    int n = 0;
    for (auto& c : go->components()) n += dynamic_cast<engine::AudioSource*>(c.get()) != nullptr;
    return n;
}

TEST_F(SoundsFixture, ACopyOfALiveManagerPlaysThroughItsOwnPlayersAndList) {
    engine::RegisterAudioComponents();
    game::RegisterGameComponents();
    sounds->PlaySound(SoundsType::button);  // a one-shot player made on the original
    // The loop players made at launch and the one-shot player just added.
    const int players = PlayersOn(sounds->gameObject());
    GameObject* copyObject = world->Instantiate(sounds->gameObject());
    ASSERT_NE(copyObject, nullptr);
    auto* copy = copyObject->GetComponent<SoundsManager>();
    EXPECT_EQ(PlayersOn(copyObject), players);  // the copied players, not a second set
    // The copy must find the player on its own object, not keep a pointer to the original's.
    EXPECT_EQ(copy->LoopPlayer(SoundsType::bgm)->gameObject(), copyObject);
    ASSERT_EQ(copy->OneShotPlayers().size(), 1u);
    EXPECT_EQ(copy->OneShotPlayers()[0]->gameObject(), copyObject);
    // Compares addresses: the lookup must lead into the copy's own list, or it would dangle once
    // the original is gone.
    EXPECT_EQ(copy->Data(SoundsType::bgm), &copy->audioDataArray[0]);
    copy->PlaySound(SoundsType::bgm);
    EXPECT_TRUE(copy->LoopPlayer(SoundsType::bgm)->isPlaying());
    EXPECT_FALSE(sounds->LoopPlayer(SoundsType::bgm)->isPlaying());
    // The original goes; the copy keeps playing on what it owns.
    world->Destroy(sounds->gameObject());
    // The original is removed at the end of the first of these frames, so the click below is
    // played without it.
    Seconds(0.5f);
    copy->PlaySound(SoundsType::button);
    EXPECT_TRUE(copy->OneShotPlayers()[0]->isPlaying());
}

}  // namespace
