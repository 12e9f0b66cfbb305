/*
 * Records where the section's boxes stand when it is created and puts them back at each restart
 * message.
 */
#include "game/course/FixedLevel.h"

#include "engine/bus/Messenger.h"
#include "game/course/BoxItem.h"
#include "game/foundation/ConstantVar.h"

namespace game {

void FixedLevel::Awake() {
    Messenger::AddListener(ConstantVar::Messenger_Restart, this, &FixedLevel::ReStart);
    std::vector<BoxItem*> found;
    gameObject()->GetComponentsInChildren<BoxItem>(found, true);
    boxes.clear();
    pos.clear();
    rot.clear();
    // The three lists run in parallel: index i is the same box in each, so they are filled
    // together and must never be reordered singly.
    for (BoxItem* box : found) {
        boxes.emplace_back(box);
        pos.push_back(box->transform().localPosition());
        rot.push_back(box->transform().localRotation());
    }
}

void FixedLevel::ReStart() {
    ReStartBoxes();
    Invoke(this, &FixedLevel::ReStartBoxes, SecondReseatDelay);
}

void FixedLevel::ReStartBoxes() {
    for (size_t i = 0; i < boxes.size(); ++i) {
        BoxItem* box = boxes[i].Get();
        // A destroyed box keeps its slot, which leaves the indexes of the others valid.
        if (!box) continue;
        box->transform().SetLocalPosition(pos[i]);
        box->transform().SetLocalRotation(rot[i]);
        // Off and on again, so the physics takes the box up afresh where it now stands.
        box->gameObject()->SetActive(false);
        box->gameObject()->SetActive(true);
        // Clears the speed left from the last run, which would otherwise carry the box off its
        // place.
        if (engine::Rigidbody* body = box->mRigid.Get()) body->SetVelocity(Vec3(0, 0, 0));
    }
}

}  // namespace game
