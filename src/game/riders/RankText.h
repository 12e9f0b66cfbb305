#pragma once
#include <string>

#include "game/foundation/EngineTypes.h"

namespace engine {
class DebugLabel;
}

namespace game {

// The rank label over a robot's head ("2nd", "3rd", ...). UI3DManager places its object
// where the world shows the robot's head (bend included) and sets its text and colour;
// this component only draws what it was told.
class RankText : public Component {
public:
    std::string text;
    Color color{1, 1, 1, 1};
    bool shown = true;
    // Pixel height of the letters at the reference height of 1280.
    float fontSize = 40;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // The label's text, colour and visibility; nothing is redrawn when nothing changed.
    void Set(int rank, Color c, bool show);
    void SetColor(Color c);
    void SetShown(bool show);
    // The head point before the bend; the drawing projects from it (the label's own
    // position is already bent).
    void SetAnchor(Vec3 unbent);

    // "2nd", "3rd", "4th", "11th", "21th"; empty for the leader (who wears the crown).
    static void RankString(int rank, std::string& out);

private:
    void Apply();
    engine::DebugLabel* view = nullptr;
    Vec3 anchor{0, 0, 0};
};

}  // namespace game
