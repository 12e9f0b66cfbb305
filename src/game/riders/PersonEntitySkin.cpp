/*
 * Dresses a rider in a head piece, clothes and skate gear, and decides which material the
 * renderers show. A setter destroys the old piece, loads the new one and gathers its renderers
 * with their own materials, matched by index; head and clothes also have their parts hung on the
 * body's bones by AddSkinMesh. The bonus look and the white blink work on material copies, so
 * shared materials stay unchanged for their other users. A running blink takes precedence: a
 * change of look then only updates isBonus and the bonus copies, and ShowCurrentLook applies the
 * result when the blink ends.
 */
#include "game/riders/PersonEntitySkin.h"

#include <nlohmann/json.hpp>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/content/Resources.h"
#include "engine/core/CloneMap.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderAssets.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "game/course/SceneThemeController.h"
#include "game/foundation/ConstantVar.h"
#include "game/foundation/DataManager.h"
#include "game/riders/SkinBoneSave.h"

namespace game {

using engine::Ease;
using engine::Tween;

namespace {

void SetLayerRecursively(GameObject* go, int layer) {
    go->SetLayer(layer);
    for (Transform* child : go->transform().children())
        SetLayerRecursively(child->gameObject(), layer);
}

// Every renderer below `go` (inactive ones too), appended in depth-first order.
void AddRenderers(GameObject* go, std::vector<WeakRef<engine::MeshRenderer>>& out) {
    if (!go) return;
    std::vector<engine::MeshRenderer*> found;
    go->GetComponentsInChildren(found, true);
    for (engine::MeshRenderer* r : found) out.emplace_back(r);
}

// The material a renderer's description gives it: its own look, shared with every
// renderer of the same description.
std::shared_ptr<engine::Material> OwnMaterialOf(engine::MeshRenderer& r) {
    engine::RenderAssets* assets = engine::RenderAssets::Current();
    return assets ? assets->MaterialFor(r.materialDescription) : nullptr;
}

void Destroy(WeakRef<GameObject>& ref) {
    if (GameObject* go = ref.Get()) go->world().Destroy(go);
    ref.Reset(nullptr);
}

// A bone-dressing piece goes with the parts it hung on the bones.
void DestroyPiece(WeakRef<GameObject>& ref) {
    if (GameObject* go = ref.Get())
        if (SkinBoneSave* save = go->GetComponent<SkinBoneSave>())
            for (auto& part : save->boundParts) Destroy(part);
    // Done last, since the list of parts hung on the bones lives on the piece itself.
    Destroy(ref);
}

bool NameIsBone(const std::string& name) {
    return name.find("Bip001") != std::string::npos || name.find("Bone0") != std::string::npos;
}

// The search also goes below nodes whose names don't match, so a bone under a plain helper node is
// still found. When two bones have the same name, FindBone returns the first in this depth-first
// order.
void CollectBones(Transform* t, std::vector<WeakRef<Transform>>& out) {
    for (Transform* child : t->children()) {
        if (NameIsBone(child->gameObject()->name())) out.emplace_back(child);
        CollectBones(child, out);
    }
}

}  // namespace

void PersonEntitySkin::OnCloned(const engine::CloneMap& /*map*/) {
    // The designer's nodes and the worn pieces are registered fields the copy remaps;
    // renderers, materials and blinking are the copy's own to gather.
    headSkinMesh.clear();
    clothesSkinMesh.clear();
    skateMeshRenderer.clear();
    helmetMat.clear();
    clothesMat.clear();
    skateMat.clear();
    // The handles are dropped, not killed, because the tweens they name belong to the original's
    // blink.
    blinkTweenList.clear();
    isPlayBlink = false;
    isBonus = false;
    // Makes EnsureCollected gather again on the copy's first use.
    isCollected = false;
    for (auto& list : blinkCopies) list.clear();
    for (auto& list : bonusCopies) list.clear();
}

void PersonEntitySkin::OnDestroy() {
    // The blink callbacks capture this component, so they have to stop before it goes.
    for (engine::TweenHandle& t : blinkTweenList) t.Kill();
    blinkTweenList.clear();
}

void PersonEntitySkin::InitBones() {
    // AddSkinMesh finds bones through this list, so it has to be filled before a piece is put on;
    // a part whose bone is not listed is logged and left where it is.
    bones.clear();
    CollectBones(&transform(), bones);
}

Transform* PersonEntitySkin::FindBone(std::string_view name) const {
    for (const auto& ref : bones)
        if (Transform* t = ref.Get(); t && t->gameObject()->name() == name) return t;
    return nullptr;
}

// ---------------------------------------------------------------- gathering

void PersonEntitySkin::EnsureCollected() {
    // The full gathering happens once, on first use; after that each setter refreshes only the
    // lists of its own kind.
    if (isCollected) return;
    isCollected = true;
    CollectHead();
    CollectClothes();
    CollectSkate();
}

void PersonEntitySkin::CollectHead() {
    headSkinMesh.clear();
    helmetMat.clear();
    if (GameObject* h = head.Get()) {
        AddRenderers(h, headSkinMesh);
        // Parts hung on bones no longer sit below the piece, so they have to be gathered through
        // boundParts as well.
        if (SkinBoneSave* save = h->GetComponent<SkinBoneSave>())
            for (auto& part : save->boundParts) AddRenderers(part.Get(), headSkinMesh);
    }
    // Pushes one entry for each renderer, even a null one, so that index i means the same renderer
    // in both lists.
    for (auto& r : headSkinMesh) helmetMat.push_back(OwnMaterialOf(*r.Get()));
}

void PersonEntitySkin::CollectClothes() {
    clothesSkinMesh.clear();
    clothesMat.clear();
    if (GameObject* c = clothes.Get()) {
        AddRenderers(c, clothesSkinMesh);
        if (SkinBoneSave* save = c->GetComponent<SkinBoneSave>())
            for (auto& part : save->boundParts) AddRenderers(part.Get(), clothesSkinMesh);
    }
    for (auto& r : clothesSkinMesh) clothesMat.push_back(OwnMaterialOf(*r.Get()));
}

void PersonEntitySkin::CollectSkate() {
    skateMeshRenderer.clear();
    skateMat.clear();
    AddRenderers(leftStick.Get(), skateMeshRenderer);
    AddRenderers(rightStick.Get(), skateMeshRenderer);
    AddRenderers(leftBoard.Get(), skateMeshRenderer);
    AddRenderers(rightBoard.Get(), skateMeshRenderer);
    for (auto& r : skateMeshRenderer) skateMat.push_back(OwnMaterialOf(*r.Get()));
}

// ---------------------------------------------------------------- wearing

GameObject* PersonEntitySkin::LoadPiece(const std::string& path, Transform* parent) {
    GameObject* original = Resources::Load(path);
    if (!original) {
        Debug::LogError("PersonEntitySkin : no outfit piece " + path);
        return nullptr;
    }
    GameObject* piece = world().Instantiate(original, parent ? parent : &transform());
    if (!piece) return nullptr;
    Transform& t = piece->transform();
    // The prefab root's own offset, rotation and scale are overridden, so the piece sits exactly
    // on its parent node.
    t.SetLocalPosition(Vec3(0, 0, 0));
    t.SetLocalRotation(engine::QuatIdentity());
    t.SetLocalScale(Vec3(1, 1, 1));
    SetLayerRecursively(piece, ConstantVar::Layer_Person);
    return piece;
}

void PersonEntitySkin::RemoveHead() {
    Destroy(glasses);
    DestroyPiece(head);
    headSkinMesh.clear();
    helmetMat.clear();
}

void PersonEntitySkin::RemoveClothes() {
    DestroyPiece(clothes);
    clothesSkinMesh.clear();
    clothesMat.clear();
}

void PersonEntitySkin::RemoveSkate() {
    Destroy(leftStick);
    Destroy(rightStick);
    Destroy(leftBoard);
    Destroy(rightBoard);
    skateMeshRenderer.clear();
    skateMat.clear();
}

// For each listed bone name, takes the piece's direct child of that name and hangs it under the
// body's bone of the same name. A name missing on either side is logged and skipped, and the rest
// are still dressed. A piece without a SkinBoneSave stays as it was loaded.
void PersonEntitySkin::AddSkinMesh(SkinBoneSave* skinBone) {
    if (!skinBone) return;
    GameObject* piece = skinBone->gameObject();
    const std::string pieceName = piece->name();
    skinBone->boundParts.clear();
    for (const std::string& boneName : skinBone->boneNameList) {
        Transform* part = nullptr;
        for (Transform* child : piece->transform().children())
            if (child->gameObject()->name() == boneName) {
                part = child;
                break;
            }
        Transform* bone = FindBone(boneName);
        if (!part || !bone) {
            Debug::LogError("PersonEntitySkin : " + pieceName + " cannot dress the bone " +
                            boneName);
            continue;
        }
        // Named after the piece on the body, so the bone list never mistakes it for a
        // bone and the next change finds it.
        part->gameObject()->SetName(pieceName);
        // Takes the part out of the piece's child list, which is why the search loop above has to
        // be finished by now.
        part->SetParent(bone, false);
        skinBone->boundParts.emplace_back(part->gameObject());
    }
    skinBone->rootBoneTrans.Reset(FindBone(skinBone->rootBone));
    // Parts have been renamed and moved under the bones, so the animator has to bind to the
    // changed hierarchy.
    if (engine::Animator* animator = mAnimator.Get()) animator->Rebind();
}

void PersonEntitySkin::SetHead(int id, bool showGlasses, bool /*isEditor*/) {
    if (!isBornHead) return;
    EnsureCollected();
    // Only the id is compared, so a different showGlasses with the same id changes nothing.
    if (id == currHeadID) return;
    RemoveHead();
    // Stored before the lookup: an unknown id leaves the rider without a head piece, and asking
    // for it again returns early instead of searching again.
    currHeadID = id;
    const Helmet* row = DataManager::GetHelmet(id);
    if (!row) return;
    if (showGlasses && !row->glassesPrefabName.empty() && row->glassesPrefabName != "--") {
        if (GameObject* g =
                LoadPiece(std::string(ConstantVar::Path_Skin_Head_Glasses) + row->glassesPrefabName,
                          glassesRoot.Get()))
            glasses.Reset(g);
    }
    if (row->helmetPrefabName.empty()) {
        Debug::LogError("PersonEntitySkin : the head " + std::to_string(id) +
                        " names no helmet mesh");
        return;
    }
    GameObject* piece =
        LoadPiece(std::string(ConstantVar::Path_Skin_Head) + row->helmetPrefabName, &transform());
    if (!piece) return;
    head.Reset(piece);
    AddSkinMesh(piece->GetComponent<SkinBoneSave>());
    CollectHead();
    // During a blink the new piece keeps its own look for now; the end of the blink applies the
    // bonus look to it.
    if (isBonus && !isPlayBlink) ApplyBonus(kHead);
}

void PersonEntitySkin::SetClothes(int id, bool /*isEditor*/) {
    if (!isBornClothes) return;
    EnsureCollected();
    if (id == currClothesID) return;
    RemoveClothes();
    currClothesID = id;
    const Clothes* row = DataManager::GetClothes(id);
    if (!row) return;
    // Scarf and cloak follow the table row and are switched before the loading, so they change
    // even if the suit's prefab can't be loaded.
    if (GameObject* scarf = scarfRoot.Get()) scarf->SetActive(row->HasScarf());
    if (GameObject* cloak = cloakRoot0.Get()) cloak->SetActive(row->HasCloak());
    if (GameObject* cloak = cloakRoot1.Get()) cloak->SetActive(row->HasCloak());
    GameObject* piece =
        LoadPiece(std::string(ConstantVar::Path_Skin_Suit) + row->prefabName, &transform());
    if (!piece) return;
    clothes.Reset(piece);
    AddSkinMesh(piece->GetComponent<SkinBoneSave>());
    CollectClothes();
    if (isBonus && !isPlayBlink) ApplyBonus(kClothes);
}

void PersonEntitySkin::SetSkate(int id, bool /*isEditor*/) {
    if (!isBornSkate) return;
    EnsureCollected();
    if (id == currSkateID) return;
    RemoveSkate();
    currSkateID = id;
    const Skate* row = DataManager::GetSkate(id);
    if (!row) return;
    const std::string stick =
        std::string(ConstantVar::Path_Skin_Board_Stick) + row->stickPrefabName;
    const std::string board =
        std::string(ConstantVar::Path_Skin_Board_Board) + row->boardPrefabName;
    // One stick prefab and one board prefab serve both sides. A failed load leaves that reference
    // null, which AddRenderers skips, so the other pieces are still gathered.
    leftStick.Reset(LoadPiece(stick, leftStickRoot.Get()));
    rightStick.Reset(LoadPiece(stick, rightStickRoot.Get()));
    leftBoard.Reset(LoadPiece(board, leftBoardRoot.Get()));
    rightBoard.Reset(LoadPiece(board, rightBoardRoot.Get()));
    CollectSkate();
    if (isBonus && !isPlayBlink) ApplyBonus(kSkate);
}

// ---------------------------------------------------------------- looks

std::vector<WeakRef<engine::MeshRenderer>>& PersonEntitySkin::Renderers(Kind kind) {
    return kind == kHead ? headSkinMesh : kind == kClothes ? clothesSkinMesh : skateMeshRenderer;
}

std::vector<std::shared_ptr<engine::Material>>& PersonEntitySkin::OwnMaterials(Kind kind) {
    return kind == kHead ? helmetMat : kind == kClothes ? clothesMat : skateMat;
}

void PersonEntitySkin::ShowCurrentLook(Kind kind) {
    if (isBonus) {
        ApplyBonus(kind);
        return;
    }
    auto& renderers = Renderers(kind);
    auto& own = OwnMaterials(kind);
    for (size_t i = 0; i < renderers.size() && i < own.size(); ++i)
        if (engine::MeshRenderer* r = renderers[i].Get()) {
            // The own material is null when, for instance, no render assets existed at gathering
            // time; the renderer then goes back to its descriptions.
            if (own[i])
                r->SetSharedMaterial(own[i]);
            else
                r->RefreshFromDescriptions();
        }
}

void PersonEntitySkin::ApplyBonus(Kind kind) {
    const SceneThemeController* themes = SceneThemeController::InstanceOrNull();
    engine::RenderAssets* assets = engine::RenderAssets::Current();
    if (!themes || !assets) return;
    const nlohmann::json& description = kind == kHead      ? themes->bonus_HelMet
                                        : kind == kClothes ? themes->bonus_Clothes
                                                           : themes->bonus_Skate;
    // No bonus look designed for this kind: the piece keeps its own.
    if (description.is_null()) return;
    const std::shared_ptr<engine::Material> bonus = assets->MaterialFrom(description);
    if (!bonus) return;
    const float tint = bonus->GetFloat("_Tint", 1.0f);
    auto& renderers = Renderers(kind);
    auto& own = OwnMaterials(kind);
    auto& copies = bonusCopies[kind];
    for (size_t i = 0; i < renderers.size() && i < own.size(); ++i) {
        engine::MeshRenderer* r = renderers[i].Get();
        engine::Material* source = own[i].get();
        if (!r || !source) continue;
        std::shared_ptr<engine::Material> copy;
        // Renderers with the same own material share one bonus copy, so three renderers over two
        // materials make two copies. The list is kept between calls, and a repeated call reuses
        // its entries until the list is cleared.
        for (const Copy& c : copies)
            if (c.source == source) copy = c.copy;
        if (!copy) {
            copy = std::make_shared<engine::Material>(*bonus);
            // The bonus look keeps each piece's picture: its textures, and its colours,
            // which are most of what our pieces are painted with.
            const bool board = kind == kSkate;
            auto takeOver = [&](const char* to, const char* from) {
                // A texture the piece doesn't have is not written, so the bonus material's own
                // texture stays in that slot.
                if (auto texture = source->GetSharedTexture(from)) copy->SetTexture(to, texture);
            };
            takeOver("_MainTex", board ? "_AlbedoMap" : "_MainTex");
            takeOver("_BumpMap", board ? "_NormalMap" : "_BumpMap");
            // Our boards paint with the ordinary picture slot.
            if (board && !source->GetTexture("_AlbedoMap")) takeOver("_MainTex", "_MainTex");
            // The tint sets how far the colour moves from the piece's own to the bonus one: own
            // red 0.2, bonus red 1.0 and tint 0.5 give 0.2 + 0.8 * 0.5 = 0.6. At the default of 1
            // the bonus colour takes over fully. Alpha stays the piece's own.
            const Color a = source->color();
            const Color b = bonus->color();
            copy->SetColor("_Color", Color{a.r + (b.r - a.r) * tint, a.g + (b.g - a.g) * tint,
                                           a.b + (b.b - a.b) * tint, a.a});
            copies.push_back({source, copy});
        }
        r->SetSharedMaterial(copy);
    }
}

void PersonEntitySkin::ChangeToBonus() {
    EnsureCollected();
    // Set before the blink check, since ShowCurrentLook reads it when the blink ends.
    isBonus = true;
    if (isPlayBlink) return;  // the blink's end shows the bonus look
    ApplyBonus(kHead);
    ApplyBonus(kClothes);
    ApplyBonus(kSkate);
}

void PersonEntitySkin::ChangeToNormal() {
    EnsureCollected();
    isBonus = false;
    // The next change to the bonus look then builds its copies afresh from the pieces worn at that
    // time.
    for (auto& list : bonusCopies) list.clear();
    if (isPlayBlink) return;
    ShowCurrentLook(kHead);
    ShowCurrentLook(kClothes);
    ShowCurrentLook(kSkate);
}

void PersonEntitySkin::ChangeInSuccess() {
    engine::Animator* animator = mAnimator.Get();
    if (!animator) return;
    animator->SetBool("IsIdle", true);
    animator->Play("idle01");
}

void PersonEntitySkin::SetBlinkWhite(Kind kind, float value) {
    // Writes only to the blink's copies; the source materials may be shared with other renderers,
    // which must not flash.
    for (const Copy& c : blinkCopies[kind]) c.copy->SetFloat("_White", value);
}

void PersonEntitySkin::ShowBlinkTween() {
    // Ends a running blink first, so that the copies below are taken from the normal or bonus look
    // and not from half-white blink copies.
    KillBlinkTween();
    EnsureCollected();
    isPlayBlink = true;
    for (Kind kind : {kSkate, kHead, kClothes}) {
        auto& copies = blinkCopies[kind];
        copies.clear();
        for (auto& ref : Renderers(kind)) {
            engine::MeshRenderer* r = ref.Get();
            if (!r) continue;
            // Copies what the renderer shows now, so a rider in the bonus look also blinks in it.
            engine::Material* source = r->sharedMaterial();
            if (!source) continue;
            std::shared_ptr<engine::Material> copy;
            for (const Copy& c : copies)
                if (c.source == source) copy = c.copy;
            if (!copy) {
                copy = std::make_shared<engine::Material>(*source);
                copy->SetFloat("_White", 0);
                copies.push_back({source, copy});
            }
            r->SetSharedMaterial(copy);
        }
        // Made even when the kind has no renderers: the clothes tween ends the whole blink, so it
        // has to run for a rider without clothes too.
        engine::TweenHandle tween =
            Tween::Float(this, 0, BlinkWhite, BlinkTime,
                         [this, kind](float value) { SetBlinkWhite(kind, value); })
                .SetEase(Ease::InSine)
                .SetLoops(BlinkLoops, engine::LoopType::Yoyo);
        if (kind == kClothes)
            tween.OnComplete([this] {
                // The suit blinks last: with it the whole blink is over.
                isPlayBlink = false;
                blinkTweenList.clear();
                for (auto& list : blinkCopies) list.clear();
                ShowCurrentLook(kHead);
                ShowCurrentLook(kClothes);
                ShowCurrentLook(kSkate);
            });
        blinkTweenList.push_back(tween);
    }
}

void PersonEntitySkin::KillBlinkTween() {
    // With no blink running there is nothing to restore. Otherwise the steps below do by hand what
    // the clothes tween's completion does, because the killed tweens are not left to finish.
    if (!isPlayBlink) return;
    for (engine::TweenHandle& t : blinkTweenList) t.Kill();
    blinkTweenList.clear();
    isPlayBlink = false;
    for (auto& list : blinkCopies) list.clear();
    ShowCurrentLook(kHead);
    ShowCurrentLook(kClothes);
    ShowCurrentLook(kSkate);
}

// ---------------------------------------------------------------- shadows

namespace {
// The flags are set only on the renderers gathered at this moment. A piece put on later keeps its
// own, so the call has to be repeated after a change of outfit.
void NoShadows(std::vector<WeakRef<engine::MeshRenderer>>& renderers) {
    for (auto& ref : renderers)
        if (engine::MeshRenderer* r = ref.Get()) {
            r->castShadows = false;
            r->receiveShadows = false;
        }
}
}  // namespace

void PersonEntitySkin::DisableShadow_Skate() {
    EnsureCollected();
    NoShadows(skateMeshRenderer);
}

void PersonEntitySkin::DisableShadow_Head() {
    EnsureCollected();
    NoShadows(headSkinMesh);
}

void PersonEntitySkin::DisableShadow_Clothes() {
    EnsureCollected();
    NoShadows(clothesSkinMesh);
}

}  // namespace game
