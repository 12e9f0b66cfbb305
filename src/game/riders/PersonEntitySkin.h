#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "engine/tween/TweenHandle.h"
#include "game/foundation/EngineTypes.h"

namespace engine {
class Animator;
class Material;
class MeshRenderer;
}  // namespace engine

namespace game {

class SkinBoneSave;

// The outfit a rider body wears: a head (helmet and optional goggles), a suit, and a
// board with its two sticks. Pieces are loaded from their templates by the names in
// the outfit tables. A helmet or suit template holds one child per bone it dresses,
// named after the bone; wearing it hangs each child on the body's bone of that name.
// Goggles, boards and sticks are single objects placed under their attachment nodes.
// It also swaps the pieces' materials for the bonus level's look and blinks them
// white after a revive.
class PersonEntitySkin : public Component {
public:
    // ---- Designer-set (the body template) ----
    WeakRef<engine::Animator> mAnimator;
    WeakRef<Transform> glassesRoot;
    WeakRef<Transform> leftStickRoot;
    WeakRef<Transform> rightStickRoot;
    WeakRef<Transform> leftBoardRoot;
    WeakRef<Transform> rightBoardRoot;
    WeakRef<GameObject> scarfRoot;   // shown with suits that have a scarf
    WeakRef<GameObject> cloakRoot0;  // both cloak halves show with suits that have one
    WeakRef<GameObject> cloakRoot1;
    WeakRef<Transform> rootBone;  // top of the bone hierarchy
    bool isBornHead = true;       // whether this body takes that kind of piece at all
    bool isBornClothes = true;
    bool isBornSkate = true;

    // The body's bones (every node named "Bip001..." or "Bone0..."), stored with the
    // template by InitBones.
    std::vector<WeakRef<Transform>> bones;

    // ---- Worn pieces (the template names those it already wears) ----
    int currHeadID = -1;  // -1 until a piece is worn
    int currClothesID = -1;
    int currSkateID = -1;
    WeakRef<GameObject> head;  // the helmet's root (its SkinBoneSave knows its parts)
    WeakRef<GameObject> glasses;
    WeakRef<GameObject> clothes;  // the suit's root
    WeakRef<GameObject> leftStick;
    WeakRef<GameObject> rightStick;
    WeakRef<GameObject> leftBoard;
    WeakRef<GameObject> rightBoard;

    // ---- Renderers and their own materials (one material per renderer, in order) ----
    std::vector<WeakRef<engine::MeshRenderer>> headSkinMesh;
    std::vector<WeakRef<engine::MeshRenderer>> clothesSkinMesh;
    // Left stick, right stick, left board, right board (every renderer of each).
    std::vector<WeakRef<engine::MeshRenderer>> skateMeshRenderer;
    std::vector<std::shared_ptr<engine::Material>> helmetMat;
    std::vector<std::shared_ptr<engine::Material>> clothesMat;
    std::vector<std::shared_ptr<engine::Material>> skateMat;

    // ---- Blinking after a revive ----
    std::vector<engine::TweenHandle> blinkTweenList;
    bool isPlayBlink = false;
    bool isBonus = false;  // the bonus level's look is on

    static constexpr float BlinkWhite = 0.8f;
    static constexpr float BlinkTime = 0.12f;
    static constexpr int BlinkLoops = 14;

    // A copy gathers its own renderers when first used.
    void OnCloned(const engine::CloneMap& map) override;
    void OnDestroy() override;

    // Puts on the head `id`: its helmet, and its goggles when `showGlasses` and it has
    // any. Wearing the worn head does nothing. `isEditor` is the tools' immediate
    // removal; the game's removal is immediate too, so both behave alike.
    void SetHead(int id, bool showGlasses, bool isEditor);
    void SetClothes(int id, bool isEditor);
    void SetSkate(int id, bool isEditor);
    // Hangs a bone-dressing piece's children on the body's bones of their names, then
    // lets the animator find its bones again.
    void AddSkinMesh(SkinBoneSave* skinBone);

    void ChangeToBonus();
    void ChangeToNormal();
    // The pose shown on the success screen.
    void ChangeInSuccess();
    void ShowBlinkTween();
    void KillBlinkTween();
    void DisableShadow_Skate();
    void DisableShadow_Head();
    void DisableShadow_Clothes();

    int GetCurrHeadID() const { return currHeadID; }
    int GetCurrClothesID() const { return currClothesID; }
    int GetCurrSkateID() const { return currSkateID; }

    // Collects every node below this one whose name contains "Bip001" or "Bone0",
    // depth first (run when the template is made).
    void InitBones();
    // The bone of that name, or nullptr.
    Transform* FindBone(std::string_view name) const;

private:
    enum Kind { kHead = 0, kClothes = 1, kSkate = 2 };
    void EnsureCollected();
    void CollectHead();
    void CollectClothes();
    void CollectSkate();
    void RemoveHead();
    void RemoveClothes();
    void RemoveSkate();
    // A copy of the template at `path` placed under `parent` on the rider layer, or
    // nullptr (logged) when there is no such template.
    GameObject* LoadPiece(const std::string& path, Transform* parent);
    std::vector<WeakRef<engine::MeshRenderer>>& Renderers(Kind kind);
    std::vector<std::shared_ptr<engine::Material>>& OwnMaterials(Kind kind);
    // Every renderer shows its own material, or its bonus one while the bonus look is on.
    void ShowCurrentLook(Kind kind);
    void ApplyBonus(Kind kind);
    void SetBlinkWhite(Kind kind, float value);

    bool isCollected = false;
    // Per kind, the blink copies of the distinct materials it shows, as pairs.
    struct Copy {
        engine::Material* source = nullptr;
        std::shared_ptr<engine::Material> copy;
    };
    std::vector<Copy> blinkCopies[3];
    std::vector<Copy> bonusCopies[3];
};

}  // namespace game
