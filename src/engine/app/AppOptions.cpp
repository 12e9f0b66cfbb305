/*
 * Turns the command line into an AppOptions and works out where saves go. ParseCommandLine walks
 * argv once and writes each accepted value straight into the caller's struct, stopping at the
 * first bad argument with one line in `error`; fields set before that point keep their new values,
 * so after a false the struct is a mix of parsed and default ones. ResolveDataDir then works from
 * the parsed options and, when they name no folder, from the environment.
 */
#include "engine/app/AppOptions.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace engine {

namespace {

// The whole text must be the number: "12" passes, while "12px" stops at the p and fails the end
// check. Empty text, a leading plus or space, and a value too large for T fail as well.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// Same whole-text rule as ParseNumber: "1.5" and "1e3" pass, "1,5" stops at the comma and fails.
bool ParseDouble(std::string_view text, double& out) {
    // from_chars for double is available in GCC 11+, and it ignores the locale.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::string CommandLineUsage() {
    return "usage: powderdash [--headless] [--window WxH] [--autoplay] [--frames N] [--seconds S]\n"
           "                  [--screenshot FILE] [--report FILE] [--data-dir DIR] [--seed N]\n"
           "                  [--quality VeryGood|Good|Middle|Poor|VeryPoor] [--ads "
           "ready|never|slow]\n"
           "                  [--scene NAME] [--open SCREEN] [--set Name=value ...]\n";
}

bool ParseCommandLine(int argc, const char* const* argv, AppOptions& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // Moves i onto the value, so the loop's own ++i then steps past it. The next argument is
        // taken as it stands, even with a leading dash, which is how "--frames -5" gets as far as
        // the range check.
        auto value = [&](std::string_view& out) {
            if (i + 1 >= argc) {
                error = std::string(arg) + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string_view v;
        if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--autoplay") {
            o.autoplay = true;
        } else if (arg == "--help" || arg == "-h") {
            // Parsing goes on after this, so a bad argument behind --help still makes the call
            // fail.
            o.help = true;
        } else if (arg == "--window") {
            if (!value(v)) return false;
            // Splits at the first x: "540x960" gives 540 and 960, while "540x" leaves an empty
            // height that does not parse.
            size_t x = v.find('x');
            if (x == std::string_view::npos || !ParseNumber(v.substr(0, x), o.windowWidth) ||
                !ParseNumber(v.substr(x + 1), o.windowHeight) || o.windowWidth <= 0 ||
                o.windowHeight <= 0) {
                error = "--window wants WIDTHxHEIGHT, got " + std::string(v);
                return false;
            }
            o.windowRequested = true;
        } else if (arg == "--frames") {
            if (!value(v)) return false;
            // Zero passes. Negative numbers are refused, so the -1 that means no limit comes from
            // the default alone.
            if (!ParseNumber(v, o.frames) || o.frames < 0) {
                error = "--frames wants a whole number, got " + std::string(v);
                return false;
            }
        } else if (arg == "--seconds") {
            if (!value(v)) return false;
            if (!ParseDouble(v, o.seconds) || o.seconds < 0) {
                error = "--seconds wants a number of seconds, got " + std::string(v);
                return false;
            }
        } else if (arg == "--seed") {
            if (!value(v)) return false;
            // Read into a local first, so the optional stays empty unless the number was good. The
            // type is unsigned, so "-1" is refused.
            uint64_t seed = 0;
            if (!ParseNumber(v, seed)) {
                error = "--seed wants a whole number, got " + std::string(v);
                return false;
            }
            o.seed = seed;
        } else if (arg == "--screenshot") {
            if (!value(v)) return false;
            o.screenshot = v;
        } else if (arg == "--report") {
            if (!value(v)) return false;
            o.report = v;
        } else if (arg == "--data-dir") {
            if (!value(v)) return false;
            o.dataDir = v;
        } else if (arg == "--quality") {
            if (!value(v)) return false;
            // Any text is accepted here, unlike --ads, which checks its three words on the spot.
            o.quality = v;
        } else if (arg == "--scene") {
            if (!value(v)) return false;
            o.scene = v;
        } else if (arg == "--open") {
            if (!value(v)) return false;
            o.openScreen = v;
        } else if (arg == "--ads") {
            if (!value(v)) return false;
            if (v != "ready" && v != "never" && v != "slow") {
                error = "--ads wants ready, never or slow, got " + std::string(v);
                return false;
            }
            o.ads = v;
        } else if (arg == "--set") {
            if (!value(v)) return false;
            // The first dot must lie before the first equals sign with text on both sides of it.
            // "FrameGuard.isEnabled=false" has them at 10 and 20 and passes; "A=1.5" (dot after
            // the sign), ".b=1" (no type) and "A.=1" (no field) are refused.
            size_t eq = v.find('=');
            size_t dot = v.find('.');
            if (eq == std::string_view::npos || dot == std::string_view::npos || dot > eq ||
                dot == 0 || dot + 1 == eq) {
                error = "--set wants Type.field=value, got " + std::string(v);
                return false;
            }
            // Cut at the first equals sign, so the value may be empty or hold more of them.
            // Repeated names are all kept, in the order given.
            o.sets.emplace_back(std::string(v.substr(0, eq)), std::string(v.substr(eq + 1)));
        } else {
            error = "unknown argument " + std::string(arg);
            return false;
        }
    }
    return true;
}

// The first source that is set wins: the option, XDG_DATA_HOME, HOME, then a folder relative to
// the working directory. A variable that is set but empty counts as unset.
std::string ResolveDataDir(const AppOptions& options) {
    std::filesystem::path dir;
    if (!options.dataDir.empty()) {
        dir = options.dataDir;
    } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        dir = std::filesystem::path(xdg) / "powderdash";
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        dir = std::filesystem::path(home) / ".local" / "share" / "powderdash";
    } else {
        dir = "powderdash-data";
    }
    std::error_code ec;
    // This overload reports failure through ec instead of throwing, and a folder that already
    // exists is no error. The path is returned either way.
    std::filesystem::create_directories(dir, ec);
    return dir.string();
}

}  // namespace engine
