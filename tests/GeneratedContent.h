#pragma once
// Generated content is committed beside its descriptions: a check that what is committed
// is exactly what the generator makes, and that nothing stale lies in its folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace testing_content {

inline std::string ReadWhole(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// `files` maps paths under `content` to their generated text; `owned` are the folders only
// the generator writes; `target` is the build target that regenerates them.
inline void ExpectCommittedIsGenerated(const std::map<std::string, std::string>& files,
                                       const std::filesystem::path& content,
                                       const std::vector<std::string>& owned, const char* target) {
    namespace fs = std::filesystem;
    int differing = 0;
    for (const auto& [path, text] : files)
        if (!fs::exists(content / path) || ReadWhole(content / path) != text)
            if (++differing <= 10)
                ADD_FAILURE() << path << " differs (cmake --build build --target " << target << ")";
    EXPECT_EQ(differing, 0);
    for (const std::string& folder : owned)
        for (const auto& e : fs::recursive_directory_iterator(content / folder))
            if (e.is_regular_file()) {
                std::string rel = fs::relative(e.path(), content).generic_string();
                EXPECT_TRUE(files.count(rel)) << rel << " is not made by the generator";
            }
}

}  // namespace testing_content
