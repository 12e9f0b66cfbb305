#pragma once

namespace engine {

// How a tween with more than one loop runs its next loop.
enum class LoopType {
    Restart,      // from the start value again
    Yoyo,         // back and forth: every second loop runs backwards
    Incremental,  // each loop continues from where the previous one ended
};

// How a rotation tween gets from its start to its end.
enum class RotateMode {
    Fast,           // the shortest way (at most 180 degrees on any axis)
    FastBeyond360,  // Euler angles interpolated as numbers: whole turns are kept
    LocalAxisAdd,   // the given Euler angles turned about the object's own axes (always relative)
};

}  // namespace engine
