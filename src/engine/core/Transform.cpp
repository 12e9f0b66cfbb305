/*
 * Maintains the scene hierarchy and turns local position, rotation and scale into world values.
 * Writes store local values and mark the subtree dirty; the next world read rebuilds the cached
 * matrix and rotation, refreshing the ancestors first. World setters convert into the parent's
 * space, then store a local value. Reparenting uses both sides: it reads the world pose under the
 * old parent and re-expresses it under the new one.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

// A transform has no token of its own; it shares its game object's, so a WeakRef to it empties
// when that object dies.
const std::shared_ptr<LifeToken>& LifeTokenOf(const Transform* t) {
    return t->gameObject()->lifeToken();
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[index];
}

// Each path segment picks the first direct child of that name, with no backtracking to a later
// namesake. Empty segments are skipped, so "a//b" equals "a/b", and an empty path returns this
// transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty() && at) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) continue;
        const Transform* next = nullptr;
        for (Transform* c : at->children_) {
            if (c->owner_->name() == part) {
                next = c;
                break;
            }
        }
        at = next;
    }
    return const_cast<Transform*>(at);
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& list = parent_->children_;
    list.erase(std::find(list.begin(), list.end(), this));
    // The index counts positions with this child already removed: in [A, B, C], moving A to 2
    // gives [B, C, A].
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

// A transform counts as a child of itself, which lets SetParent reject itself as well as its
// descendants.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

// Only unlinks: the caller must mark the transform dirty and report the change, as SetParent does.
void Transform::Detach() {
    if (!parent_) return;
    auto& list = parent_->children_;
    list.erase(std::find(list.begin(), list.end(), this));
    parent_ = nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(this)) return;  // would make a cycle
    // A destroyed object's memory goes at the end of the frame: nothing live may hang
    // below it, and it is not moved back among the living.
    if (owner_->destroyed()) return;
    if (newParent && newParent->owner_->destroyed()) {
        Debug::LogError("SetParent: \"" + owner_->name() + "\" cannot be placed under \"" +
                        newParent->owner_->name() + "\", which was destroyed");
        return;
    }
    // Read before Detach, because these values still depend on the old parent.
    Vec3 p = position();
    Quat r = rotation();
    Vec3 s = lossyScale();
    Detach();
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        if (parent_) {
            Vec3 ps = parent_->lossyScale();
            // World scale 6 under a parent scale of 2 gives local 3. An axis where the parent's
            // scale is 0 cannot be divided and keeps the world value.
            localScale_ = {ps.x != 0 ? s.x / ps.x : s.x, ps.y != 0 ? s.y / ps.y : s.y,
                           ps.z != 0 ? s.z / ps.z : s.z};
            localRotation_ = glm::inverse(parent_->rotation()) * r;
            MarkDirty();
            localPosition_ = parent_->InverseTransformPoint(p);
        } else {
            localScale_ = s;
            localRotation_ = r;
            localPosition_ = p;
        }
    }
    // Needed even when the local values are kept, since they give a different world pose under the
    // new parent.
    MarkDirty();
    owner_->OnParentChanged();
}

void Transform::SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    MarkDirty();
}
void Transform::SetLocalRotation(Quat q) {
    localRotation_ = glm::normalize(q);
    MarkDirty();
}
void Transform::SetLocalScale(Vec3 s) {
    localScale_ = s;
    MarkDirty();
}

// Reading a child refreshes its ancestors too, so a dirty transform has no clean descendants.
// Repeated writes without a read in between therefore walk the subtree only once.
void Transform::MarkDirty() {
    // A parent's write reaches its watched children through the walk below.
    if (watched_ && owner_ && owner_->world_) {
        ++owner_->world_->transformWrites_;
        // The mask keeps the index within 0..31, the range SetLayer clamps to.
        ++owner_->world_->layerWrites_[owner_->layer() & 31];
    }
    if (dirty_) {
        // Children may already be clean after a read of their own; walk anyway only
        // if this is the first mark since the last read.
        ++version_;
        return;
    }
    dirty_ = true;
    ++version_;
    for (Transform* c : children_) c->MarkDirty();
}

unsigned Transform::version() const {
    // A clean read refreshes the cache; the version only changes on writes, but a
    // parent write marks us dirty and bumps ours too.
    return version_;
}

const Mat4& Transform::localToWorldMatrix() const {
    if (dirty_) {
        // Applied right to left: scale, then rotation, then translation.
        Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                     glm::scale(Mat4(1.0f), localScale_);
        if (parent_) {
            world_ = parent_->localToWorldMatrix() * local;
            // Built from quaternions rather than taken out of the matrix, where scale is mixed in.
            worldRotation_ = parent_->rotation() * localRotation_;
        } else {
            world_ = local;
            worldRotation_ = localRotation_;
        }
        dirty_ = false;
    }
    return world_;
}

Vec3 Transform::position() const {
    return Vec3(localToWorldMatrix()[3]);
}

Quat Transform::rotation() const {
    // Called for its side effect of refreshing worldRotation_.
    localToWorldMatrix();
    return worldRotation_;
}

// Multiplies scales axis by axis up the chain, so 2 under 3 gives 6. Rotations between levels are
// ignored, so the result is approximate below a rotated parent with uneven scale.
Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (const Transform* t = parent_; t; t = t->parent_) s *= t->localScale_;
    return s;
}

void Transform::SetPosition(Vec3 p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    MarkDirty();
}

void Transform::SetRotation(Quat q) {
    // Removing the parent's rotation leaves the local part; normalising stops rounding errors from
    // building up over repeated writes.
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
    MarkDirty();
}

void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
    SetPosition(p);
    SetRotation(q);
}

void Transform::Rotate(Vec3 eulerDegrees) {
    // Multiplying on the right turns about the transform's own axes, not the parent's.
    SetLocalRotation(localRotation_ * QuatFromEuler(eulerDegrees));
}

void Transform::LookAt(Vec3 target, Vec3 worldUp) {
    Vec3 dir = target - position();
    // A target at our own position gives no direction, so the rotation stays as it is.
    if (glm::length(dir) < 1e-6f) return;
    dir = glm::normalize(dir);
    Vec3 up = worldUp;
    // An up vector parallel to the view direction cannot fix the roll; looking straight up with
    // worldUp (0, 1, 0) uses z instead.
    if (std::abs(glm::dot(dir, glm::normalize(up))) > 0.9999f) up = Vec3(0, 0, 1);
    // glm's quatLookAt looks down -z; our forward is +z.
    SetRotation(glm::quatLookAtLH(dir, up));
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    return Vec3(localToWorldMatrix() * Vec4(local, 1));
}

// Inverts the matrix on each call and needs a nonzero scale on every axis up the chain, since
// otherwise no inverse exists.
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    return Vec3(glm::inverse(localToWorldMatrix()) * Vec4(world, 1));
}

}  // namespace engine
