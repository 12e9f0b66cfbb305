/*
 * Fills a content piece with pooled items and hands them back, and converts its item data to and
 * from JSON. GenerateContentItem borrows one item per data row, hangs it under a node of the piece
 * and remembers it in currGenerateItems; DespawnAllItems walks that list to return the items. The
 * list holds weak references, so an item destroyed meanwhile is skipped.
 */
#include "game/course/ContentResource.h"

#include <nlohmann/json.hpp>

#include "engine/core/JsonMath.h"
#include "game/course/BoxItem.h"
#include "game/course/ContentItem.h"
#include "game/course/SceneResourcePool.h"

namespace game {

// Forgets the previous items without returning them, so a piece that still holds some needs
// DespawnAllItems first.
void ContentResource::GenerateContentItem() {
    currGenerateItems.clear();
    SceneResourcePool* pool = SceneResourcePool::Instance();
    if (!pool) return;
    currGenerateItems.reserve(contentItemDataArr.size());
    for (const ContentItemData& data : contentItemDataArr) {
        GameObject* item = pool->GetContentItem(data.id);
        if (!item) continue;  // the pool has said why
        Transform* under = transform().Find(data.parent);
        if (!under) {
            Debug::LogWarningOnce(
                "ContentResource.parent " + gameObject()->name() + "/" + data.parent,
                "ContentResource : " + gameObject()->name() + " has no node \"" + data.parent +
                    "\"; its items go under the piece itself");
            under = &transform();
        }
        Transform& t = item->transform();
        // Parent first, since the local values below are measured from the new parent and
        // overwrite whatever pose the pooled item had.
        t.SetParent(under, false);
        t.SetLocalPosition(data.localPosition);
        t.SetLocalEulerAngles(data.localEulerAngle);
        t.SetLocalScale(data.localScale);
        ContentItem* contentItem = item->GetComponent<ContentItem>();
        if (!contentItem) {
            // Without one the item could never find its way back to its pool.
            contentItem = item->AddComponent<ContentItem>();
            // DespawnAllItems returns an item under this id, so an added component must carry the
            // row's id.
            contentItem->id = data.id;
        }
        contentItem->Init();
        currGenerateItems.emplace_back(contentItem);
        if (BoxItem* box = item->GetComponent<BoxItem>()) box->Init();
    }
}

void ContentResource::DespawnAllItems() {
    SceneResourcePool* pool = SceneResourcePool::Instance();
    if (!pool) return;
    for (const WeakRef<ContentItem>& ref : currGenerateItems)
        if (ContentItem* item = ref.Get()) pool->DespawnContentItem(item->id, item->gameObject());
}

// A copied list would let the copy hand back items that belong to its original.
void ContentResource::OnCloned(const engine::CloneMap& /*map*/) {
    currGenerateItems.clear();
}

// Starting from defaults means a row without localScale gets 1, 1, 1 and not a value left in data.
void from_json(const nlohmann::json& j, ContentResource::ContentItemData& data) {
    data = {};
    if (auto it = j.find("id"); it != j.end()) data.id = it->get<int>();
    if (auto it = j.find("localPosition"); it != j.end()) data.localPosition = it->get<Vec3>();
    if (auto it = j.find("localEulerAngle"); it != j.end()) data.localEulerAngle = it->get<Vec3>();
    if (auto it = j.find("localScale"); it != j.end()) data.localScale = it->get<Vec3>();
    // A null parent counts as absent; converting it to a string would throw.
    if (auto it = j.find("parent"); it != j.end() && !it->is_null())
        data.parent = it->get<std::string>();
}

void to_json(nlohmann::json& j, const ContentResource::ContentItemData& data) {
    j = nlohmann::json{{"id", data.id}, {"parent", data.parent}};
    // The vectors come after the braces because that assignment replaces the whole of j.
    to_json(j["localPosition"], data.localPosition);
    to_json(j["localEulerAngle"], data.localEulerAngle);
    to_json(j["localScale"], data.localScale);
}

void from_json(const nlohmann::json& j, ContentResource::ConversionID& pair) {
    pair.fromID = j.value("fromID", 0);
    pair.toID = j.value("toID", 0);
}

void to_json(nlohmann::json& j, const ContentResource::ConversionID& pair) {
    j = nlohmann::json{{"fromID", pair.fromID}, {"toID", pair.toID}};
}

}  // namespace game
