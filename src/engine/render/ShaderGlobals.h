#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// Shader parameters shared by every material, such as "_CurvePara" (the world bend).
class ShaderGlobals {
public:
    // The globals in force (installed with Service<ShaderGlobals>), else a process default.
    static ShaderGlobals& Current();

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

// The facade game code sets global shader parameters through.
namespace Shader {
void SetGlobalFloat(std::string_view name, float value);
float GetGlobalFloat(std::string_view name);
void SetGlobalColor(std::string_view name, engine::Color value);
engine::Color GetGlobalColor(std::string_view name);
}  // namespace Shader
