#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace coursegen {

// The course content of the game, made from the compact descriptions in content/course/
// (common.json: course items, shared item patterns, bonus, tutorial, finish and effects;
// one file per theme: palette, props, road styles, decoration rules, content lists).
//
// Every file the generator writes, keyed by its path under the content root
// ("resources/1.Scene Resources/SnowScene/Art/Road1/Road/R1_0_Groomed.json").
struct Output {
    std::map<std::string, std::string> files;
};

// Throws std::runtime_error naming the description and the problem when a description
// is broken or breaks a course rule (a ramp whose landing is not clear, an obstacle
// line that leaves no way around, ...).
Output Generate(const std::filesystem::path& descriptionDir);

// The folders (under the content root) whose every file the generator makes: a file
// there that it does not make is stale.
std::vector<std::string> OwnedFolders();

// Writes every file under `contentRoot`, removing stale files in the owned folders.
// Returns the number of files whose text changed.
int WriteOutput(const Output& output, const std::filesystem::path& contentRoot);

// Writes generated files (paths relative to the content root) where they differ from
// what is there, and removes files under the generator's own folders that it no longer
// makes. Returns how many files changed. Shared by every content generator.
int WriteGeneratedFiles(const std::map<std::string, std::string>& files,
                        const std::filesystem::path& contentRoot,
                        const std::vector<std::string>& ownedFolders);

}  // namespace coursegen
