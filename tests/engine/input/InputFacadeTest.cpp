// The Input facade reads the installed service; without one nothing is pressed and
// nothing written is kept for the next service.
#include <gtest/gtest.h>

#include "engine/core/Service.h"
#include "engine/input/Input.h"

using engine::InputService;
using engine::Key;
using engine::Vec2;

namespace {

TEST(InputFacade, ReadsTheInstalledService) {
    InputService input;
    engine::ScopedService<InputService> scope(&input);
    input.BeginFrame();
    input.InjectKey(Key::Escape, true);
    input.InjectTouchBegin(3, {1, 2});
    EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), Vec2(1, 2));
    EXPECT_EQ(Input::screenWidth(), 540);
    Input::SetMultiTouchEnabled(false);
    EXPECT_FALSE(input.multiTouchEnabled());
}

TEST(InputFacade, WithoutAServiceNothingIsPressedAndNothingIsKept) {
    ASSERT_EQ(engine::CurrentInput(), nullptr);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::FindTouch(0), nullptr);
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetKeyDown(Key::Escape));
    EXPECT_EQ(Input::screenWidth(), 540);
    EXPECT_EQ(Input::screenHeight(), 960);
    // A write with no service goes nowhere: neither the facade nor a service installed
    // afterwards remembers it.
    Input::SetMultiTouchEnabled(false);
    EXPECT_TRUE(Input::multiTouchEnabled());
    InputService input;
    engine::ScopedService<InputService> scope(&input);
    EXPECT_TRUE(Input::multiTouchEnabled());
}

}  // namespace
