#pragma once
#include <cstddef>
// Linked into a test or benchmark program, this replaces the global allocation
// functions with counting ones, so a test can show that a steady frame allocates
// nothing.

// operator new calls (plus counted foreign allocations) since the program started.
long long AllocationCount();
// False in builds where the counting replacement is off (AddressSanitizer).
bool AllocationCounting();
// Counts an allocation made outside operator new (a library's own allocator hook).
void CountForeignAllocation();

// Called on every counted operator new while set (nullptr: none), to find out where a
// frame allocates; an allocation made inside the observer itself is not reported.
using AllocationObserver = void (*)(std::size_t size);
void SetAllocationObserver(AllocationObserver observer);
