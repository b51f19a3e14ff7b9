#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zuv {

// An INI file held as its lines, each with its own line end, so that a write changes only the
// line it writes and every other byte comes back out as it went in. Section and key names are
// matched without regard to ASCII letter case; where a section or a key is repeated, the first
// one is read and written and the others are left alone. Lines before the first section, comment
// lines, blank lines and lines without "=" are kept and otherwise ignored.
class IniFile {
public:
    // A file larger than this is refused rather than read: no settings file comes near it, and
    // a huge file must not take the program's memory.
    static constexpr std::size_t kMaxFileBytes = std::size_t{1} << 20;
    // A value read is cut to this many characters, as the private-profile reader does.
    static constexpr std::size_t kMaxValueLength = 2047;

    IniFile() = default;
    // Splits at "\n"; a "\r" before it belongs to the line end, so CRLF and LF files both read.
    static IniFile FromText(std::string_view text);
    // Reads a file from disk. An absent file (or folder) gives an empty IniFile with Existed()
    // false. Throws SettingsReadError, naming the file, when the file exists but cannot be read
    // whole: larger than maxBytes, not a regular file, or an I/O error.
    static IniFile Load(const std::string& path, std::size_t maxBytes = kMaxFileBytes);

    bool Existed() const { return existed_; }

    // The value of the first such key in the first such section: blanks and control characters
    // dropped at both ends, then one pair of like quotation marks around it, then cut to
    // kMaxValueLength. nullopt when the section or the key is absent.
    std::optional<std::string> Read(std::string_view section, std::string_view key) const;
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view fallback) const;

    // Writes "key=value": over the key's line where it stands, else after the last key of its
    // section (or its header), else in a new section at the end. New lines take the file's first line end
    // ("\n" for a file without one). A line break inside the value would start a new line of the
    // file, so "\r" and "\n" in it are written as blanks.
    void Write(std::string_view section, std::string_view key, std::string_view value);

    std::string Text() const;

private:
    enum class LineEnd : unsigned char { None, Lf, CrLf };
    // A line's content lies in text_ (as read) or in added_ (as written), so a file of a million
    // empty lines costs a few bytes a line rather than two strings each: for a 1 MiB file of
    // newlines, a load and a save's ten writes peaked at 30 MB and took 0.4 s (-O2), against
    // 131 MB with a string pair per line.
    struct Line {
        std::size_t begin = 0;
        std::size_t length = 0;
        LineEnd end = LineEnd::None;
        bool added = false;
    };

    std::string_view Content(const Line& line) const;
    static std::string_view EndText(LineEnd end);
    std::optional<std::size_t> FindSection(std::string_view section) const;
    // One past the last line of the section whose header is at `header`.
    std::size_t SectionEnd(std::size_t header) const;
    std::optional<std::size_t> FindKey(std::size_t header, std::string_view key) const;
    LineEnd NewLineEnd() const;
    Line AddContent(std::string_view content, LineEnd end);

    std::string text_;
    std::string added_;
    std::vector<Line> lines_;
    bool existed_ = false;
};

}  // namespace zuv
