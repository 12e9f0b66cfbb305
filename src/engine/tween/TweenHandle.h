#pragma once
#include "engine/tween/TweenControl.h"

namespace engine {

// A handle to one tween (or to a sequence seen as a tween). Cheap to copy and keep in a
// field; default-constructed it refers to nothing.
class TweenHandle final : public TweenControl<TweenHandle> {
public:
    TweenHandle() = default;

private:
    friend class TweenManager;
    friend class Tween;
    friend class SequenceHandle;
    template <class>
    friend class TweenControl;
    TweenHandle(uint32_t index, uint64_t id) : TweenControl(index, id) {}
};

}  // namespace engine
