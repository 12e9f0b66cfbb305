#pragma once

namespace game {
// Parses the command line, registers the game's components and runs the app.
int GameMain(int argc, char** argv);
}  // namespace game
