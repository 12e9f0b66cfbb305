#pragma once
#include <filesystem>

namespace engine {

// Where the game's content/ folder is: $PD_CONTENT_DIR when it names a folder, else
// `compiledDefault` (the source tree's content/, baked in by the build), else "content"
// beside the executable; never a folder of the working directory. The result is absolute
// so a later change of directory does not lose it. Logs when nothing fits and returns
// "content" so the loaders report each missing file.
std::filesystem::path FindContentRoot(const char* compiledDefault);

}  // namespace engine
