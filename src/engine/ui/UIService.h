#pragma once
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/mat2x2.hpp>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/UIEvent.h"
#include "engine/ui/UIPointer.h"

namespace engine {

class InputService;
class SpriteBatch;
class Transform;
class UIRoot;
class UIWidget;
class UIFont;
class UIAtlas;
class Texture;
class Component;

// The 2D UI: the roots in force, their layout each frame, touch routing and drawing,
// and the fonts, atlases and textures widgets use. The app owns one and installs it
// with Service<UIService>; tests make their own (everything works without GL: layout,
// touches and the quads a frame would draw).
//
// Each frame the app calls ProcessInput() after the input events (touches are routed
// to widgets before any Update runs) and Draw() after LateUpdate, after the world
// was drawn and before the developer overlay.
class UIService {
public:
    // `fontsDirectory` holds <name>.ttf; `atlasDirectory` holds <name>.json/.png pairs
    // made by the atlas tool; `contentRoot` is where textures are read from.
    UIService(std::filesystem::path fontsDirectory, std::filesystem::path atlasDirectory,
              std::filesystem::path contentRoot);
    UIService();
    ~UIService();
    UIService(const UIService&) = delete;
    UIService& operator=(const UIService&) = delete;

    // The service in force, or nullptr.
    static UIService* Current();

    // Where the shipped fonts, the built atlases and the content are.
    static std::filesystem::path DefaultFontsDirectory(const std::filesystem::path& contentRoot);
    static std::filesystem::path DefaultAtlasDirectory();

    // --- frame ----------------------------------------------------------------------
    // Lays out every enabled root for a screen of width x height pixels: sizes,
    // positions, alpha, clipping and the drawing order. Tells resize listeners when the
    // size differs from the last layout. No heap use once warm.
    void Layout(int width, int height);
    // Routes this frame's touches (lays out first for a screen of width x height
    // pixels). Touch positions come in the input service's screen units and are scaled
    // to those pixels.
    void ProcessInput(const InputService& input, int width, int height);
    // Lays out and adds every visible widget's quads to `batch`.
    void Draw(SpriteBatch& batch, int width, int height);

    // Screen size the last layout used.
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    // Called with the new size (pixels) whenever the screen size changes.
    UIEvent<int, int> onScreenResize;

    // --- touches --------------------------------------------------------------------
    // The topmost widget that takes touches at a screen pixel (last layout), or nullptr.
    UIWidget* HitTest(Vec2 pixel) const;
    // Whether the UI took this touch (it began on a widget that takes touches); the
    // game's own touch reading skips such touches.
    bool IsTouchTaken(int fingerId) const;
    // UI units a touch moves before it counts as a drag instead of a tap.
    float dragThreshold = 16;
    // Drops every touch in progress (handlers are not told); for a screen change.
    void ReleaseAllTouches();

    // Widgets of the last layout, in drawing order (bottom first).
    const std::vector<WeakRef<UIWidget>>& drawOrder() const { return drawOrder_; }

    // --- resources ------------------------------------------------------------------
    // A font by name ("Quicksand-Bold"), loaded on first use; nullptr (logged once)
    // when it cannot be read. The default font is used by labels that name none.
    UIFont* FindFont(std::string_view name);
    UIFont* DefaultFont();
    static constexpr const char* kDefaultFont = "Quicksand-Bold";
    // An atlas by name, loaded on first use; nullptr (logged once) when missing.
    UIAtlas* FindAtlas(std::string_view name);
    // Puts an atlas made in memory under its name (tests, tools).
    void AddAtlas(std::unique_ptr<UIAtlas> atlas);
    // A texture by content path (relative to the content root), read on first draw.
    std::shared_ptr<Texture> FindTexture(std::string_view path);

    // Roots register themselves while enabled.
    void Add(UIRoot* root);
    void Remove(UIRoot* root);
    const std::vector<UIRoot*>& roots() const { return roots_; }

private:
    struct Frame {
        Vec2 origin{0, 0};  // root units of the local origin
        glm::mat2 m{1.0f};  // root units per local unit (scale and turn)
        Rect rect{};        // the rectangle children anchor to, local units
        float alpha = 1;
        Rect clip{};
        bool clipped = false;
    };
    void LayoutRoot(UIRoot& root);
    void LayoutNode(Transform& node, const Frame& parent, UIRoot& root);
    struct TouchRecord {
        int fingerId = -1;
        bool active = false;
        bool taken = false;
        bool dragging = false;
        bool moved = false;  // went past the drag threshold: no click any more
        WeakRef<UIWidget> target;
        WeakRef<Component> press;
        WeakRef<Component> drag;
        Vec2 pressPosition{0, 0};
        Vec2 lastPosition{0, 0};
        float pixelsPerUnit = 1;
        float threshold = 16;
    };
    TouchRecord* FindTouch(int fingerId);
    void BeginTouch(int fingerId, Vec2 pixel);
    void MoveTouch(TouchRecord& t, Vec2 pixel);
    void EndTouch(TouchRecord& t, Vec2 pixel);
    bool HandlerHeldByAnother(const Component* handler, int fingerId) const;

    std::filesystem::path fontsDirectory_, atlasDirectory_, contentRoot_;
    std::vector<UIRoot*> roots_;
    std::vector<UIRoot*> rootOrder_;
    std::vector<WeakRef<UIWidget>> drawOrder_;
    std::vector<Transform*> childScratch_;
    int screenWidth_ = 0, screenHeight_ = 0;
    bool laidOut_ = false;
    std::array<TouchRecord, 10> touches_{};
    std::unordered_map<std::string, std::unique_ptr<UIFont>> fonts_;
    std::unordered_map<std::string, std::unique_ptr<UIAtlas>> atlases_;
    std::unordered_map<std::string, std::shared_ptr<Texture>> textures_;
};

}  // namespace engine
