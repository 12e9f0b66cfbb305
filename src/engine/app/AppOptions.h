#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// The command line of the game:
// powderdash [--headless] [--window WxH] [--autoplay] [--frames N] [--seconds S]
//   [--screenshot FILE] [--report FILE] [--data-dir DIR] [--seed N] [--quality NAME]
//   [--ads ready|never|slow] [--scene NAME] [--open SCREEN] [--set Name=value ...]
struct AppOptions {
    bool headless = false;
    bool windowRequested = false;  // --window was given: a window must open
    int windowWidth = 540;
    int windowHeight = 960;
    bool autoplay = false;
    int frames = -1;      // stop after this many frames (-1: no limit)
    double seconds = -1;  // stop after this much game time (-1: no limit)
    std::string screenshot;
    std::string report;
    std::string dataDir;  // empty: $XDG_DATA_HOME/powderdash (or ~/.local/share/powderdash)
    std::optional<uint64_t> seed;
    std::string quality;
    std::string ads = "ready";
    std::string scene;  // start in this scene instead of the game's own start
    // A developer aid: the game opens this screen (by its kind's name) over its first one.
    std::string openScreen;
    std::vector<std::pair<std::string, std::string>> sets;  // --set Name=value, in order
    bool help = false;
    // Where content/ lives; set by the game from its build (not a command-line flag).
    std::string contentDir;
};

// Parses argv. On a bad argument returns false and explains in `error`.
bool ParseCommandLine(int argc, const char* const* argv, AppOptions& options, std::string& error);
std::string CommandLineUsage();

// The saves folder the options ask for (created if missing).
std::string ResolveDataDir(const AppOptions& options);

}  // namespace engine
