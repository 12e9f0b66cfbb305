/*
 * Defines the states and kinds of screens that the screen stack works with, plus tables that pair
 * each value with its spelling. UIManager uses a kind as an index into its registry and the
 * spelling in its log messages, so the enum, the count and the table have to change together.
 */
#pragma once
#include <utility>

#include "game/foundation/EnumNames.h"

namespace game {

// Where a screen stands: off the stack, in front, or on the stack behind a dialog.
enum class UIState {
    inactive = 0,
    active = 1,
    freeze = 2,
};

// Every kind of full screen and dialog; the screen stack keeps one screen per kind.
enum class UIType {
    // These numbers are also positions in UIManager's uiArr: renumbering a kind would attach scene
    // entries to the wrong screens. New kinds belong at the end.
    mainUI = 0,
    gameUI = 1,
    successUI = 2,
    skinUI = 3,
    collectUI = 4,
    keyUI = 5,
    luckyBoxUI = 6,
    pauseUI = 7,
    quitUI = 8,
    BonusMainUI = 9,
    BonusSuccessUI = 10,
    BonusGameUI = 11,
    RateUI = 12,
    LoadingUI = 13,
    MissionUI = 14,
    MapUI = 15,
    EndlessUI = 16,
    EndlessFailUI = 17,
    EndlessGameUI = 18,
    EndlessPauseUI = 19,
    EndlessCollectUI = 20,
    FailUI = 21,
};

// One more than the highest value, FailUI at 21. It sizes the registry, so a kind at or beyond it
// would not be found.
inline constexpr int kUITypeCount = 22;

template <>
struct EnumNames<UIState> {
    using V = UIState;
    static constexpr std::pair<std::string_view, V> entries[] = {
        {"inactive", V::inactive}, {"active", V::active}, {"freeze", V::freeze}};
};

template <>
struct EnumNames<UIType> {
    using V = UIType;
    static constexpr std::pair<std::string_view, V> entries[] = {
        {"mainUI", V::mainUI},
        {"gameUI", V::gameUI},
        {"successUI", V::successUI},
        {"skinUI", V::skinUI},
        {"collectUI", V::collectUI},
        {"keyUI", V::keyUI},
        {"luckyBoxUI", V::luckyBoxUI},
        {"pauseUI", V::pauseUI},
        {"quitUI", V::quitUI},
        {"BonusMainUI", V::BonusMainUI},
        {"BonusSuccessUI", V::BonusSuccessUI},
        {"BonusGameUI", V::BonusGameUI},
        {"RateUI", V::RateUI},
        {"LoadingUI", V::LoadingUI},
        {"MissionUI", V::MissionUI},
        {"MapUI", V::MapUI},
        {"EndlessUI", V::EndlessUI},
        {"EndlessFailUI", V::EndlessFailUI},
        {"EndlessGameUI", V::EndlessGameUI},
        {"EndlessPauseUI", V::EndlessPauseUI},
        {"EndlessCollectUI", V::EndlessCollectUI},
        {"FailUI", V::FailUI}};
};

}  // namespace game
