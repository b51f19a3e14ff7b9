// Any bytes as a settings file: reading never fails, the text comes back out unchanged (a
// leading byte-order mark and every line's own end, CR, LF or CRLF, included), writing one key
// gives that key's value back, cut between characters, while every other line stays byte for
// byte, and writing a key's own bytes back changes what no key reads.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "AsciiText.h"
#include "IniFile.h"
#include "ValueText.h"

namespace {

// Longer than any name the program writes, short enough to hit names the file already holds.
constexpr std::size_t kMaxNameBytes = 24;
// Past the reader's cut of 2047 characters even in four-byte ones, so the cut is exercised.
constexpr std::size_t kMaxValueBytes = 9000;
// The other keys whose values must survive the write; a file rarely holds more.
constexpr std::size_t kMaxCheckedKeys = 64;

void Require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz_ini: %s\n", what);
    __builtin_trap();
}

struct Line {
    std::string content;
    std::string end;
    bool operator==(const Line&) const = default;
};

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The file as lines, after a leading byte-order mark: "\r\n", "\n" and a lone "\r" end a line.
std::vector<Line> SplitLines(std::string_view text) {
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    std::vector<Line> lines;
    Line line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            line.content += c;
            continue;
        }
        line.end = c;
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') line.end += text[++i];
        lines.push_back(std::move(line));
        line = Line{};
    }
    if (!line.content.empty()) lines.push_back(std::move(line));
    return lines;
}

// The byte lengths of the characters of `text`, as UTF-8 decoding sees them: a well-formed
// sequence (no overlong form, no surrogate, at most U+10FFFF) is one, any other byte is one.
std::vector<std::size_t> CharacterLengths(std::string_view text) {
    std::vector<std::size_t> lengths;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        std::uint32_t point = lead & (0x7Fu >> length);
        bool wellFormed = lead < 0x80 || (lead >= 0xC0 && lead < 0xF8 && i + length <= text.size());
        for (std::size_t k = 1; wellFormed && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            wellFormed = (next & 0xC0) == 0x80;
            point = (point << 6) | (next & 0x3F);
        }
        constexpr std::uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        wellFormed = wellFormed && point >= kLeast[length] && point <= 0x10FFFF && (point < 0xD800 || point > 0xDFFF);
        if (!wellFormed) length = 1;
        lengths.push_back(length);
        i += length;
    }
    return lengths;
}

// The value read back must be the written one, or, past the cut, its first characters.
void CheckTheCut(const std::string& written, const std::string& read) {
    Require(written.starts_with(read), "the value read back is no prefix of the written one");
    std::size_t bytes = 0;
    std::size_t characters = 0;
    for (const std::size_t length : CharacterLengths(written)) {
        if (bytes == read.size()) break;
        bytes += length;
        ++characters;
    }
    Require(bytes == read.size(), "the cut fell inside a character");
    Require(characters <= zuv::IniFile::kMaxValueLength, "the value read back is longer than the cut");
    Require(read.size() == written.size() || characters == zuv::IniFile::kMaxValueLength,
            "a value was cut short of the bound");
}

// A name the program could write: printable ASCII without the characters that would make
// "name=value" or "[name]" mean something else, and no blanks at its ends.
bool WritableName(std::string_view name) {
    if (name.empty() || name.front() == ' ' || name.back() == ' ') return false;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < ' ' || byte > '~' || c == '=' || c == '[' || c == ']') return false;
    }
    return true;
}

std::string WritableNameFrom(std::string_view bytes, std::string_view fallback) {
    std::string name;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= ' ' && byte <= '~' && c != '=' && c != '[' && c != ']') name += c;
    }
    name = zuv::Trim(name);
    return name.empty() ? std::string(fallback) : name;
}

struct Key {
    std::string section;
    std::string key;
};

