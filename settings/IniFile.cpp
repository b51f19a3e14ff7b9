/*
 * Keeps INI text as a list of lines, so that an edit replaces or adds single lines and leaves the
 * rest of the file's layout alone. Lines hold offsets, not text: those read in point into text_,
 * those written later into added_, and Content picks the buffer by the line's flag. Reads and
 * writes share FindSection and FindKey, where the first match wins regardless of ASCII case.
 * FindSection remembers its last answer, and Write has to keep that answer true as it changes
 * lines. Text joins the lines again for saving.
 */
#include "IniFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include "AsciiText.h"
#include "CharacterCut.h"
#include "FileDescriptor.h"
#include "SettingsReadError.h"
#include "ValueText.h"

namespace zuv {

namespace {

// "[name]" with blanks allowed around the brackets and the name; nullopt for any other line.
std::optional<std::string_view> SectionName(std::string_view content) {
    const std::string_view trimmed = TrimView(content);
    if (trimmed.empty() || trimmed.front() != '[') return std::nullopt;
    // Whatever follows the first ']' is ignored, so "[a] x" names section "a"; "[]" is a section
    // with an empty name.
    const std::size_t close = trimmed.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    return TrimView(trimmed.substr(1, close - 1));
}

std::optional<std::string_view> KeyName(std::string_view content) {
    // The first '=' divides the line: "a=b=c" has the key "a" and the value "b=c".
    const std::size_t equals = content.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    return TrimView(content.substr(0, equals));
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A line break inside a value would begin a new line in the file, perhaps a key or a header, so CR
// and LF become blanks.
std::string SafeValue(std::string_view value) {
    std::string safe(value);
    for (char& c : safe)
        if (c == '\r' || c == '\n') c = ' ';
    return safe;
}

}  // namespace

IniFile IniFile::FromText(std::string_view text) { return FromOwnedText(std::string(text)); }

IniFile IniFile::FromOwnedText(std::string text) {
    // The 32-bit offsets and lengths stored below rely on this bound.
    if (text.size() > kMaxFileBytes) throw std::length_error("settings text over the size bound");
    IniFile file;
    file.existed_ = true;
    file.text_ = std::move(text);
    // Taken after the move, because a short string's characters move with the object. The lines
    // store offsets for the same reason: they stay right when the IniFile itself is moved.
    const std::string_view all(file.text_);
    std::size_t start = 0;
    if (all.starts_with(kByteOrderMark)) {
        file.byteOrderMark_ = true;
        start = kByteOrderMark.size();
    }
    // Room for the lines a save adds too, so that adding them does not double a long vector.
    constexpr std::size_t kRoomForWrites = 32;
    std::size_t lineCount = 1 + kRoomForWrites;
    // Counts line ends, a CRLF once by its LF: "a\r\nb\rc" has two, and the 1 above stands for a
    // last line without an end.
    for (std::size_t i = start; i < all.size(); ++i)
        lineCount += all[i] == '\n' || (all[i] == '\r' && (i + 1 == all.size() || all[i + 1] != '\n'));
    file.lines_.reserve(lineCount);
    // A line end closes a line and opens none, so "a\n" is one line and "\n\n" is two empty ones.
    while (start < all.size()) {
        const std::size_t stop = all.find_first_of("\r\n", start);
        Line line;
        line.begin = static_cast<std::uint32_t>(start);
        if (stop == std::string_view::npos) {
            line.length = static_cast<std::uint32_t>(all.size() - start);
            start = all.size();
        } else {
            line.length = static_cast<std::uint32_t>(stop - start);
            LineEnd end = all[stop] == '\n' ? LineEnd::kLf : LineEnd::kCr;
            if (end == LineEnd::kCr && stop + 1 < all.size() && all[stop + 1] == '\n') end = LineEnd::kCrLf;
            line.end = static_cast<std::uint32_t>(end);
            // In "a\r\nb" the stop is at 1 and the end is 2 bytes long, so the next line starts at
            // 3.
            start = stop + EndText(end).size();
        }
        file.lines_.push_back(line);
    }
    return file;
}

std::string_view IniFile::Content(const Line& line) const {
    // The view is good only while its buffer stands still; a later AddContent may move added_.
    return std::string_view(line.added ? added_ : text_).substr(line.begin, line.length);
}

std::string_view IniFile::EndText(LineEnd end) {
    switch (end) {
        case LineEnd::kNone:
            return "";
        case LineEnd::kLf:
            return "\n";
        case LineEnd::kCrLf:
            return "\r\n";
        case LineEnd::kCr:
            return "\r";
    }
    return "";
}

IniFile::Line IniFile::AddContent(std::string_view content, LineEnd end) {
    // Text that a later write replaces stays in added_, as the other lines' offsets must hold, and
    // so still counts towards the bound.
    if (added_.size() + content.size() > kMaxFileBytes) throw std::length_error("settings text over the size bound");
    Line line;
    line.begin = static_cast<std::uint32_t>(added_.size());
    line.length = static_cast<std::uint32_t>(content.size());
    line.end = static_cast<std::uint32_t>(end);
    line.added = 1;
    added_ += content;
    return line;
}

IniFile IniFile::Load(const std::string& path, std::size_t maxBytes) {
    // O_NONBLOCK so that a FIFO put in the file's place cannot hang the program at open.
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    // Reads errno when called, so nothing that may change errno can come between the failed call
    // and this.
    const auto failed = [&](const char* what) {
        return SettingsReadError(path, what + std::string(std::strerror(errno)));
    };
    if (fd.Get() < 0) {
        // No file yet is an ordinary start, not a failure: the result is an empty IniFile that
        // never passed through FromOwnedText, which sets existed_.
        if (errno == ENOENT || errno == ENOTDIR) return IniFile();
        throw failed("the file could not be opened: ");
    }
    struct stat info {};
    // Asks about the open descriptor, not the path, so the file examined is the file read even if
    // the path is replaced meanwhile.
    if (::fstat(fd.Get(), &info) != 0) throw failed("the file could not be examined: ");
    // Opening a directory for reading succeeds, so it is turned away here.
    if (!S_ISREG(info.st_mode)) throw SettingsReadError(path, "it is not a regular file");
    const auto tooLarge = [&] {
        return SettingsReadError(path, "the file is larger than " + SizeText(maxBytes) + " and was not read");
    };
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) throw tooLarge();

