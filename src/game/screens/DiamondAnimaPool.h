#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "game/foundation/EngineTypes.h"
#include "game/screens/FloatCurve.h"

namespace game {

// Reward icons in pooled groups: several flights at once, each tagged with an id that
// its progress reports carry. Icons come from a free list that grows when a flight needs
// more than it holds, and go back to it after their pop.
class DiamondAnimaPool : public Component {
public:
    using OnFinishCallback = std::function<void()>;
    using OnFinishPartCallback = std::function<void(float progress, int id)>;

    struct FlipItem {
        WeakRef<GameObject> flipDiamond, idleDiamond;
    };
    struct DiamondAnimaData {
        float startTime = 0, endTime = 0;
        Vec3 startPos{0, 0, 0}, endPos{0, 0, 0}, middlePos{0, 0, 0};
        int rotateSign = 0;
        float rotateSpeed = 0, realRotateSpeed = 0;
        std::shared_ptr<FlipItem> flipItem;
    };
    struct FlipData {
        std::vector<DiamondAnimaData> list;
        int id = 0;
        int arrived = 0;
    };
    struct InputData {
        Vec3 startPos{0, 0, 0}, endPos{0, 0, 0};
        int id = 0;
    };

    WeakRef<GameObject> flipDiamond, idleDiamond;
    int flipDiamondCount = 10;
    bool isInit = false;
    FloatCurve flySpeedCurve = FloatCurve::Linear();
    FloatCurve flyScaleCurve = FloatCurve::Linear(1, 1);
    std::vector<std::shared_ptr<FlipItem>> flipItemDespawnList;
    std::vector<FlipData> flipList;
    OnFinishCallback onFinish;
    OnFinishPartCallback onFinishPart;

    static constexpr float PopTime = 0.2f;

    void Awake() override;
    void Update() override;

    // Refused while a flight runs unless `isMultiple`.
    void ShowAnima(InputData inputData, bool isMultiple);
    // Adds `count` free icons; with `isIncludeFirst` the first is the templates themselves.
    void Preload(int count, bool isIncludeFirst);

private:
    void Arrive(FlipData& flight, size_t icon);
};

}  // namespace game
