/*
 * Flies groups of icons along bent paths and recycles them through a free list. ShowAnima takes
 * icons off the list and gives each a timed record; Update moves them by those records and passes
 * each one that has reached its end to Arrive, which reports progress, plays the pop and lets the
 * icon return to the list. Awake stocks the list, and ShowAnima restocks it when it runs low.
 * Icons at rest are hidden by a scale of zero, not switched off.
 */
#include "game/screens/DiamondAnimaPool.h"

#include "engine/tween/Tween.h"
#include "game/screens/BezierCurveCal.h"
#include "game/screens/ScreenWidgets.h"

namespace game {

using engine::Ease;
using engine::Tween;

namespace {
constexpr float kBulgeUnit = 640;  // as the single flyer: half the screen's height
}

void DiamondAnimaPool::Awake() {
    if (isInit) return;
    isInit = true;
    // Stock for three flights at once before the list has to grow: 30 pairs with the default count
    // of 10.
    Preload(3 * flipDiamondCount, true);
}

void DiamondAnimaPool::Preload(int count, bool isIncludeFirst) {
    GameObject* flip = flipDiamond.Get();
    GameObject* idle = idleDiamond.Get();
    if (!flip || !idle) return;
    for (int i = 0; i < count; ++i) {
        auto item = std::make_shared<FlipItem>();
        // The scene's own templates serve as the first pair. Asking for this twice would put the
        // same two objects on the free list twice.
        if (isIncludeFirst && i == 0) {
            item->flipDiamond = flip;
            item->idleDiamond = idle;
        } else {
            item->flipDiamond = world().Instantiate(flip, flip->transform().parent());
            item->idleDiamond = world().Instantiate(idle, idle->transform().parent());
        }
        SetScale(item->flipDiamond.Get(), 0);
        SetScale(item->idleDiamond.Get(), 0);
        SetWidgetAlpha(item->idleDiamond.Get(), 0);
        flipItemDespawnList.push_back(std::move(item));
    }
}

void DiamondAnimaPool::ShowAnima(InputData inputData, bool isMultiple) {
    if (!isMultiple && !flipList.empty()) return;
    if (static_cast<int>(flipItemDespawnList.size()) < flipDiamondCount)
        Preload(flipDiamondCount, false);
    FlipData flight;
    flight.id = inputData.id;
    float start = Time::time();
    const Vec3 path = inputData.endPos - inputData.startPos;
    const float distance = glm::length(path);
    // When start and end coincide there is no direction to normalise, so up is used and nothing is
    // divided by zero.
    const Vec3 dir = distance > 0 ? path / distance : Vec3(0, 1, 0);
    for (int k = 0; k < flipDiamondCount && !flipItemDespawnList.empty(); ++k) {
        DiamondAnimaData d;
        d.flipItem = flipItemDespawnList.back();
        flipItemDespawnList.pop_back();
        d.startTime = start;
        start += Random::Range(0.1f, 0.15f);
        d.rotateSpeed = Random::Range(300.0f, 400.0f);
        // The spin speed also sets the flight time: 300 gives 1 s, 400 gives 0.75 s.
        d.endTime = d.startTime + 300 / d.rotateSpeed;
        // Even icons bend to one side of the straight line, odd ones to the other, with the middle
        // point 64 to 128 units off it.
        const Vec3 side = (k % 2 == 0) ? Vec3(dir.y, -dir.x, 0) : Vec3(-dir.y, dir.x, 0);
        d.startPos = inputData.startPos;
        d.endPos = inputData.endPos;
        d.middlePos =
            d.startPos + dir * (distance / 2) + side * Random::Range(0.1f, 0.2f) * kBulgeUnit;
        d.rotateSign = Random::Range(-1, 2);
        flight.list.push_back(std::move(d));
    }
    // If the templates are gone the flight goes in empty; the next Update drops it, so onFinish
    // can still come.
    flipList.push_back(std::move(flight));
}

void DiamondAnimaPool::Update() {
    if (flipList.empty()) return;
    const float now = Time::time();
    // Both loops run backwards because entries are erased on the way; those still to be visited
    // keep their indexes.
    for (size_t f = flipList.size(); f-- > 0;) {
        FlipData& flight = flipList[f];
        for (size_t k = flight.list.size(); k-- > 0;) {
            DiamondAnimaData& d = flight.list[k];
            if (now < d.startTime) continue;
            const float span = d.endTime - d.startTime;
            const float u = span > 0 ? (now - d.startTime) / span : 1;
            const float a = flySpeedCurve.Evaluate(u);
            if (GameObject* icon = d.flipItem->flipDiamond.Get()) {
                Transform& t = icon->transform();
                t.SetPosition(BezierCurveCal::GetCurvePos(d.startPos, d.middlePos, d.endPos, a));
                d.realRotateSpeed = flySpeedCurve.Evaluate(a) * d.rotateSpeed;
                t.SetLocalRotation(t.localRotation() *
                                   glm::angleAxis(glm::radians(Time::deltaTime() * d.rotateSign *
                                                               d.realRotateSpeed),
                                                  Vec3(0, 0, 1)));
                SetScale(icon, flyScaleCurve.Evaluate(a));
            }
            // Arrival goes by the curve's value, not the clock: a curve ending below 1 would keep
            // the icon flying and hold onFinish back.
            if (a >= 1) Arrive(flight, k);
        }
        if (flight.list.empty()) flipList.erase(flipList.begin() + static_cast<long>(f));
    }
    // The early return above makes this fire once, on the frame the last flight empties; the last
    // pop may still be playing.
    if (flipList.empty() && onFinish) onFinish();
}

void DiamondAnimaPool::Arrive(FlipData& flight, size_t icon) {
    // Moved out first, because the erase destroys this record or shifts another into its place.
    DiamondAnimaData d = std::move(flight.list[icon]);
    flight.list.erase(flight.list.begin() + static_cast<long>(icon));
    SetScale(d.flipItem->flipDiamond.Get(), 0);
    ++flight.arrived;
    if (onFinishPart)
        onFinishPart(static_cast<float>(flight.arrived) / static_cast<float>(flipDiamondCount),
                     flight.id);
    std::shared_ptr<FlipItem> item = d.flipItem;
    GameObject* pop = item->idleDiamond.Get();
    if (!pop) {
        flipItemDespawnList.push_back(item);
        return;
    }
    pop->transform().SetPosition(d.endPos);
    SetScale(pop, 1);
    SetWidgetAlpha(pop, 1);
    WeakRef<GameObject> keep(pop);
    // The pair is listed as free only when the pop ends; any earlier, a new flight could take it
    // while its pop is still on show.
    Tween::Scale(&pop->transform(), 2.0f, PopTime)
        .SetOwner(this)
        .SetEase(Ease::OutSine)
        .OnComplete([this, item, keep] {
            SetScale(keep.Get(), 0);
            SetWidgetAlpha(keep.Get(), 0);
            flipItemDespawnList.push_back(item);
        });
    Tween::Float(this, 1, 0, PopTime, [keep](float alpha) {
        SetWidgetAlpha(keep.Get(), alpha);
    }).SetEase(Ease::OutSine);
}

}  // namespace game
