#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// Shader parameters shared by every material, such as "_CurvePara" (the world bend).
// The app owns one and installs it with Service<ShaderGlobals>.
class ShaderGlobals {
public:
    // The globals in force, or nullptr when none are installed.
    static ShaderGlobals* Current();

    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name, float fallback = 0) const;
    void SetColor(std::string_view name, Color value);
    Color GetColor(std::string_view name, Color fallback = Color{}) const;
    void Clear();

private:
    std::vector<std::pair<std::string, float>> floats_;
    std::vector<std::pair<std::string, Color>> colors_;
};

}  // namespace engine

// The facade game code sets global shader parameters through. With no globals
// installed a set goes nowhere and a read gives 0 (or a clear colour).
namespace Shader {
void SetGlobalFloat(std::string_view name, float value);
float GetGlobalFloat(std::string_view name);
void SetGlobalColor(std::string_view name, engine::Color value);
engine::Color GetGlobalColor(std::string_view name);
}  // namespace Shader