    // Room for the size fstat gave and one byte more, grown should the file have grown since,
    // up to one byte past the bound: a small file costs a small buffer.
    std::string text(static_cast<std::size_t>(info.st_size) + 1, '\0');
    std::size_t filled = 0;
    while (true) {
        // The spare byte lets the end show without growing: for 100 bytes the buffer is 101, one
        // read fills 100 and the next returns 0.
        if (filled == text.size()) {
            if (text.size() > maxBytes) break;
            // With maxBytes 1000, a full buffer of 601 grows to 1001, not 1202; if that fills too,
            // the file is over the bound and the loop stops.
            text.resize(std::min(2 * text.size(), maxBytes + 1));
        }
        const ssize_t got = ::read(fd.Get(), text.data() + filled, text.size() - filled);
        if (got < 0) {
            // A signal interrupted the read before any byte came; nothing is lost by asking again.
            if (errno == EINTR) continue;
            throw failed("the file could not be read: ");
        }
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    if (filled > maxBytes) throw tooLarge();
    text.resize(filled);
    // kMaxFileBytes applies here as well: if maxBytes is larger, a file between the two ends in
    // std::length_error, not SettingsReadError.
    return FromOwnedText(std::move(text));
}

std::string IniFile::SizeText(std::size_t bytes) {
    constexpr std::size_t kMebibyte = std::size_t{1} << 20;
    // Only whole mebibytes are shortened: 2097152 gives "2 MiB", 1500000 stays "1500000 bytes".
    if (bytes != 0 && bytes % kMebibyte == 0) return std::to_string(bytes / kMebibyte) + " MiB";
    return std::to_string(bytes) + " bytes";
}

std::optional<std::size_t> IniFile::FindSection(std::string_view section) const {
    // The remembered answer may also be that the section does not exist, which spares repeated
    // scans for a missing one.
    if (lastSection_ && EqualsNoCase(lastSection_->name, section)) return lastSection_->header;
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < lines_.size() && !found; ++i) {
        const auto name = SectionName(Content(lines_[i]));
        if (name && EqualsNoCase(*name, section)) found = i;
    }
    // Stored even though the method is const, so threads that read the same object need a lock.
    lastSection_ = SectionLookup{std::string(section), found};
    return found;
}

// One past the section's last line: the index of the next header, or the number of lines.
std::size_t IniFile::SectionEnd(std::size_t header) const {
    std::size_t i = header + 1;
    while (i < lines_.size() && !SectionName(Content(lines_[i]))) ++i;
    return i;
}

std::optional<std::size_t> IniFile::FindKey(std::size_t header, std::string_view key) const {
    const std::size_t end = SectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        const auto name = KeyName(Content(lines_[i]));
        if (name && EqualsNoCase(*name, key)) return i;
    }
    return std::nullopt;
}

