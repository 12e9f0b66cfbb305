#pragma once
#include "engine/render/Renderer.h"

namespace engine {

// The headless renderer: culls, sorts and batches like the GL one and counts the
// draws, but submits nothing. Needs no window and no GPU.
class NullRenderer : public Renderer {
public:
    const char* name() const override { return "null"; }

protected:
    void Execute(const FrameData&) override {}
};

}  // namespace engine
