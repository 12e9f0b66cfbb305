#pragma once
// Benchmarks that draw restart themselves under a virtual display (Mesa llvmpipe) when
// the machine has none, rather than skip what they came to measure.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace pd_support {

// Returns only when no restart happened (a display is there, the restart already ran,
// or xvfb-run is missing: `program` then says so).
inline void RestartUnderXvfbWithoutDisplay(int argc, char** argv, const char* program) {
    const char* display = std::getenv("DISPLAY");
    if ((display && *display) || std::getenv("PD_BENCH_UNDER_XVFB") ||
        access("/usr/bin/xvfb-run", X_OK) != 0)
        return;
    setenv("PD_BENCH_UNDER_XVFB", "1", 1);
    std::vector<char*> args = {const_cast<char*>("xvfb-run"), const_cast<char*>("-a"),
                               const_cast<char*>("-s"),
                               const_cast<char*>("-screen 0 1280x1024x24")};
    for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    execv("/usr/bin/xvfb-run", args.data());
    std::fprintf(stderr, "%s: cannot start xvfb-run\n", program);
}

}  // namespace pd_support
