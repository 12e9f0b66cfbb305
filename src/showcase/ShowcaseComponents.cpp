/*
 * Makes ShowcaseMover known by name and exposes its motion settings as fields, so a scene can set
 * the path, speed and starting angle of each object.
 */
#include "showcase/ShowcaseComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/JsonMath.h"
#include "showcase/ShowcaseMover.h"

namespace showcase {

void RegisterShowcaseComponents() {
    engine::ComponentRegistry::Instance()
        .Register<ShowcaseMover>("ShowcaseMover")
        .Field("center", &ShowcaseMover::center)
        .Field("radius", &ShowcaseMover::radius)
        .Field("angularSpeed", &ShowcaseMover::angularSpeed)
        .Field("bobHeight", &ShowcaseMover::bobHeight)
        .Field("phase", &ShowcaseMover::phase);
}

}  // namespace showcase
