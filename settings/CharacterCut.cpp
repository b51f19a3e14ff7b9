/*
 * Measures how far a text may be cut without splitting a character: CharacterCutLength steps
 * through it by the lengths Utf8SequenceLength reports, and a byte that starts no valid sequence
 * moves it on by one.
 */
#include "CharacterCut.h"

#include <cstdint>

namespace zuv {

namespace {

bool InRange(unsigned char byte, unsigned char low, unsigned char high) { return byte >= low && byte <= high; }

}  // namespace

std::size_t Utf8SequenceLength(std::string_view text) {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = at(0);
    // The range of the second byte and the sequence's length, by its lead byte.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    std::size_t length = 1;
    if (InRange(lead, 0xC2, 0xDF)) {
        length = 2;
    } else if (InRange(lead, 0xE0, 0xEF)) {
        length = 3;
        // Below E0 A0 the form would be overlong, and from ED A0 on it would be a surrogate.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (InRange(lead, 0xF0, 0xF4)) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    }
    // Tested before any later byte is read, so a sequence broken off by the end of the text counts
    // as single bytes.
    if (length == 1 || text.size() < length) return 1;
    if (!InRange(at(1), low, high)) return 1;
    for (std::size_t i = 2; i < length; ++i)
        if (!InRange(at(i), 0x80, 0xBF)) return 1;
    return length;
}

std::size_t CharacterCutLength(std::string_view text, std::size_t maxCharacters) {
    std::size_t bytes = 0;
    // For "a" followed by C3 A9 and a maximum of 2, the steps are 1 and 2, giving 3 bytes.
    for (std::size_t characters = 0; characters < maxCharacters && bytes < text.size(); ++characters)
        bytes += Utf8SequenceLength(text.substr(bytes));
    return bytes;
}

}  // namespace zuv