std::optional<std::string_view> IniFile::FindValue(std::string_view section, std::string_view key) const {
    const auto header = FindSection(section);
    if (!header) return std::nullopt;
    const auto line = FindKey(*header, key);
    if (!line) return std::nullopt;
    const std::string_view content = Content(lines_[*line]);
    // FindKey returns only lines with an '=', so the search cannot fail here.
    return content.substr(content.find('=') + 1);
}

std::optional<std::string> IniFile::Read(std::string_view section, std::string_view key) const {
    const auto raw = FindValue(section, key);
    if (!raw) return std::nullopt;
    // Trimmed before DropQuotes, so that blanks outside the quotes do not hide them; the cut comes
    // last and measures the bare value.
    std::string value = ValueText::DropQuotes(TrimView(*raw));
    value.resize(CharacterCutLength(value, kMaxValueLength));
    return value;
}

std::optional<std::string> IniFile::ReadRaw(std::string_view section, std::string_view key) const {
    const auto raw = FindValue(section, key);
    if (!raw) return std::nullopt;
    // Everything after the '=' up to the line end, with blanks and quotes kept and no length
    // limit.
    return std::string(*raw);
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view fallback) const {
    auto value = Read(section, key);
    return value ? std::move(*value) : std::string(fallback);
}

IniFile::LineEnd IniFile::NewLineEnd() const {
    // New lines follow the first line end found in the file, so a CRLF file stays one; text
    // without any gets LF.
    for (const Line& line : lines_)
        if (EndOf(line) != LineEnd::kNone) return EndOf(line);
    return LineEnd::kLf;
}

void IniFile::Write(std::string_view section, std::string_view key, std::string_view value) {
    const std::string content = std::string(key) + "=" + SafeValue(value);
    // A key such as "[x]" makes its line a header, which no remembered lookup foresaw.
    if (SectionName(content)) lastSection_.reset();
    const LineEnd newEnd = NewLineEnd();
    const auto header = FindSection(section);
    if (!header) {
        // Without this, a file ending in "a=1" would continue as "a=1[section]" and the header
        // would be lost.
        if (!lines_.empty() && EndOf(lines_.back()) == LineEnd::kNone)
            lines_.back().end = static_cast<std::uint32_t>(newEnd);
        std::string headerText(1, '[');
        headerText.append(section);
        headerText += ']';
        lines_.push_back(AddContent(headerText, newEnd));
        // Replaces the remembered "not found" from the lookup above; left in place, it would make
        // the next write to this section add a second header.
        lastSection_ = SectionLookup{std::string(section), lines_.size() - 1};
        lines_.push_back(AddContent(content, newEnd));
        return;
    }
    if (const auto line = FindKey(*header, key)) {
        // The new content takes the old line's place and line end. The key is now spelled as the
        // caller gave it.
        lines_[*line] = AddContent(content, EndOf(lines_[*line]));
        return;
    }
    // Starting at the header puts the first key of an empty section directly below it.
    std::size_t after = *header;
    const std::size_t end = SectionEnd(*header);
    // After the section's last key, so blank lines and a comment that lead into the next
    // section stay in front of it.
    for (std::size_t i = *header + 1; i < end; ++i)
        if (KeyName(Content(lines_[i]))) after = i;
    // A last line without a line end gets one, or the new key would run on into it.
    if (EndOf(lines_[after]) == LineEnd::kNone) lines_[after].end = static_cast<std::uint32_t>(newEnd);
    // A lone CR in front of an empty LF line would read back as one CRLF, the empty line gone.
    LineEnd lineEnd = newEnd;
    if (lineEnd == LineEnd::kCr && after + 1 < lines_.size() && lines_[after + 1].length == 0 &&
        EndOf(lines_[after + 1]) == LineEnd::kLf)
        lineEnd = LineEnd::kCrLf;
    // The line goes into the remembered section, after its header, so the header stays where it is.
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(after + 1), AddContent(content, lineEnd));
}

std::string IniFile::Text() const {
    std::string text;
    text.reserve(text_.size() + added_.size() + 2 * lines_.size());
    // The lines begin after the mark, so it has to be put back separately.
    if (byteOrderMark_) text += kByteOrderMark;
    for (const Line& line : lines_) {
        text += Content(line);
        text += EndText(EndOf(line));
    }
    return text;
}

}  // namespace zuv
