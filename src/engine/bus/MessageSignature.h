#pragma once
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/Math.h"

namespace engine {

namespace bus_detail {

// A readable name of T for error lines. The engine's own vocabulary gets its short
// name; everything else (enums, game types) is read from the compiler's function
// signature, which names the type as the game's code spells it.
template <class T>
std::string_view TypeName() {
    if constexpr (std::is_same_v<T, Vec2>) {
        return "engine::Vec2";
    } else if constexpr (std::is_same_v<T, Vec3>) {
        return "engine::Vec3";
    } else if constexpr (std::is_same_v<T, Vec4>) {
        return "engine::Vec4";
    } else if constexpr (std::is_same_v<T, Quat>) {
        return "engine::Quat";
    } else if constexpr (std::is_same_v<T, std::string>) {
        return "std::string";
    } else {
        // GCC: "... [with T = SkinType; std::string_view = ...]", Clang: "... [T = SkinType]".
        std::string_view pretty = __PRETTY_FUNCTION__;
        const std::size_t at = pretty.find("T = ");
        if (at == std::string_view::npos) return "?";
        const std::size_t begin = at + 4;
        const std::size_t end = pretty.find_first_of(";]", begin);
        return pretty.substr(begin, end == std::string_view::npos ? end : end - begin);
    }
}

// "(bool, int)"; built once per signature, and only when an error line needs it.
template <class... A>
std::string_view DescribeSignature() {
    static const std::string text = [] {
        std::string s = "(";
        bool first = true;
        (void)first;  // unused for messages without arguments
        ((s += first ? "" : ", ", s += TypeName<A>(), first = false), ...);
        s += ")";
        return s;
    }();
    return text;
}

}  // namespace bus_detail

// The argument types of a message, as one comparable identity. There is exactly one
// MessageSignature object per list of argument types in the program, so comparing
// pointers compares signatures; no type names are built or compared per call.
struct MessageSignature {
    std::string_view (*describe)();

    // The signature of a message whose listeners take (A...), by value or const
    // reference alike.
    template <class... A>
    static const MessageSignature* Of();
};

namespace bus_detail {
template <class... A>
inline constexpr MessageSignature kSignature{&DescribeSignature<A...>};
}  // namespace bus_detail

template <class... A>
const MessageSignature* MessageSignature::Of() {
    return &bus_detail::kSignature<std::remove_cvref_t<A>...>;
}

}  // namespace engine
