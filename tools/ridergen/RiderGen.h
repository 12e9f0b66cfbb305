#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace ridergen {

// The rider content made from content/riders/rider.json, keyed by path under the content
// root ("resources/2.Person Resources/1.person/person.json").
struct Output {
    std::map<std::string, std::string> files;
};

// Throws std::runtime_error naming the problem when the description is broken (a bone
// with an unknown parent, a pose of an unknown bone, a clip naming an unknown pose).
Output Generate(const std::filesystem::path& descriptionDir);

// The folders (under the content root) whose every file the generator makes.
std::vector<std::string> OwnedFolders();

// Writes every file under `contentRoot`, removing stale files in the owned folders.
// Returns the number of files whose text changed.
int WriteOutput(const Output& output, const std::filesystem::path& contentRoot);

}  // namespace ridergen
