// AudioSource on the silent backend inside a world: playing, stopping, volume
// changes reaching the sound, and what enabling and destroying do.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio/AudioComponents.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudio.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Core.h"

using namespace engine;

namespace {

// The installed clock is the world's own, so a Frame() moves the world and the voices of the
// silent backend by the same dt. Members are destroyed in reverse order, so each ScopedService has
// to be declared after the object it points at.
struct AudioSourceFixture : ::testing::Test {
    World world;
    ScopedService<World> installedWorld{&world};
    ScopedService<Clock> installedClock{&world.clock()};
    NullAudio audio;
    ScopedService<AudioService> installedAudio{&audio};
    std::shared_ptr<AudioClip> clip =
        std::make_shared<AudioClip>("coin", 44100, 1, std::vector<int16_t>(22050, 0));  // 0.5 s

    void SetUp() override { RegisterAudioComponents(); }
    // The clock moves first so that the updates already see the new time. The flush comes last,
    // because Destroy only marks an object and this step releases it.
    void Frame(float dt = 1.0f / 60) {
        world.clock().BeginFrame(dt);
        world.RunUpdate();
        world.RunInvokes();
        world.RunLateUpdate();
        world.FlushDestroyed();
    }
    // The component is awake as soon as AddComponent returns, so fields set on the returned source
    // come after its Awake. A test that needs them earlier has to build the object with
    // CreateObject and Birth.
    AudioSource* MakeSource() {
        auto* go = world.NewGameObject("speaker");
        auto* s = go->AddComponent<AudioSource>();
        s->SetClip(clip);
        return s;
    }
    // Counts the plays ever recorded, including those already finished, whereas PlayingCount()
    // gives the voices sounding now.
    int PlaysRecorded() const {
        int n = 0;
        for (auto& r : audio.records()) n += r.kind == NullAudio::Record::Kind::Play;
        return n;
    }
};

}  // namespace

TEST_F(AudioSourceFixture, DoesNotPlayUntilAsked) {
    AudioSource* s = MakeSource();
    EXPECT_FALSE(s->playOnAwake);
    Frame();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(PlaysRecorded(), 0);
}

// CreateObject leaves the object unborn, so the clip and the flag are in place before Birth wakes
// it. No Frame() follows: the sound must start within Birth itself.
TEST_F(AudioSourceFixture, PlayOnAwakeStartsWhenTheObjectComesAlive) {
    GameObject* go = world.CreateObject("speaker");
    auto* s = go->AddComponent<AudioSource>();
    s->SetClip(clip);
    s->playOnAwake = true;
    world.Birth(go);
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioSourceFixture, PlaysForTheClipLengthThenStops) {
    AudioSource* s = MakeSource();
    s->volume = 0.6f;
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    // An ASSERT, because the next lines index the first record.
    ASSERT_EQ(PlaysRecorded(), 1);
    EXPECT_EQ(audio.records()[0].clip, "coin");
    EXPECT_FLOAT_EQ(audio.records()[0].volume, 0.6f);
    EXPECT_FALSE(audio.records()[0].loop);
    // The 0.5 s clip runs out near frame 30, and the other ten frames leave room for rounding.
    for (int i = 0; i < 40; ++i) Frame();  // 0.67 s
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceFixture, ALoopRunsUntilStopAndPlayRestartsRatherThanLayering) {
    AudioSource* s = MakeSource();
    s->loop = true;
    s->Play();
    // 120 frames are 2 s, four times the clip length, so a source that ignored the loop flag would
    // have stopped.
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_TRUE(s->isPlaying());
    s->Play();
    EXPECT_EQ(audio.PlayingCount(), 1);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(audio.PlayingCount(), 0);
}

