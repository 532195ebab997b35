#pragma once

#include <string>
#include <string_view>

// Text compared as users read it: two UTF-8 texts are equal when they are canonically equivalent
// (a precomposed "é" equals "e" followed by a combining acute accent).
namespace canonical_text {

// The NFC form of the text; invalid UTF-8 is returned unchanged.
std::string normalized(std::string_view text);

bool equal(std::string_view a, std::string_view b);

} // namespace canonical_text
