// Feeds arbitrary bytes to the prefab and scene builder: whatever a content file holds,
// building, waking, copying and destroying the result must neither crash nor leak.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/PrefabBuilder.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Core.h"

namespace {

using namespace engine;

struct FuzzProbe : Component {
    int count = 0;
    float speed = 0;
    std::string label;
    Vec3 offset{0, 0, 0};
    Quat turn{1, 0, 0, 0};
    Color tint;
    WeakRef<GameObject> target;
    WeakRef<Transform> anchor;
    WeakRef<FuzzProbe> peer;
    std::vector<WeakRef<GameObject>> items;
    void Awake() override {
        // Touch what the references hold, as game code would.
        if (target) count += static_cast<int>(target->name().size());
        if (peer) speed += peer->speed;
        for (auto& item : items)
            if (item) ++count;
    }
};

bool Setup() {
    ComponentRegistry::Instance()
        .Register<FuzzProbe>("FuzzProbe")
        .Field("count", &FuzzProbe::count)
        .Field("speed", &FuzzProbe::speed)
        .Field("label", &FuzzProbe::label)
        .Field("offset", &FuzzProbe::offset)
        .Field("turn", &FuzzProbe::turn)
        .Field("tint", &FuzzProbe::tint)
        .Field("target", &FuzzProbe::target)
        .Field("anchor", &FuzzProbe::anchor)
        .Field("peer", &FuzzProbe::peer)
        .Field("items", &FuzzProbe::items);
    CurrentLogger().SetEcho(false);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = Setup();
    (void)ready;
    std::string_view text(reinterpret_cast<const char*>(data), size);

    World assets;
    // One fixed template for {"prefab": "T"} nodes, so nesting and its overrides are reached.
    PrefabBuilder templateBuilder(assets, "fuzz-template");
    const GameObject* nested = templateBuilder.BuildPrefab(
        R"({"name": "T", "children": [{"name": "C"}],
            "components": [{"type": "FuzzProbe", "fields": {"target": "C", "items": ["", "C"]}}]})");
    auto provider = [nested](std::string_view path) -> const GameObject* {
        return path == "T" ? nested : nullptr;
    };

    World world;
    PrefabBuilder prefabBuilder(assets, "fuzz-prefab", provider);
    if (GameObject* prefab = prefabBuilder.BuildPrefab(text)) {
        GameObject* copy = world.Instantiate(prefab);
        world.RunUpdate();
        world.Destroy(copy);
        world.FlushDestroyed();
    }
    PrefabBuilder sceneBuilder(world, "fuzz-scene", provider);
    std::vector<GameObject*> roots;
    if (sceneBuilder.BuildScene(text, "Fuzz", roots)) {
        for (GameObject* root : roots) world.Birth(root);
        world.RunUpdate();
        world.LoadScene("Nothing");  // tears the scene down through the normal path
        world.FlushDestroyed();
    }
    return 0;
}
