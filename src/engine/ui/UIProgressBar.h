#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/UIEvent.h"
#include "engine/ui/UIPointer.h"

namespace engine {

class UIWidget;

enum class UIBarDirection : uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A bar that shows `value` (0..1), placed beside the bar's background widget. The
// `foreground` fills: a filled sprite gets `fillAmount`, any other widget is sized to the
// part of the background's length. An optional `thumb` rides on the fill's end.
// Setting `value` directly shows on the next late update; SetValue shows at once. Both
// tell `onChange` when the value changes.
class UIProgressBar : public Component {
public:
    float value = 1;
    WeakRef<UIWidget> foreground;
    WeakRef<Transform> thumb;
    UIBarDirection direction = UIBarDirection::LeftToRight;
    // Whole steps (0: smooth): a value snaps to the nearest of `numberOfSteps` values.
    int numberOfSteps = 0;

    UIEvent<float> onChange;

    void SetValue(float v);
    void Start() override;
    void LateUpdate() override;
    // Shows the current value now.
    void ForceUpdate();

protected:
    float Snap(float v) const;
    UIWidget* Background() const;
    float shown_ = -1;
};

// A progress bar the player drags: a press or drag on the background (or the thumb)
// sets the value at the finger.
class UISlider : public UIProgressBar, public UIPointerHandler {
public:
    void Awake() override;
    void OnPointerDown(const UIPointer& p) override { SetFromPointer(p); }
    bool WantsDrag() const override { return true; }
    float DragThreshold() const override { return 0; }
    void OnDrag(const UIPointer& p) override { SetFromPointer(p); }

private:
    void SetFromPointer(const UIPointer& p);
};

}  // namespace engine
