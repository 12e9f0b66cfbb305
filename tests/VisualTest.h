#pragma once
// How a visual test treats a machine without a display: the plain test run skips (it
// cannot render here), the xvfb-run CTest runs set PD_REQUIRE_VISUAL=1 and fail (they
// were meant to render). GL or a shader that fails with a display there is always a
// failure, never a skip.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/Window.h"

namespace pd_test {

inline bool VisualRequired() {
    const char* v = std::getenv("PD_REQUIRE_VISUAL");
    return v && *v && *v != '0';
}

}  // namespace pd_test

// Skips (plain run) or fails (PD_REQUIRE_VISUAL) the test when there is no display.
#define PD_REQUIRE_DISPLAY_OR_SKIP()                                                    \
    do {                                                                                \
        if (!engine::Window::DisplayAvailable()) {                                      \
            if (pd_test::VisualRequired())                                              \
                FAIL() << "no display, but PD_REQUIRE_VISUAL asks for a rendered test"; \
            GTEST_SKIP() << "no display: run under xvfb-run to render";                 \
        }                                                                               \
    } while (0)
