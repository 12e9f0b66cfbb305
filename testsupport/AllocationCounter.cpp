// Replaces the global allocation functions of the program with counting ones.
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long long> gAllocations{0};
std::atomic<AllocationObserver> gObserver{nullptr};
thread_local bool tObserving = false;

void Observe(std::size_t size) {
    AllocationObserver observer = gObserver.load(std::memory_order_relaxed);
    if (!observer || tObserving) return;
    tObserving = true;
    observer(size);
    tObserving = false;
}
}  // namespace

void SetAllocationObserver(AllocationObserver observer) {
    gObserver.store(observer, std::memory_order_relaxed);
}

long long AllocationCount() {
    return gAllocations.load(std::memory_order_relaxed);
}

// AddressSanitizer brings its own allocation functions, and libraries loaded at run
// time (the GL driver) would mix theirs with ours: no counting in such builds.
void CountForeignAllocation() {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
}

#ifdef __SANITIZE_ADDRESS__
bool AllocationCounting() {
    return false;
}
#else
bool AllocationCounting() {
    return true;
}

// Kept out of line: once inlined into callers GCC pairs malloc with delete and warns.
[[gnu::noinline]] void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    Observe(size);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) {
    return operator new(size);
}
[[gnu::noinline]] void* operator new(std::size_t size, std::align_val_t align) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    Observe(size);
    const std::size_t a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size, std::align_val_t align) {
    return operator new(size, align);
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
#endif
