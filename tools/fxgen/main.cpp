// fxgen: makes the effect templates from the descriptions in content/effects/.
//
//   fxgen <description folder> <content root>
#include <exception>
#include <iostream>

#include "FxGen.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: fxgen <description folder> <content root>\n";
        return 2;
    }
    try {
        fxgen::Output output = fxgen::Generate(argv[1]);
        int changed = fxgen::WriteOutput(output, argv[2]);
        std::cout << "fxgen: " << output.files.size() << " files, " << changed << " changed\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "fxgen: " << e.what() << "\n";
        return 1;
    }
}
