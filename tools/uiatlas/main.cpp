// uiatlas DESCRIPTION FONT OUTDIR: paints the UI atlas described in DESCRIPTION.
#include <cstdio>
#include <exception>

#include "UiAtlas.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: uiatlas DESCRIPTION.json FONT.ttf OUTDIR\n");
        return 2;
    }
    try {
        uiatlas::Build(argv[1], argv[2], argv[3]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "uiatlas: %s\n", e.what());
        return 1;
    }
    return 0;
}
