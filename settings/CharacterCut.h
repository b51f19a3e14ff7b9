#pragma once

#include <cstddef>
#include <string_view>

namespace zuv {

// How many bytes of `text` hold its first `maxCharacters` characters. A well-formed UTF-8
// sequence is one character and is never split; any other byte (a file in an 8-bit code page,
// a broken sequence) counts as one character of its own, so such text is cut byte by byte.
std::size_t CharacterCutLength(std::string_view text, std::size_t maxCharacters);

// The length of the well-formed UTF-8 sequence at the front of `text` (not empty), or 1 when
// it holds none: no overlong forms, no surrogates, nothing past U+10FFFF.
std::size_t Utf8SequenceLength(std::string_view text);

}  // namespace zuv
