#include "game/GameMain.h"
#include "showcase/ShowcaseComponents.h"

int main(int argc, char** argv) {
    // `--scene Showcase` needs its components known before any scene loads.
    showcase::RegisterShowcaseComponents();
    return game::GameMain(argc, argv);
}
