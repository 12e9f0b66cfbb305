#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fxgen {

// The effect templates made from content/effects/*.json, keyed by path under the content
// root ("resources/3.Effect/e_snow_nomal.json").
struct Output {
    std::map<std::string, std::string> files;
};

// Reads every description file of the folder in name order. Throws std::runtime_error
// naming the effect and the problem when a description is broken (an unknown key, a
// colour not in the palette, a style that does not exist, a path made twice).
Output Generate(const std::filesystem::path& descriptionDir);

// The folders (under the content root) whose every file the generator makes.
std::vector<std::string> OwnedFolders();

// Writes every file under `contentRoot`, removing stale files in the owned folders.
// Returns the number of files whose text changed.
int WriteOutput(const Output& output, const std::filesystem::path& contentRoot);

}  // namespace fxgen
