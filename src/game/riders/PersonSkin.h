#pragma once
#include <array>
#include <map>
#include <vector>

#include "game/economy/SkinType.h"
#include "game/foundation/EngineTypes.h"

namespace game {

// A look that switches prepared objects on and off instead of loading outfit meshes:
// every piece of every kind has its objects ready on the body, and wearing a piece
// shows its objects (plus those meant for the race or for a display stand).
class PersonSkin : public Component {
public:
    struct SkinData {
        int id = 0;
        std::vector<WeakRef<GameObject>> objects;            // shown everywhere
        std::vector<WeakRef<GameObject>> objectsInGame;      // shown only in a race
        std::vector<WeakRef<GameObject>> objectsInDisaplay;  // shown only on a display
    };

    std::vector<SkinData> headSkinData;
    std::vector<SkinData> suitSkinData;
    std::vector<SkinData> boardSkinData;
    // Per kind, piece id -> index into that kind's list.
    std::map<SkinType, std::map<int, int>> skinIdIndexDic;
    bool isInit = false;
    bool isInGame = false;

    // Hides everything, indexes the pieces the first time, and starts following the
    // worn pieces.
    void Init(bool inGame);
    // Shows the piece `id` of the kind (and hides the kind's other pieces).
    void ChangeSkinDataID(SkinType type, int id);
    void DiableSkinDataID(SkinType type, int id);
    // Stops following the worn pieces.
    void DoDisable();
    void OnDestroy() override;

private:
    std::vector<SkinData>& DataOf(SkinType type);
    SkinData* Find(SkinType type, int id);
    static void Show(SkinData& data, bool shown, bool inGame);
    bool isListening = false;
};

}  // namespace game
