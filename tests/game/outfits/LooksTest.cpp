// The outfit's material swaps: the bonus level's look and the blink after a revive both
// leave the rider in its own materials when they end.
#include <gtest/gtest.h>

#include <vector>

#include "OutfitFixture.h"

namespace outfits_test {
namespace {

using game::PersonEntitySkin;

struct Looks : OutfitFixture {
    game::PersonEntitySkin* skin = nullptr;
    std::vector<const engine::Material*> ownHead, ownSuit, ownBoard;

    void SetUp() override {
        OutfitFixture::SetUp();
        AddThemes();
        skin = SkinOf(SpawnBody());
        ASSERT_NE(skin, nullptr);
        skin->SetHead(2004, true, false);
        skin->SetClothes(3007, false);
        skin->SetSkate(4002, false);
        ownHead = Shown(skin->headSkinMesh);
        ownSuit = Shown(skin->clothesSkinMesh);
        ownBoard = Shown(skin->skateMeshRenderer);
    }

    void ExpectOwnMaterials() {
        EXPECT_EQ(Shown(skin->headSkinMesh), ownHead);
        EXPECT_EQ(Shown(skin->clothesSkinMesh), ownSuit);
        EXPECT_EQ(Shown(skin->skateMeshRenderer), ownBoard);
    }
};

TEST_F(Looks, TheBonusLookTintsEveryPieceAndNormalBringsTheOwnMaterialsBack) {
    skin->ChangeToBonus();
    const auto head = Shown(skin->headSkinMesh);
    const auto suit = Shown(skin->clothesSkinMesh);
    for (size_t i = 0; i < head.size(); ++i) EXPECT_NE(head[i], ownHead[i]);
    for (size_t i = 0; i < suit.size(); ++i) EXPECT_NE(suit[i], ownSuit[i]);
    // The tint pulls every colour toward the bonus gold, keeping the pattern: the zebra
    // suit's white and black parts stay apart.
    const engine::Color gold{1.0f, 0xcf / 255.0f, 0x33 / 255.0f, 1};
    float lightest = 0, darkest = 3;
    for (size_t i = 0; i < suit.size(); ++i) {
        const engine::Color own = ownSuit[i]->color(), now = suit[i]->color();
        EXPECT_LE(std::abs(now.b - gold.b), std::abs(own.b - gold.b) + 1e-4f);
        lightest = std::max(lightest, now.r + now.g + now.b);
        darkest = std::min(darkest, now.r + now.g + now.b);
    }
    EXPECT_GT(lightest - darkest, 0.5f);
    skin->ChangeToNormal();
    ExpectOwnMaterials();
}

TEST_F(Looks, APieceChangedDuringTheBonusLevelWearsTheBonusLookToo) {
    skin->ChangeToBonus();
    skin->SetClothes(3001, false);
    for (const auto& r : skin->clothesSkinMesh) EXPECT_NE(r->sharedMaterial(), nullptr);
    const auto own = skin->clothesMat;
    for (size_t i = 0; i < own.size(); ++i)
        EXPECT_NE(skin->clothesSkinMesh[i]->sharedMaterial(), own[i].get());
    skin->ChangeToNormal();
    for (size_t i = 0; i < own.size(); ++i)
        EXPECT_EQ(skin->clothesSkinMesh[i]->sharedMaterial(), own[i].get());
}

TEST_F(Looks, WithoutABonusLookDesignedThePiecesKeepTheirOwn) {
    auto* themes = game::SceneThemeController::InstanceOrNull();
    ASSERT_NE(themes, nullptr);
    themes->bonus_Clothes = nullptr;
    skin->ChangeToBonus();
    EXPECT_EQ(Shown(skin->clothesSkinMesh), ownSuit);
    EXPECT_NE(Shown(skin->headSkinMesh), ownHead);
    skin->ChangeToNormal();
    ExpectOwnMaterials();
}

float White(const std::vector<engine::WeakRef<engine::MeshRenderer>>& renderers) {
    return renderers.front()->sharedMaterial()->GetFloat("_White", -1);
}

TEST_F(Looks, TheReviveBlinkFlashes14TimesOver0_12SecondsAndEndsInTheOwnMaterials) {
    const double start = world.clock().time;
    auto until = [&](double t) {
        while (world.clock().time < start + t - 1e-6) Frame();
    };
    skin->ShowBlinkTween();
    EXPECT_TRUE(skin->isPlayBlink);
    // Every piece blinks on copies of its own materials: the originals never change,
    // so other riders wearing the same piece stay as they are.
    for (const engine::Material* m : ownSuit) EXPECT_EQ(m->GetFloat("_White", 0), 0);
    until(PersonEntitySkin::BlinkTime - kFrame);  // the first flash near its top
    EXPECT_GT(White(skin->clothesSkinMesh), 0.6f);
    EXPECT_GT(White(skin->headSkinMesh), 0.6f);
    EXPECT_GT(White(skin->skateMeshRenderer), 0.6f);
    for (const engine::Material* m : ownSuit) EXPECT_EQ(m->GetFloat("_White", 0), 0);
    until(2 * PersonEntitySkin::BlinkTime);  // and back
    EXPECT_LT(White(skin->clothesSkinMesh), 0.1f);
    const float total = PersonEntitySkin::BlinkLoops * PersonEntitySkin::BlinkTime;
    until(total - 0.05f);
    EXPECT_TRUE(skin->isPlayBlink);
    until(total + 0.05f);
    EXPECT_FALSE(skin->isPlayBlink);
    ExpectOwnMaterials();
}

TEST_F(Looks, KillingTheBlinkPutsTheOwnMaterialsBackAtOnce) {
    skin->ShowBlinkTween();
    Seconds(0.1f);
    skin->KillBlinkTween();
    EXPECT_FALSE(skin->isPlayBlink);
    EXPECT_TRUE(skin->blinkTweenList.empty());
    ExpectOwnMaterials();
    Seconds(2.0f);  // nothing of the old blink comes back
    ExpectOwnMaterials();
}

TEST_F(Looks, ASecondBlinkStartsAfreshAndStillEndsInTheOwnMaterials) {
    skin->ShowBlinkTween();
    Seconds(1.0f);
    skin->ShowBlinkTween();
    Seconds(1.0f);
    EXPECT_TRUE(skin->isPlayBlink);  // 1.68 s from the second start
    Seconds(0.8f);
    EXPECT_FALSE(skin->isPlayBlink);
    ExpectOwnMaterials();
}

}  // namespace
}  // namespace outfits_test
