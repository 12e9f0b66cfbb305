/*
 * Flies a volley of icons along curved paths from one point to another, with a fading pop where
 * each lands. ShowAnima drops the previous volley and arms the launcher. Update then launches the
 * icons one by one, moves those in the air and hands each landed one to Arrive, which reports the
 * progress and, after the last, calls onFinish. The icon and pop objects are made once by Init and
 * reused by index.
 */
#include "game/screens/DiamondAnima.h"

#include <cmath>

#include "engine/tween/Tween.h"
#include "game/screens/BezierCurveCal.h"
#include "game/screens/ScreenWidgets.h"

namespace game {

using engine::Ease;
using engine::Tween;

namespace {
// The path's sideways bulge is given as a fraction of half the screen's height.
constexpr float kBulgeUnit = 640;

float Now() {
    return Time::time();
}
}  // namespace

void DiamondAnima::Awake() {
    Init();
}

void DiamondAnima::Init() {
    // Awake or the first ShowAnima does the work, whichever comes first. Without both templates
    // the lists stay empty; flights and callbacks still run, only unseen.
    if (isInit) return;
    isInit = true;
    GameObject* flip = flipDiamond.Get();
    GameObject* idle = idleDiamond.Get();
    if (!flip || !idle) return;
    flipDiamondTransList.clear();
    idleDiamondTransList.clear();
    for (int i = 0; i + 1 < flipDiamondCount; ++i) {
        flipDiamondTransList.emplace_back(world().Instantiate(flip, flip->transform().parent()));
        idleDiamondTransList.emplace_back(world().Instantiate(idle, idle->transform().parent()));
    }
    // The templates themselves are the last icon.
    flipDiamondTransList.emplace_back(flip);
    idleDiamondTransList.emplace_back(idle);
    for (auto& icon : flipDiamondTransList) SetScale(icon.Get(), 0);
    for (auto& pop : idleDiamondTransList) SetWidgetAlpha(pop.Get(), 0);
}

void DiamondAnima::StopAllAnima() {
    // Icons in the air shrink out of sight and neither callback runs; pops already playing go on
    // to their end.
    for (const DiamondAnimaData& d : dataList)
        if (d.index < static_cast<int>(flipDiamondTransList.size()))
            SetScale(flipDiamondTransList[d.index].Get(), 0);
    dataList.clear();
    isLaunching_ = false;
    nextLaunch_ = 0;
}

void DiamondAnima::ShowAnima(Vec3 start, Vec3 end) {
    Init();
    StopAllAnima();
    startPos = start;
    endPos = end;
    // A count of zero launches nothing, so Arrive, which divides by the count, is not reached.
    isLaunching_ = flipDiamondCount > 0;
    nextLaunch_ = 0;
    nextLaunchTime_ = Now();
}

void DiamondAnima::Launch(int i) {
    DiamondAnimaData d;
    d.index = i;
    d.startTime = Now();
    if (i < static_cast<int>(flipDiamondTransList.size())) {
        if (GameObject* icon = flipDiamondTransList[i].Get()) icon->SetActive(true);
    }
    d.rotateSpeed = Random::Range(260.0f, 400.0f);
    // A faster spin means a shorter flight: 400 gives 0.75 s, 260 about 1.15 s.
    d.endTime = d.startTime + 300 / d.rotateSpeed;
    const Vec3 path = endPos - startPos;
    const float distance = glm::length(path);
    const Vec3 dir = distance > 0 ? path / distance : Vec3(0, 1, 0);
    // Neighbouring icons bulge to opposite sides.
    const Vec3 side = (i % 2 == 0) ? Vec3(dir.y, -dir.x, 0) : Vec3(-dir.y, dir.x, 0);
    const float r = Random::Range(0.1f, 0.2f) * kBulgeUnit;
    d.startPos = startPos;
    d.endPos = endPos;
    // This is a control point, 64 to 128 units off the line's middle; the curve itself bulges half
    // as far.
    d.middlePos = startPos + dir * (distance / 2) + side * r;
    d.rotateSign = Random::Range(-1, 2);
    dataList.push_back(d);
}

void DiamondAnima::Update() {
    const float now = Now();
    // A long frame launches every icon that fell due, and the next time counts from the due time,
    // so the rhythm does not drift.
    while (isLaunching_ && now >= nextLaunchTime_) {
        Launch(nextLaunch_++);
        nextLaunchTime_ += Random::Range(0.05f, 0.08f);
        if (nextLaunch_ >= flipDiamondCount) isLaunching_ = false;
    }
    // Runs backwards because Arrive erases the record it is given, which shifts the later ones.
    for (size_t k = dataList.size(); k-- > 0;) {
        DiamondAnimaData& d = dataList[k];
        const float span = d.endTime - d.startTime;
        const float u = span > 0 ? (now - d.startTime) / span : 1;
        const float a = flySpeedCurve.Evaluate(u);
        GameObject* icon = d.index < static_cast<int>(flipDiamondTransList.size())
                               ? flipDiamondTransList[d.index].Get()
                               : nullptr;
        if (icon) {
            Transform& t = icon->transform();
            t.SetPosition(BezierCurveCal::GetCurvePos(d.startPos, d.middlePos, d.endPos, a));
            d.realRotateSpeed = flySpeedCurve.Evaluate(a) * d.rotateSpeed;
            t.SetLocalRotation(
                t.localRotation() *
                glm::angleAxis(glm::radians(Time::deltaTime() * d.rotateSign * d.realRotateSpeed),
                               Vec3(0, 0, 1)));
            SetScale(icon, flyScaleCurve.Evaluate(a));
        }
        // Landing is judged by the curve's value, so flySpeedCurve has to reach 1 or the icon
        // never arrives.
        if (a >= 1) Arrive(k);
    }
}

void DiamondAnima::Arrive(size_t record) {
    const DiamondAnimaData d = dataList[record];
    dataList.erase(dataList.begin() + static_cast<long>(record));
    if (d.index < static_cast<int>(flipDiamondTransList.size()))
        SetScale(flipDiamondTransList[d.index].Get(), 0);
    // Counted after the erase, so this icon is down: of 10 icons, 3 flying and 2 waiting give 0.5.
    const int inAir = static_cast<int>(dataList.size()) + PendingLaunches();
    if (onFinishPart)
        onFinishPart(static_cast<float>(flipDiamondCount - inAir) /
                     static_cast<float>(flipDiamondCount));
    if (d.index < static_cast<int>(idleDiamondTransList.size())) {
        if (GameObject* pop = idleDiamondTransList[d.index].Get()) {
            pop->SetActive(true);
            pop->transform().SetPosition(d.endPos);
            SetScale(pop, 1);
            SetWidgetAlpha(pop, 1);
            WeakRef<GameObject> keep(pop);
            Tween::Scale(&pop->transform(), 2.0f, PopTime)
                .SetOwner(this)
                .SetEase(Ease::OutSine)
                .OnComplete([keep] {
                    if (GameObject* p = keep.Get()) SetWidgetAlpha(p, 0);
                });
            Tween::Float(this, 1, 0, PopTime, [keep](float alpha) {
                SetWidgetAlpha(keep.Get(), alpha);
            }).SetEase(Ease::OutSine);
        }
    }
    // An empty list alone is not enough, since icons may still wait to be launched.
    if (dataList.empty() && !isLaunching_ && onFinish) onFinish();
}

}  // namespace game
