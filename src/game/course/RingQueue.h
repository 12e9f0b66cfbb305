#pragma once
#include <cstddef>
#include <utility>
#include <vector>

namespace game {

// A first-in, first-out queue in one block of storage that is reused as the queue
// turns over, so pushing and popping allocate nothing while it stays within the
// capacity it was given (it grows, once, when it must).
template <class T>
class RingQueue {
public:
    explicit RingQueue(size_t capacity = 0) : slots_(capacity) {}

    bool empty() const { return count_ == 0; }
    size_t size() const { return count_; }
    size_t capacity() const { return slots_.size(); }

    // i-th element from the oldest.
    T& operator[](size_t i) { return slots_[(head_ + i) % slots_.size()]; }
    const T& operator[](size_t i) const { return slots_[(head_ + i) % slots_.size()]; }
    T& front() { return (*this)[0]; }
    const T& front() const { return (*this)[0]; }

    void push(T value) {
        if (count_ == slots_.size()) Grow();
        slots_[(head_ + count_) % slots_.size()] = std::move(value);
        ++count_;
    }
    // Removes the oldest element and gives it back.
    T pop() {
        T value = std::move(slots_[head_]);
        slots_[head_] = T{};
        head_ = (head_ + 1) % slots_.size();
        --count_;
        return value;
    }
    void clear() {
        while (!empty()) pop();
        head_ = 0;
    }

private:
    void Grow() {
        std::vector<T> bigger(slots_.empty() ? 8 : slots_.size() * 2);
        for (size_t i = 0; i < count_; ++i) bigger[i] = std::move((*this)[i]);
        slots_ = std::move(bigger);
        head_ = 0;
    }

    std::vector<T> slots_;
    size_t head_ = 0;
    size_t count_ = 0;
};

}  // namespace game
