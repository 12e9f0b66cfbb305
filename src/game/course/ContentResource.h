#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "game/course/SceneResource.h"

namespace game {

class ContentItem;

// The component on a content piece: an arrangement of course items (coins, boxes,
// snowmen, ramps) that the piece places from the item pool each time it is used and
// hands back when it leaves the course.
class ContentResource : public SceneResource {
public:
    // One item to place: which table id, where under which node of the piece.
    struct ContentItemData {
        int id = 0;  // a row of the content-resource table
        Vec3 localPosition{0, 0, 0};
        Vec3 localEulerAngle{0, 0, 0};  // degrees
        Vec3 localScale{1, 1, 1};
        // Path of the node inside the piece the item goes under, from the piece's root;
        // empty for the root itself.
        std::string parent;
    };
    // A designer's id swap; the running game never reads it.
    struct ConversionID {
        int fromID = 0;
        int toID = 0;
    };

    // Where the item templates live; the table's path is appended.
    static constexpr const char* PathStr = "1.Scene Resources/_ContentItem/";

    bool isHideNearFinish = false;                    // designer: never used on the last stretch
    std::vector<ContentItemData> contentItemDataArr;  // designer
    // The items placed by the last generation; emptied only by the next one.
    std::vector<WeakRef<ContentItem>> currGenerateItems;
    std::vector<ConversionID> conversionIDList;  // designer

    // Takes every item of contentItemDataArr from the item pool, in order, puts it in
    // place and resets it.
    void GenerateContentItem();
    // Hands every item of the last generation back under its own id. The list is kept,
    // so a piece must not be handed back twice.
    void DespawnAllItems();

    // A copy starts with no placed items of its own.
    void OnCloned(const engine::CloneMap& map) override;
};

void from_json(const nlohmann::json& j, ContentResource::ContentItemData& data);
void to_json(nlohmann::json& j, const ContentResource::ContentItemData& data);
void from_json(const nlohmann::json& j, ContentResource::ConversionID& pair);
void to_json(nlohmann::json& j, const ContentResource::ConversionID& pair);

}  // namespace game
