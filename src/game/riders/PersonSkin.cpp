/*
 * Shows and hides ready-made objects to match the worn pieces. Init hides every piece, builds the
 * id index once and subscribes to the skin-change message, whose handler looks the piece up and
 * leaves just that one of its kind visible. The isInGame value given to Init picks the race or
 * display extras in later changes. DoDisable ends the subscription and also runs on destruction,
 * so the messenger keeps no handler to a dead component.
 */
#include "game/riders/PersonSkin.h"

#include "engine/bus/Messenger.h"
#include "game/foundation/ConstantVar.h"

namespace game {

namespace {
void SetActive(std::vector<WeakRef<GameObject>>& list, bool active) {
    for (auto& ref : list)
        if (GameObject* go = ref.Get()) go->SetActive(active);
}
}  // namespace

std::vector<PersonSkin::SkinData>& PersonSkin::DataOf(SkinType type) {
    return type == SkinType::Head   ? headSkinData
           : type == SkinType::Suit ? suitSkinData
                                    : boardSkinData;
}

// Returns nullptr for an unknown kind or id, and also when the list has become shorter than the
// stored index. The index is built once, so reordering a list after Init would make ids point to
// the wrong entries.
PersonSkin::SkinData* PersonSkin::Find(SkinType type, int id) {
    auto kind = skinIdIndexDic.find(type);
    if (kind == skinIdIndexDic.end()) return nullptr;
    auto it = kind->second.find(id);
    if (it == kind->second.end()) return nullptr;
    std::vector<SkinData>& list = DataOf(type);
    return it->second < static_cast<int>(list.size()) ? &list[static_cast<size_t>(it->second)]
                                                      : nullptr;
}

// Hiding turns off both extra sets whatever inGame says, so a switch between race and display
// leaves nothing behind.
void PersonSkin::Show(SkinData& data, bool shown, bool inGame) {
    SetActive(data.objects, shown);
    if (!shown) {
        SetActive(data.objectsInGame, false);
        SetActive(data.objectsInDisaplay, false);
        return;
    }
    SetActive(inGame ? data.objectsInGame : data.objectsInDisaplay, true);
}

void PersonSkin::Init(bool inGame) {
    isInGame = inGame;
    for (SkinType type : {SkinType::Head, SkinType::Suit, SkinType::Board})
        for (SkinData& data : DataOf(type)) Show(data, false, inGame);
    if (!isInit) {
        isInit = true;
        for (SkinType type : {SkinType::Head, SkinType::Suit, SkinType::Board}) {
            std::vector<SkinData>& list = DataOf(type);
            // If two entries share an id, the later one wins the index.
            for (size_t i = 0; i < list.size(); ++i)
                skinIdIndexDic[type][list[i].id] = static_cast<int>(i);
        }
    }
    // Init may run again to switch modes; the flag keeps the handler from being added twice.
    if (!isListening) {
        isListening = true;
        Messenger::AddListener(ConstantVar::Messenger_ChangeSkin, this,
                               &PersonSkin::ChangeSkinDataID);
    }
}

void PersonSkin::ChangeSkinDataID(SkinType type, int id) {
    SkinData* wanted = Find(type, id);
    if (!wanted) return;
    // One piece of a kind at a time: the one worn before goes away.
    for (SkinData& data : DataOf(type))
        if (&data != wanted) Show(data, false, isInGame);
    Show(*wanted, true, isInGame);
}

void PersonSkin::DiableSkinDataID(SkinType type, int id) {
    if (SkinData* data = Find(type, id)) Show(*data, false, isInGame);
}

void PersonSkin::DoDisable() {
    if (!isListening) return;
    isListening = false;
    Messenger::RemoveListener(ConstantVar::Messenger_ChangeSkin, this,
                              &PersonSkin::ChangeSkinDataID);
}

void PersonSkin::OnDestroy() {
    DoDisable();
}

}  // namespace game
