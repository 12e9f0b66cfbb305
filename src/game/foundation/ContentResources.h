#pragma once
#include <string>

#include "game/foundation/RecordFields.h"

namespace game {

// A row of "ContentResource": where the template of a course item id lives, relative
// to the course item folder.
struct ContentResources {
    int id = 0;
    std::string prefabPath;

    static const RecordFields<ContentResources>& Fields() {
        static const auto fields = RecordFields<ContentResources>()
                                       .Field("id", &ContentResources::id)
                                       .Field("prefabPath", &ContentResources::prefabPath);
        return fields;
    }
};

}  // namespace game
