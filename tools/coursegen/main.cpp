// coursegen: makes the course pieces, course items, tutorial and bonus content, finish
// line, luck-box prop, course effects and the content-item table from the descriptions
// in content/course/, writing them under the content root.
//
//   coursegen <description folder> <content root>
#include <exception>
#include <iostream>

#include "Generator.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: coursegen <description folder> <content root>\n";
        return 2;
    }
    try {
        coursegen::Output output = coursegen::Generate(argv[1]);
        int changed = coursegen::WriteOutput(output, argv[2]);
        std::cout << "coursegen: " << output.files.size() << " files, " << changed << " changed\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "coursegen: " << e.what() << "\n";
        return 1;
    }
}
