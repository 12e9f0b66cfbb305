#pragma once
#include <utility>

namespace game {

// The arithmetic of fitting a layout made for the 720 x 1280 portrait reference (9:16,
// the UI scaled so the screen height is 1280 units) to the actual screen.
struct FitMath {
    static constexpr float ReferenceWidth = 720;
    static constexpr float ReferenceHeight = 1280;
    static constexpr float ReferenceAspect = 0.5625f;  // width / height
    static constexpr float TallAspect = 16.0f / 9.0f;  // height / width

    // How much wider than 9:16 the screen is: above 1 wider, below 1 narrower.
    static float K(float w, float h) { return h > 0 ? (w / h) / ReferenceAspect : 1; }
    static bool IsWider(float w, float h) { return w > 0 && h / w < TallAspect; }
    static bool IsTaller(float w, float h) { return w > 0 && h / w > TallAspect; }
    // UIWidgetFit: the largest `width` x `height` area of 9:16 that fits the screen, in
    // UI units, both parts cut to whole units.
    static std::pair<int, int> WidgetFitSize(float w, float h, int width, int height) {
        if (w <= 0 || h <= 0) return {width, height};
        const float m =
            w / ReferenceWidth < h / ReferenceHeight ? w / ReferenceWidth : h / ReferenceHeight;
        return {static_cast<int>((w / h) * ReferenceHeight * m * static_cast<float>(width) / w),
                static_cast<int>(m * static_cast<float>(height) / h * ReferenceHeight)};
    }
};

}  // namespace game
