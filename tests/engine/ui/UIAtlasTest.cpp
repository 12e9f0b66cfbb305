// The atlas the build paints holds every sprite the screens name, and the ones drawn
// sliced carry borders that fit inside them.
#include <gtest/gtest.h>

#include "UITestWorld.h"
#include "engine/ui/UIAtlas.h"

namespace engine::test {
namespace {

TEST(UIAtlasContent, TheGameAtlasHasEveryNamedSprite) {
    UITestWorld t;
    // Looks the atlas up by name, as built for the game, so a failure here points at the painting
    // step and not at a sprite.
    UIAtlas* atlas = t.ui.FindAtlas("UI");
    ASSERT_NE(atlas, nullptr) << "the build did not paint the UI atlas";
    const char* names[] = {
        // The names the game's screens use.
        "UI_BT_sound_ON", "UI_BT_sound_OFF", "UI_PLAY_key01", "UI_PLAY_key02", "UI_SHOP_cion",
        "UI_SHOP_zuanshi", "UI_shop_fanye01", "UI_shop_fanye02", "UI_perfect_wenzi",
        "UI_awesome_wenzi", "scenebar_saidao1", "scenebar_hhxuecun", "scenebar_dushi",
        "scenebar_moon",
        // The toolkit's own set.
        "btn_green", "btn_yellow", "btn_blue", "btn_red", "btn_orange", "btn_purple", "btn_grey",
        "panel_white", "panel_blue", "panel_dark", "panel_header", "bar_back", "bar_fill_green",
        "bar_fill_yellow", "bar_fill_blue", "icon_coin", "icon_diamond", "icon_key",
        "icon_key_used", "icon_lock", "icon_star", "icon_star_empty", "icon_arrow_left",
        "icon_arrow_right", "icon_arrow_up", "icon_arrow_down", "icon_play", "icon_pause",
        "icon_home", "icon_restart", "icon_close", "icon_check", "icon_video", "icon_gift",
        "icon_crown", "icon_hand", "icon_shop", "icon_map", "icon_lightning", "icon_flip",
        "icon_chest", "icon_trophy", "icon_infinity", "icon_plus", "icon_list", "white"};
    for (const char* name : names) {
        const UIAtlasSprite* s = atlas->Find(name);
        // Ends the test at the first missing name, because the checks below read through s. Names
        // further down the list are then not tried in that run.
        ASSERT_NE(s, nullptr) << name;
        EXPECT_GT(s->width, 0) << name;
        // The far edge may touch the atlas edge but not pass it, or the sprite would sample
        // outside the picture.
        EXPECT_LE(s->x + s->width, atlas->width()) << name;
        EXPECT_LE(s->y + s->height, atlas->height()) << name;
    }
    for (const char* sliced : {"btn_green", "panel_white", "bar_back", "bar_fill_green", "white"}) {
        const UIAtlasSprite* s = atlas->Find(sliced);
        ASSERT_NE(s, nullptr);
        // Needs a border on at least one side. The vertical borders may be zero.
        EXPECT_GT(s->borderLeft + s->borderRight, 0) << sliced;
        // Strictly less, so that some middle is left to stretch. With borders of 10 and 10, a
        // sprite 20 wide would have none.
        EXPECT_LT(s->borderLeft + s->borderRight, s->width) << sliced;
        EXPECT_LT(s->borderBottom + s->borderTop, s->height) << sliced;
    }
}

}  // namespace
}  // namespace engine::test
