#pragma once
#include <string>
#include <vector>

#include "game/foundation/EngineTypes.h"

namespace engine {
class MeshRenderer;
}

namespace game {

// Sits on every outfit template that dresses the body's bones (helmets, suits). Such a
// template has one child per bone it dresses, named after that bone, holding the
// piece's segments on it; this records those names so the wearer can hang each child
// on its bone. Recorded when the templates are made; the game only reads it.
class SkinBoneSave : public Component {
public:
    WeakRef<engine::MeshRenderer> mSkinnedMesh;  // the piece's main renderer
    std::vector<std::string> boneNameList;       // the bone children, in order
    std::string rootBone;                        // the top bone the piece dresses
    WeakRef<Transform> rootBoneTrans;            // that bone of the wearer, once worn
    // Once worn: the children now hanging on the wearer's bones. Taking the piece off
    // removes them with it. The body template names those of the pieces it wears.
    std::vector<WeakRef<GameObject>> boundParts;

    // Records the names of this object's children as the bone list, and the first of
    // them as the root bone when none is named.
    void SaveBoneName();
};

}  // namespace game
