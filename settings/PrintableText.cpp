/*
 * Walks the text one UTF-8 sequence at a time, copying it or replacing it with an escape, so a
 * multi-byte character is never split and the result holds no raw control character.
 */
#include "PrintableText.h"

#include <cstddef>

#include "CharacterCut.h"

namespace zuv {

namespace {

void AppendHex(std::string& out, unsigned char byte) {
    static constexpr char kDigits[] = "0123456789abcdef";
    out += "\\x";
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0xF];
}

}  // namespace

std::string PrintableText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const auto byte = static_cast<unsigned char>(text[at]);
        const std::size_t length = Utf8SequenceLength(text.substr(at));
        // C1 controls are well-formed two-byte UTF-8, so length alone would let them through: C2
        // 9B becomes \xc2\x9b, while C2 A0, the no-break space, is copied.
        const bool c1 = length == 2 && byte == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0;
        if (length > 1 && !c1) {
            out.append(text.substr(at, length));
        } else if (c1) {
            AppendHex(out, byte);
            AppendHex(out, static_cast<unsigned char>(text[at + 1]));
        } else if (byte == '\n') {
            out += "\\n";
        } else if (byte == '\r') {
            out += "\\r";
        } else if (byte == '\t') {
            out += "\\t";
        } else if (byte == '\\') {
            out += "\\\\";
        } else if (byte < 0x20 || byte >= 0x7F) {
            // A byte of 0x80 or more gets here only with a length of 1.
            AppendHex(out, byte);
        } else {
            out += static_cast<char>(byte);
        }
        at += length;
    }
    return out;
}

}  // namespace zuv
