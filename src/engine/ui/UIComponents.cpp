/*
 * Describes the UI components to the component registry: a name for each type and, for chosen
 * members, a field name paired with a pointer to member. The enum tables give enum fields readable
 * words in JSON. Widget types share one helper that adds the fields they inherit from UIWidget,
 * after their own have been added. Inherited members need a cast first, because a pointer to a
 * base member has the base's type and the registry wants one of the registered type.
 * RegisterUIComponents must run before the registry can know these names.
 */
#include "engine/ui/UIComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/JsonMath.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIGrid.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIProgressBar.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UIScrollView.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UITexture.h"
#include "engine/ui/UIWidget.h"

namespace engine {

// These tables sit in the enums' own namespace because the JSON library finds the conversions by
// argument-dependent lookup. Text that matches no entry reads as the first pair, so the first word
// of each table is also its fallback: an unknown sprite type becomes Simple. Reordering a table
// therefore changes what bad input gives.
NLOHMANN_JSON_SERIALIZE_ENUM(UISpriteType, {{UISpriteType::Simple, "simple"},
                                            {UISpriteType::Sliced, "sliced"},
                                            {UISpriteType::Filled, "filled"},
                                            {UISpriteType::Tiled, "tiled"}})
NLOHMANN_JSON_SERIALIZE_ENUM(UIFillDirection, {{UIFillDirection::Horizontal, "horizontal"},
                                               {UIFillDirection::Vertical, "vertical"}})
NLOHMANN_JSON_SERIALIZE_ENUM(TextAlignment, {{TextAlignment::Left, "left"},
                                             {TextAlignment::Center, "center"},
                                             {TextAlignment::Right, "right"}})
NLOHMANN_JSON_SERIALIZE_ENUM(TextVerticalAlignment, {{TextVerticalAlignment::Top, "top"},
                                                     {TextVerticalAlignment::Middle, "middle"},
                                                     {TextVerticalAlignment::Bottom, "bottom"}})
NLOHMANN_JSON_SERIALIZE_ENUM(UILabelOverflow, {{UILabelOverflow::ShrinkContent, "shrink"},
                                               {UILabelOverflow::ClampContent, "clamp"},
                                               {UILabelOverflow::ResizeFreely, "resizeFreely"},
                                               {UILabelOverflow::ResizeHeight, "resizeHeight"}})

NLOHMANN_JSON_SERIALIZE_ENUM(UIBarDirection, {{UIBarDirection::LeftToRight, "leftToRight"},
                                              {UIBarDirection::RightToLeft, "rightToLeft"},
                                              {UIBarDirection::BottomToTop, "bottomToTop"},
                                              {UIBarDirection::TopToBottom, "topToBottom"}})
NLOHMANN_JSON_SERIALIZE_ENUM(UIScrollView::Movement,
                             {{UIScrollView::Movement::Horizontal, "horizontal"},
                              {UIScrollView::Movement::Vertical, "vertical"},
                              {UIScrollView::Movement::Free, "free"}})
NLOHMANN_JSON_SERIALIZE_ENUM(UIGrid::Arrangement, {{UIGrid::Arrangement::Horizontal, "horizontal"},
                                                   {UIGrid::Arrangement::Vertical, "vertical"}})

namespace {

// The same cast as Own below, for types derived from UIProgressBar. M is deduced from the member
// passed, so a call names just T: OwnBar<UISlider>(&UIProgressBar::value) yields a pointer to
// member of UISlider that reaches the same value.
template <class T, class M>
M T::*OwnBar(M UIProgressBar::*member) {
    return static_cast<M T::*>(member);
}

// A base member as a member of the registered type (the registry wants T's own).
template <class T, class M>
M T::*Own(M UIWidget::*member) {
    // Writing &UISprite::size would not help: its type is still a member of UIWidget, the class
    // that declares it.
    return static_cast<M T::*>(member);
}

// Takes the builder as an rvalue reference, so a fresh one from Register can be passed directly
// and a named one needs std::move. T must derive from UIWidget.
template <class T>
void WidgetFields(ComponentTypeBuilder<T>&& b) {
    // A member added to this chain becomes a field of each widget type registered through
    // WidgetFields, so it needs no line of its own in RegisterUIComponents.
    b.Field("size", Own<T>(&UIWidget::size))
        .Field("pivot", Own<T>(&UIWidget::pivot))
        .Field("anchorMin", Own<T>(&UIWidget::anchorMin))
        .Field("anchorMax", Own<T>(&UIWidget::anchorMax))
        .Field("depth", Own<T>(&UIWidget::depth))
        .Field("alpha", Own<T>(&UIWidget::alpha))
        .Field("color", Own<T>(&UIWidget::color))
        .Field("raycastTarget", Own<T>(&UIWidget::raycastTarget))
        .Field("clip", Own<T>(&UIWidget::clip));
}

}  // namespace

// The strings given to Register and Field are separate from the C++ names: renaming a member needs
// only its pointer changed, while changing a string changes the name the registry knows.
void RegisterUIComponents() {
    auto& r = ComponentRegistry::Instance();
    r.Register<UIRoot>("UIRoot")
        .Field("manualHeight", &UIRoot::manualHeight)
        .Field("depth", &UIRoot::depth);
    WidgetFields(r.Register<UIWidget>("UIWidget"));
    WidgetFields(r.Register<UIPanel>("UIPanel"));
    // Kept in a variable because its own fields come first and the shared ones follow through the
    // same builder.
    auto sprite = r.Register<UISprite>("UISprite");
    sprite.Field("atlas", &UISprite::atlas)
        .Field("spriteName", &UISprite::spriteName)
        .Field("type", &UISprite::type)
        .Field("fillDirection", &UISprite::fillDirection)
        .Field("fillAmount", &UISprite::fillAmount)
        .Field("invertFill", &UISprite::invertFill)
        .Field("borderScale", &UISprite::borderScale);
    WidgetFields(std::move(sprite));
    auto label = r.Register<UILabel>("UILabel");
    label.Field("text", &UILabel::text)
        .Field("font", &UILabel::font)
        .Field("fontSize", &UILabel::fontSize)
        .Field("alignment", &UILabel::alignment)
        .Field("verticalAlignment", &UILabel::verticalAlignment)
        .Field("overflow", &UILabel::overflow)
        .Field("maxLines", &UILabel::maxLines)
        .Field("spacingX", &UILabel::spacingX)
        .Field("spacingY", &UILabel::spacingY)
        .Field("outlineWidth", &UILabel::outlineWidth)
        .Field("outlineColor", &UILabel::outlineColor)
        .Field("shadowOffset", &UILabel::shadowOffset)
        .Field("shadowColor", &UILabel::shadowColor)
        .Field("shadowSoftness", &UILabel::shadowSoftness);
    WidgetFields(std::move(label));
    auto texture = r.Register<UITexture>("UITexture");
    texture.Field("texturePath", &UITexture::texturePath);
    WidgetFields(std::move(texture));
    // The button is a Component beside a widget, not a widget, so it gets no size or depth fields.
    // Its events are not fields either: listeners are added in code.
    r.Register<UIButton>("UIButton")
        .Field("isEnabled", &UIButton::isEnabled)
        .Field("pressedColor", &UIButton::pressedColor)
        .Field("disabledColor", &UIButton::disabledColor)
        .Field("pressedScale", &UIButton::pressedScale);
    r.Register<UIInputSurface>("UIInputSurface");
    r.Register<UIProgressBar>("UIProgressBar")
        .Field("value", &UIProgressBar::value)
        .Field("foreground", &UIProgressBar::foreground)
        .Field("thumb", &UIProgressBar::thumb)
        .Field("direction", &UIProgressBar::direction)
        .Field("numberOfSteps", &UIProgressBar::numberOfSteps);
    // UISlider repeats the bar's five fields through OwnBar, so a field added to UIProgressBar has
    // to be added in both places.
    r.Register<UISlider>("UISlider")
        .Field("value", OwnBar<UISlider>(&UIProgressBar::value))
        .Field("foreground", OwnBar<UISlider>(&UIProgressBar::foreground))
        .Field("thumb", OwnBar<UISlider>(&UIProgressBar::thumb))
        .Field("direction", OwnBar<UISlider>(&UIProgressBar::direction))
        .Field("numberOfSteps", OwnBar<UISlider>(&UIProgressBar::numberOfSteps));
    r.Register<UIGrid>("UIGrid")
        .Field("arrangement", &UIGrid::arrangement)
        .Field("cellWidth", &UIGrid::cellWidth)
        .Field("cellHeight", &UIGrid::cellHeight)
        .Field("maxPerLine", &UIGrid::maxPerLine)
        .Field("hideInactive", &UIGrid::hideInactive);
    r.Register<UIScrollView>("UIScrollView")
        .Field("movement", &UIScrollView::movement)
        .Field("dragEnabled", &UIScrollView::dragEnabled)
        .Field("content", &UIScrollView::content)
        .Field("momentumAmount", &UIScrollView::momentumAmount)
        .Field("dampen", &UIScrollView::dampen)
        .Field("springStrength", &UIScrollView::springStrength)
        .Field("restrictWithinPanel", &UIScrollView::restrictWithinPanel);
    r.Register<UICenterOnChild>("UICenterOnChild")
        .Field("flickSpeed", &UICenterOnChild::flickSpeed);
}

}  // namespace engine