// Covers both ways to change a volume: a plain write to the field is picked up during the next
// frame, while SetVolume reaches the voice without one and clamps, here 2 to 1.
TEST_F(AudioSourceFixture, AVolumeWrittenByAFadeReachesTheSoundThatFrame) {
    AudioSource* s = MakeSource();
    s->loop = true;
    s->volume = 0;
    s->Play();
    const VoiceId voice = audio.records().back().voice;
    s->volume = 0.4f;  // as a tween writes it
    Frame();
    EXPECT_FLOAT_EQ(audio.VoiceVolume(voice), 0.4f);
    s->SetVolume(0.9f);  // applied at once
    EXPECT_FLOAT_EQ(audio.VoiceVolume(voice), 0.9f);
    s->SetVolume(2);
    EXPECT_FLOAT_EQ(s->volume, 1.0f);
}

// No Frame() runs here, so the sound has to stop inside SetEnabled and SetActive, not at some
// later update.
TEST_F(AudioSourceFixture, ADisabledSourceRefusesToPlayAndDisablingStopsIt) {
    AudioSource* s = MakeSource();
    s->loop = true;
    s->SetEnabled(false);
    LogCapture log;
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(log.Contains("Can not play a disabled audio source"));

    s->SetEnabled(true);
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    s->SetEnabled(false);
    EXPECT_EQ(audio.PlayingCount(), 0);

    s->SetEnabled(true);
    s->Play();
    s->gameObject()->SetActive(false);
    EXPECT_EQ(audio.PlayingCount(), 0) << "deactivating the object stops it too";
}

TEST_F(AudioSourceFixture, DestroyingTheObjectStopsItsSound) {
    AudioSource* s = MakeSource();
    s->loop = true;
    s->Play();
    // The source loops, so its voice cannot simply run out in the single frame that follows.
    world.Destroy(s->gameObject());
    Frame();
    EXPECT_EQ(audio.PlayingCount(), 0);
}

TEST_F(AudioSourceFixture, ACopyKeepsTheSettingsButNotTheSound) {
    AudioSource* s = MakeSource();
    s->loop = true;
    s->volume = 0.3f;
    s->Play();
    GameObject* copy = world.Instantiate(s->gameObject());
    auto* c = copy->GetComponent<AudioSource>();
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->isPlaying());
    EXPECT_TRUE(c->loop);
    EXPECT_FLOAT_EQ(c->volume, 0.3f);
    c->Stop();  // stopping the copy leaves the original alone
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioSourceFixture, RegisteredForContentWithItsFields) {
    const ComponentType* type = ComponentRegistry::Instance().Find("AudioSource");
    ASSERT_NE(type, nullptr);
    for (const char* field : {"clip", "volume", "loop", "playOnAwake"})
        EXPECT_NE(type->FindField(field), nullptr) << field;
    auto made = type->create();
    auto* s = dynamic_cast<AudioSource*>(made.get());
    ASSERT_NE(s, nullptr);
    // Writing text to the "clip" field fills clipName only. The sound itself is looked up by the
    // first Play, as the next test shows.
    ASSERT_TRUE(type->FindField("clip")->set(*s, "getCoin"));
    EXPECT_EQ(s->clipName, "getCoin");
}

TEST_F(AudioSourceFixture, AClipNamedInContentLoadsFromTheSoundsFolderOnFirstPlay) {
    auto* go = world.NewGameObject("speaker");
    auto* s = go->AddComponent<AudioSource>();
    s->clipName = "getCoin";
    s->Play();
    ASSERT_NE(s->clip, nullptr);
    EXPECT_EQ(s->clip->name(), "getCoin");
    EXPECT_TRUE(s->isPlaying());

    // Capturing starts after the successful load, so the count below concerns the missing sound
    // alone.
    LogCapture log;
    auto* other = go->AddComponent<AudioSource>();
    other->clipName = "no_such_sound";
    other->Play();
    other->Play();
    EXPECT_FALSE(other->isPlaying());
    EXPECT_EQ(log.Count("Audio clip not found: "), 1) << "reported once, not on every play";
}
