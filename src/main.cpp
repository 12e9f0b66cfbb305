#include "game/GameMain.h"

int main(int argc, char** argv) { return game::GameMain(argc, argv); }
