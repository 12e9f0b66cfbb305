#pragma once
// Every operator new of the render test program is counted, so a test can show that a
// steady frame allocates nothing.
long AllocationCount();
// False in builds where the counting replacement is off (AddressSanitizer).
bool AllocationCounting();
