#pragma once

namespace game {

// The three kinds of outfit piece a rider wears. The values are saved and sent on the
// bus, so they never change.
enum class SkinType { Board = 0, Head = 1, Suit = 2 };

}  // namespace game
