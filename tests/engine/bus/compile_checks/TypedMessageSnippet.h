/*
 * Declares message constants whose template arguments fix what each message carries, next to empty
 * handlers that either match one of those lists or miss it in one way. A check pairs one constant
 * with one handler or one set of arguments, so only the types decide whether it compiles.
 */
#pragma once
// What every typed-message compile check starts from: a few messages and a listener
// with handlers of right and wrong parameter types.
#include "engine/bus/Messenger.h"

namespace snippet {

enum class SkinKind { Board, Head, Suit };

inline constexpr engine::Message<> StartGame{"Messenger_StartGame"};
inline constexpr engine::Message<bool, int> PlayerLanded{"Messenger_PlayerLanded"};
inline constexpr engine::Message<int, float> UpdateFlipBoostView{"Messenger_UpdateFlipBoostView"};
inline constexpr engine::Message<engine::Vec2> OnPointerMove{"Messenger_OnPointerMove"};
inline constexpr engine::Message<engine::Vec3> ChangeFinishPos{"Messenger_ChangeFinishPos"};
inline constexpr engine::Message<SkinKind, int> SelectSkinItem{"Messenger_SelectSkinItem"};

struct Listener {
    void Hear() {}
    void Landed(bool, int) {}
    // Counts as an exact match for bool and int: const references are accepted, while the int& of
    // LandedMutableRef is rejected.
    void LandedByConstRef(const bool&, const int&) {}
    void LandedIntInt(int, int) {}
    void LandedFloatFlips(bool, float) {}
    void LandedMutableRef(bool, int&) {}
    void LandedMoved(bool, int&&) {}
    void LandedPerfectOnly(bool) {}
    void Flip(int, float) {}
    void FlipDouble(int, double) {}
    void Move(engine::Vec2) {}
    void Finish(const engine::Vec3&) {}
    void FinishAsVec2(engine::Vec2) {}
    void Skin(SkinKind, int) {}
    void SkinAsInt(int, int) {}
};

}  // namespace snippet