// Every key that stands in a section, as an INI reader sees the file.
std::vector<Key> KeysOf(const std::vector<Line>& lines) {
    std::vector<Key> keys;
    std::optional<std::string> section;
    for (const Line& line : lines) {
        const std::string trimmed = zuv::Trim(line.content);
        if (!trimmed.empty() && trimmed.front() == '[' && trimmed.find(']') != std::string::npos) {
            section = zuv::Trim(std::string_view(trimmed).substr(1, trimmed.find(']') - 1));
            continue;
        }
        const std::size_t equals = line.content.find('=');
        if (!section || equals == std::string::npos) continue;
        keys.push_back({*section, zuv::Trim(std::string_view(line.content).substr(0, equals))});
        if (keys.size() == kMaxCheckedKeys) break;
    }
    return keys;
}

std::string FlipCase(std::string name, std::uint8_t mask) {
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (((mask >> (i % 8)) & 1) == 0) continue;
        const char c = name[i];
        if (c >= 'a' && c <= 'z')
            name[i] = static_cast<char>(c - 'a' + 'A');
        else if (c >= 'A' && c <= 'Z')
            name[i] = static_cast<char>(c - 'A' + 'a');
    }
    return name;
}

// The lines that differ between before and after must be exactly what one write may change:
// the key's own line rewritten in place, or the key added (with its section header when the
// section was absent), and the old last line given a line end when it had none.
void CheckOnlyTheWrittenLinesChanged(const std::vector<Line>& before, const std::vector<Line>& after,
                                     const std::string& section, const std::string& keyLine,
                                     const std::string& newEnd) {
    std::size_t prefix = 0;
    while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix]) ++prefix;
    std::size_t suffix = 0;
    while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
           before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    const std::vector<Line> removed(before.begin() + static_cast<std::ptrdiff_t>(prefix),
                                    before.end() - static_cast<std::ptrdiff_t>(suffix));
    std::vector<Line> added(after.begin() + static_cast<std::ptrdiff_t>(prefix),
                            after.end() - static_cast<std::ptrdiff_t>(suffix));

    if (removed.empty() && added.empty()) return;  // the line already read so
    Require(after.size() >= before.size() && after.size() <= before.size() + 2,
            "a write removed lines or added more than a header and a key");
    if (after.size() == before.size()) {
        Require(removed.size() == 1 && added.size() == 1, "a rewrite touched more than one line");
        Require(added[0].content == keyLine, "the rewritten line is not key=value");
        Require(added[0].end == removed[0].end, "a rewrite changed the line's end");
        return;
    }
    // An old last line without an end is the only old line that may change, and only its end.
    if (removed.size() == 1) {
        Require(before.back().end.empty() && suffix == 0 && prefix + 1 == before.size(),
                "a line other than an unterminated last one changed");
        Require(added.front() == (Line{removed[0].content, newEnd}),
                "the old last line changed more than its line end");
        added.erase(added.begin());
    } else {
        Require(removed.empty(), "a write that adds lines also changed others");
    }
    const std::size_t grown = after.size() - before.size();
    Require(added.size() == grown, "lines added beyond the key and its header");
    if (grown == 2) {
        Require(added[0] == (Line{"[" + section + "]", newEnd}), "the new section's header is wrong");
    }
    // A CR line end goes in as CRLF where an empty LF line follows, which it would otherwise join.
    const std::size_t next = after.size() - suffix;
    const bool joins = newEnd == "\r" && next < after.size() && after[next] == (Line{"", "\n"});
    Require(added.back() == (Line{keyLine, joins ? "\r\n" : newEnd}), "the added line is not key=value");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::uint8_t choice = input.ConsumeIntegral<std::uint8_t>();
    const std::uint8_t caseMask = input.ConsumeIntegral<std::uint8_t>();
    const std::string sectionBytes = input.ConsumeRandomLengthString(kMaxNameBytes);
    const std::string keyBytes = input.ConsumeRandomLengthString(kMaxNameBytes);
    const std::string rawValue = input.ConsumeRandomLengthString(kMaxValueBytes);
    const std::string text = input.ConsumeRemainingBytesAsString();

    zuv::IniFile file = zuv::IniFile::FromText(text);
    Require(file.Text() == text, "the file did not come back out byte for byte");
    const std::vector<Line> before = SplitLines(text);
    const std::vector<Key> keys = KeysOf(before);
    std::vector<std::optional<std::string>> valuesBefore;
    for (const Key& k : keys) valuesBefore.push_back(file.Read(k.section, k.key));
    static_cast<void>(file.Read(sectionBytes, keyBytes));  // any names at all may be asked for

    // Mostly a section and key the file already holds (in another letter case), so that the
    // rewrite in place is reached, not only the append.
    std::string section = WritableNameFrom(sectionBytes, "TForm1");
    std::string key = WritableNameFrom(keyBytes, "kr_Value");
    if (!keys.empty() && (choice & 3) != 0) {
        const Key& existing = keys[(choice >> 2) % keys.size()];
        if (WritableName(existing.section)) section = FlipCase(existing.section, caseMask);
        if ((choice & 3) != 1 && WritableName(existing.key)) key = FlipCase(existing.key, caseMask);
    }

    // What the store writes for a text: trimmed, then quoted when it begins and ends with one
    // quotation mark. A line break inside cannot survive a line-based file and becomes a blank.
    const std::string value = zuv::Trim(rawValue);
    const std::string written = zuv::ValueText::QuoteForWriting(value);
    std::string expected = value;
    for (char& c : expected)
        if (c == '\r' || c == '\n') c = ' ';
    std::string keyLine = key + "=" + written;
    for (std::size_t i = key.size() + 1; i < keyLine.size(); ++i)
        if (keyLine[i] == '\r' || keyLine[i] == '\n') keyLine[i] = ' ';

    std::string newEnd = "\n";
    for (const Line& line : before) {
        if (!line.end.empty()) {
            newEnd = line.end;
            break;
        }
    }

    file.Write(section, key, written);
    const std::string savedText = file.Text();
    // Read back from the saved text, as the next run would.
    const zuv::IniFile saved = zuv::IniFile::FromText(savedText);
    const std::optional<std::string> readBack = saved.Read(FlipCase(section, caseMask), key);
    Require(readBack.has_value(), "the key just written is not there");
    CheckTheCut(expected, *readBack);
    Require(savedText.starts_with(kByteOrderMark) == text.starts_with(kByteOrderMark),
            "a byte-order mark was lost or added");

    CheckOnlyTheWrittenLinesChanged(before, SplitLines(savedText), section, keyLine, newEnd);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (zuv::EqualsNoCase(keys[i].section, section) && zuv::EqualsNoCase(keys[i].key, key)) continue;
        Require(saved.Read(keys[i].section, keys[i].key) == valuesBefore[i],
                "writing one key changed what another key reads");
    }

    // A key's own bytes written back, as the store does for a text it left alone: every key,
    // that one included, reads as before, and only its line may change (to "key=bytes").
    if (!keys.empty()) {
        const Key& existing = keys[(choice >> 2) % keys.size()];
        zuv::IniFile again = zuv::IniFile::FromText(savedText);
        // Absent when the key stands in a repeated section, which no reader reaches.
        const std::optional<std::string> raw = again.ReadRaw(existing.section, existing.key);
        if (raw && WritableName(existing.section) && WritableName(existing.key)) {
            std::vector<std::optional<std::string>> valuesSaved;
            for (const Key& k : keys) valuesSaved.push_back(again.Read(k.section, k.key));
            again.Write(existing.section, existing.key, *raw);
            const std::string rewritten = again.Text();
            const std::vector<Line> savedLines = SplitLines(savedText);
            CheckOnlyTheWrittenLinesChanged(savedLines, SplitLines(rewritten), existing.section,
                                            existing.key + "=" + *raw, newEnd);
            const zuv::IniFile reread = zuv::IniFile::FromText(rewritten);
            Require(reread.ReadRaw(existing.section, existing.key) == raw, "the bytes written back differ");
            for (std::size_t i = 0; i < keys.size(); ++i)
                Require(reread.Read(keys[i].section, keys[i].key) == valuesSaved[i],
                        "writing a key's own bytes back changed what a key reads");
        }
    }
    return 0;
}
