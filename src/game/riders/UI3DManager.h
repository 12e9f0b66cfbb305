#pragma once
#include <vector>

#include "game/foundation/MSingleton.h"

namespace game {

class RankText;

// Floats a rank label over every robot's head. A label sits where the world shows the
// head — the world is drawn bent down with distance, so the label is bent the same way
// in the camera's space — and fades from white to a pale blue with distance ahead of
// the player, vanishing past 50. Endless runs show none.
class UI3DManager : public MSingleton<UI3DManager> {
public:
    struct RankEntry {
        WeakRef<GameObject> node;
        WeakRef<GameObject> label;
        RankText* text = nullptr;  // lives as long as `label`
    };
    // Rider node -> label; reserved at creation, so a race never grows it.
    std::vector<RankEntry> rankDic;
    WeakRef<Transform> rankParent;
    Color oriColor{1, 1, 1, 1};
    Color farColor{0.7529412f, 0.8980392f, 1, 1};

    // The label stands this far above the rider's origin.
    static constexpr float kHeadHeight = 1.85f;
    static constexpr float kHideAhead = 50;
    static constexpr float kFadeStart = 30;
    static constexpr float kFadeLength = 20;
    static constexpr int kCapacity = 48;

    void Awake() override;
    // Labels follow their riders again once the camera has moved this frame.
    void LateUpdate() override;

    void ShowRank(GameObject* node);
    void HideRank(GameObject* node);
    void UpdateRank(GameObject* node, int rank);
    void UpdateRankPos(GameObject* node);

    // The label of a node, or nullptr (for tests and the report).
    RankText* GetRankText(const GameObject* node) const;
    // The colour at distance `d` ahead of the player (d <= 50).
    Color ColorAt(float d) const;

private:
    RankEntry* Find(const GameObject* node);
    void Place(RankEntry& entry);
};

}  // namespace game
