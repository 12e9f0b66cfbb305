#pragma once
#include "game/foundation/EngineTypes.h"

namespace game {

// Developer aid: plays every sound kind in turn through the sound manager, so a
// person at the window (or a test on the silent backend) hears each one. Off unless
// `--set SoundCheck.isRunning=true`.
class SoundCheck : public Component {
public:
    bool isRunning = false;
    float gapSeconds = 1.2f;  // between two kinds; loops play this long and then stop

    void Update() override;
    bool finished() const { return next_ >= kinds_; }

private:
    void PlayNext();
    static constexpr int kinds_ = 19;
    int next_ = 0;
    int loopOn_ = -1;
    float wait_ = 0;
};

}  // namespace game
