// ridergen: makes the rider body, its clips and controller, the default outfit pieces,
// the contact point and the crown from the description in content/riders/.
//
//   ridergen <description folder> <content root>
#include <exception>
#include <iostream>

#include "RiderGen.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: ridergen <description folder> <content root>\n";
        return 2;
    }
    try {
        ridergen::Output output = ridergen::Generate(argv[1]);
        int changed = ridergen::WriteOutput(output, argv[2]);
        std::cout << "ridergen: " << output.files.size() << " files, " << changed << " changed\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "ridergen: " << e.what() << "\n";
        return 1;
    }
}
