#include <gtest/gtest.h>

#include "game/screens/FitMath.h"

using game::FitMath;

TEST(FitMath, TheWidgetFitIsTheLargest9By16AreaThatFitsTheScreen) {
    struct Case {
        float w, h;
        int width, height;
    };
    const Case cases[] = {
        {1080, 1920, 720, 1280},  // exactly 9:16
        {1440, 2560, 720, 1280},  // the same shape, larger
        {720, 1280, 720, 1280},   // the reference itself
        {1536, 2048, 720, 1280},  // wider: the 9:16 area keeps its size, bars beside it
        {1080, 2340, 590, 1050},  // narrower: the full width, 1280 x k high
    };
    for (const Case& c : cases) {
        const auto [w, h] = FitMath::WidgetFitSize(c.w, c.h, 720, 1280);
        EXPECT_EQ(w, c.width) << c.w << "x" << c.h;
        EXPECT_EQ(h, c.height) << c.w << "x" << c.h;
    }
}

TEST(FitMath, KTellsWiderFromTallerScreens) {
    EXPECT_FLOAT_EQ(FitMath::K(1080, 1920), 1);
    EXPECT_NEAR(FitMath::K(1080, 2340), 0.8205f, 1e-4);
    EXPECT_NEAR(FitMath::K(1536, 2048), 1.3333f, 1e-4);
    EXPECT_FALSE(FitMath::IsWider(1080, 1920));
    EXPECT_FALSE(FitMath::IsTaller(1080, 1920));
    EXPECT_TRUE(FitMath::IsTaller(1080, 2340));
    EXPECT_TRUE(FitMath::IsWider(1536, 2048));
}
