#pragma once
#include <string>

#include "game/foundation/EngineTypes.h"

namespace engine {
class Camera;
class UILabel;
}  // namespace engine

namespace game {

// The rank label over a robot's head ("2nd", "3rd", ...): a UI label on its own object.
// UI3DManager works out where the world shows the robot's head (bend included) and
// what the label says and how pale it is; this component puts the label there on the
// screen, a little smaller the further away it is, as a label hung in the world would.
class RankText : public Component {
public:
    std::string text;
    Color color{1, 1, 1, 1};
    bool shown = true;
    // The label's place in the world, bent as the world is drawn.
    Vec3 worldPosition{0, 0, 0};
    // Up to this distance from the camera the label has its own size; further away it
    // shrinks (down to a limit, so it stays readable).
    float referenceDepth = 9;

    void Awake() override;

    // The label's text, colour and visibility; the label is touched only on a change.
    void Set(int rank, Color c, bool show);
    void SetColor(Color c);
    void SetShown(bool show);
    // Where the label stands in the world, seen through `camera` (none: not drawn).
    void Place(Vec3 bentWorld, const engine::Camera* camera);

    // "2nd", "3rd", "4th", "11th", "21th"; empty for the leader (who wears the crown).
    static void RankString(int rank, std::string& out);

    bool onScreen() const { return onScreen_; }

private:
    void Apply();
    engine::UILabel* label = nullptr;
    bool onScreen_ = false;
};

}  // namespace game
