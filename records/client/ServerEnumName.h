#pragma once

#include <string_view>

// The name of the service's own enumeration type behind an enumeration of ours; each enumeration
// that has one specialises this with a `value`.
template <class E>
struct ServerEnumName;
