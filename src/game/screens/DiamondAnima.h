#pragma once
#include <functional>
#include <vector>

#include "game/foundation/EngineTypes.h"
#include "game/screens/FloatCurve.h"

namespace game {

// A burst of small reward icons flying on curved paths from a reward to its counter,
// spinning and scaling, each ending with a short pop. One flight at a time: a new one
// cancels the one in the air.
class DiamondAnima : public Component {
public:
    using OnFinishCallback = std::function<void()>;
    // progress = icons arrived / icons in a flight.
    using OnFinishPartCallback = std::function<void(float progress)>;

    struct DiamondAnimaData {
        int index = 0;
        float startTime = 0, endTime = 0;
        Vec3 startPos{0, 0, 0}, endPos{0, 0, 0}, middlePos{0, 0, 0};
        int rotateSign = 0;
        float rotateSpeed = 0, realRotateSpeed = 0;
    };

    // Templates of the flying icon and of its arrival pop (scene objects).
    WeakRef<GameObject> flipDiamond, idleDiamond;
    int flipDiamondCount = 10;
    std::vector<WeakRef<GameObject>> flipDiamondTransList, idleDiamondTransList;
    bool isInit = false;
    Vec3 startPos{0, 0, 0}, endPos{0, 0, 0};
    std::vector<DiamondAnimaData> dataList;
    // Time fraction to path fraction; path fraction to scale. Both must reach 1 at the end.
    FloatCurve flySpeedCurve = FloatCurve::Linear();
    FloatCurve flyScaleCurve = FloatCurve::Linear(1, 1);
    OnFinishCallback onFinish;
    OnFinishPartCallback onFinishPart;

    static constexpr float PopTime = 0.2f;

    void Awake() override;
    void Update() override;

    void ShowAnima(Vec3 start, Vec3 end);
    void StopAllAnima();
    // Icons waiting for their launch.
    int PendingLaunches() const { return isLaunching_ ? flipDiamondCount - nextLaunch_ : 0; }

private:
    void Init();
    void Launch(int i);
    void Arrive(size_t record);

    bool isLaunching_ = false;
    int nextLaunch_ = 0;
    float nextLaunchTime_ = 0;
};

}  // namespace game
