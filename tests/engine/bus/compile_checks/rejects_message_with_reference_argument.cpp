// expect-error: message arguments are plain value types
// A message declared with a reference argument.
#include "TypedMessageSnippet.h"

inline constexpr engine::Message<const int&> ByReference{"ByReference"};
