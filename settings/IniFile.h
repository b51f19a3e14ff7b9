#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zuv {

// An INI file held as its lines, each with its own line end, so that a write changes only the
// line it writes and every other byte comes back out as it went in. "\r\n", "\n" and a lone "\r"
// all end a line; a UTF-8 byte-order mark at the very start is read past and written back. Section
// and key names are matched without regard to ASCII letter case; where a section or a key is
// repeated, the first one is read and written and the others are left alone. Lines before the
// first section, comment lines, blank lines and lines without "=" are kept and otherwise ignored.
class IniFile {
public:
    // A file larger than this is refused rather than read. A settings file of a few hundred bytes
    // may sit inside a much larger one that other programs' sections fill; past this a huge file
    // must not take the program's memory (a line costs 8 bytes beside its text).
    static constexpr std::size_t kMaxFileBytes = std::size_t{32} << 20;
    // A value read is cut to this many characters, as the private-profile reader does.
    static constexpr std::size_t kMaxValueLength = 2047;

    IniFile() = default;
    // Throws std::length_error for a text longer than kMaxFileBytes.
    static IniFile FromText(std::string_view text);
    // Reads a file from disk. An absent file (or folder) gives an empty IniFile with Existed()
    // false. Throws SettingsReadError when the file exists but cannot be read whole: larger than
    // maxBytes (at most kMaxFileBytes), not a regular file, or an I/O error.
    static IniFile Load(const std::string& path, std::size_t maxBytes = kMaxFileBytes);

    // "32 MiB" for a whole number of mebibytes, else "1000 bytes": how a bound is told the user.
    static std::string SizeText(std::size_t bytes);

    bool Existed() const { return existed_; }

    // The value of the first such key in the first such section: blanks and control characters
    // dropped at both ends, then one pair of like quotation marks around it, then cut to
    // kMaxValueLength characters (see CharacterCutLength). nullopt when the section or the key
    // is absent.
    std::optional<std::string> Read(std::string_view section, std::string_view key) const;
    std::string ReadString(std::string_view section, std::string_view key, std::string_view fallback) const;
    // The same key's bytes after its "=", exactly as they stand in the file.
    std::optional<std::string> ReadRaw(std::string_view section, std::string_view key) const;

    // Writes "key=value": over the key's line where it stands, else after the last key of its
    // section (or its header), else in a new section at the end. New lines take the file's first
    // line end ("\n" for a file without one), except that a CR one goes in as CRLF in front of an
    // empty LF line, which would otherwise join it. A line break inside the value would start a new
    // line of the file, so "\r" and "\n" in it are written as blanks. Throws std::length_error
    // when the file's text would pass kMaxFileBytes.
    void Write(std::string_view section, std::string_view key, std::string_view value);

    std::string Text() const;

private:
    enum class LineEnd : std::uint8_t { kNone, kLf, kCrLf, kCr };
    // A line's content lies in text_ (as read) or in added_ (as written), packed into 8 bytes.
    // Measured (-O2, a load, ten writes, ten reads, the text out): a 16 MiB file of ordinary
    // sections 0.12 s and 55 MB at the peak; the worst case, 32 MiB of nothing but newlines,
    // 0.8 s and 354 MB.
    struct Line {
        std::uint32_t begin = 0;
        std::uint32_t length : 29 = 0;
        std::uint32_t end : 2 = 0;  // a LineEnd
        std::uint32_t added : 1 = 0;
    };

    static IniFile FromOwnedText(std::string text);
    std::string_view Content(const Line& line) const;
    static LineEnd EndOf(const Line& line) { return static_cast<LineEnd>(line.end); }
    static std::string_view EndText(LineEnd end);
    std::optional<std::size_t> FindSection(std::string_view section) const;
    // One past the last line of the section whose header is at `header`.
    std::size_t SectionEnd(std::size_t header) const;
    std::optional<std::size_t> FindKey(std::size_t header, std::string_view key) const;
    std::optional<std::string_view> FindValue(std::string_view section, std::string_view key) const;
    LineEnd NewLineEnd() const;
    Line AddContent(std::string_view content, LineEnd end);

    // The last section looked up and where its header is (nullopt: absent). A save reads or
    // writes ten keys of one section; this spares nine walks over a long file. Writes only add
    // lines after that section's header or at the end, so what it holds stays true.
    struct SectionLookup {
        std::string name;
        std::optional<std::size_t> header;
    };
    mutable std::optional<SectionLookup> lastSection_;
    bool byteOrderMark_ = false;
    std::string text_;
    std::string added_;
    std::vector<Line> lines_;
    bool existed_ = false;
};

}  // namespace zuv
