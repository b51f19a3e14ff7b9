#include "IniFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FileDescriptor.h"
#include "SettingsReadError.h"
#include "ValueText.h"

namespace zuv {

namespace {

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// "[name]" with blanks allowed around the brackets and the name; nullopt for any other line.
std::optional<std::string> SectionName(const std::string& content) {
    const std::string trimmed = ValueText::Trim(content);
    if (trimmed.empty() || trimmed.front() != '[') return std::nullopt;
    const std::size_t close = trimmed.find(']');
    if (close == std::string::npos) return std::nullopt;
    return ValueText::Trim(std::string_view(trimmed).substr(1, close - 1));
}

std::optional<std::string> KeyName(const std::string& content) {
    const std::size_t equals = content.find('=');
    if (equals == std::string::npos) return std::nullopt;
    return ValueText::Trim(std::string_view(content).substr(0, equals));
}

std::string SafeValue(std::string_view value) {
    std::string safe(value);
    for (char& c : safe)
        if (c == '\r' || c == '\n') c = ' ';
    return safe;
}

}  // namespace

IniFile IniFile::FromText(std::string_view text) {
    IniFile file;
    file.existed_ = true;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t newline = text.find('\n', start);
        Line line;
        if (newline == std::string_view::npos) {
            line.content = std::string(text.substr(start));
            start = text.size();
        } else {
            std::size_t contentEnd = newline;
            if (contentEnd > start && text[contentEnd - 1] == '\r') --contentEnd;
            line.content = std::string(text.substr(start, contentEnd - start));
            line.end = std::string(text.substr(contentEnd, newline + 1 - contentEnd));
            start = newline + 1;
        }
        file.lines_.push_back(std::move(line));
    }
    return file;
}

IniFile IniFile::Load(const std::string& path, std::size_t maxBytes) {
    // O_NONBLOCK so that a FIFO put in the file's place cannot hang the program at open.
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.Get() < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return IniFile();
        throw SettingsReadError("Cannot open the settings file " + path + ": " + std::strerror(errno));
    }
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0)
        throw SettingsReadError("Cannot examine the settings file " + path + ": " + std::strerror(errno));
    if (!S_ISREG(info.st_mode))
        throw SettingsReadError("The settings file " + path + " is not a regular file");
    const auto tooLarge = [&] {
        return SettingsReadError("The settings file " + path + " is larger than " +
                                 std::to_string(maxBytes) + " bytes and was not read");
    };
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) throw tooLarge();

    // Read to one byte past the bound: the file may have grown since fstat.
    std::string text(maxBytes + 1, '\0');
    std::size_t filled = 0;
    while (filled < text.size()) {
        const ssize_t got = ::read(fd.Get(), text.data() + filled, text.size() - filled);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw SettingsReadError("Cannot read the settings file " + path + ": " + std::strerror(errno));
        }
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    if (filled > maxBytes) throw tooLarge();
    text.resize(filled);
    return FromText(text);
}

std::optional<std::size_t> IniFile::FindSection(std::string_view section) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const auto name = SectionName(lines_[i].content);
        if (name && EqualsNoCase(*name, section)) return i;
    }
    return std::nullopt;
}

std::size_t IniFile::SectionEnd(std::size_t header) const {
    std::size_t i = header + 1;
    while (i < lines_.size() && !SectionName(lines_[i].content)) ++i;
    return i;
}

std::optional<std::size_t> IniFile::FindKey(std::size_t header, std::string_view key) const {
    const std::size_t end = SectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        const auto name = KeyName(lines_[i].content);
        if (name && EqualsNoCase(*name, key)) return i;
    }
    return std::nullopt;
}

std::optional<std::string> IniFile::Read(std::string_view section, std::string_view key) const {
    const auto header = FindSection(section);
    if (!header) return std::nullopt;
    const auto line = FindKey(*header, key);
    if (!line) return std::nullopt;
    const std::string& content = lines_[*line].content;
    const std::string_view raw = std::string_view(content).substr(content.find('=') + 1);
    std::string value = ValueText::DropQuotes(ValueText::Trim(raw));
    if (value.size() > kMaxValueLength) value.resize(kMaxValueLength);
    return value;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view fallback) const {
    auto value = Read(section, key);
    return value ? std::move(*value) : std::string(fallback);
}

std::string IniFile::NewLineEnd() const {
    for (const Line& line : lines_)
        if (!line.end.empty()) return line.end;
    return "\n";
}

void IniFile::Write(std::string_view section, std::string_view key, std::string_view value) {
    const std::string content = std::string(key) + "=" + SafeValue(value);
    const std::string newEnd = NewLineEnd();
    const auto header = FindSection(section);
    if (!header) {
        if (!lines_.empty() && lines_.back().end.empty()) lines_.back().end = newEnd;
        lines_.push_back({"[" + std::string(section) + "]", newEnd});
        lines_.push_back({content, newEnd});
        return;
    }
    if (const auto line = FindKey(*header, key)) {
        lines_[*line].content = content;
        return;
    }
    std::size_t after = *header;
    const std::size_t end = SectionEnd(*header);
    // After the section's last key, so blank lines and a comment that lead into the next
    // section stay in front of it.
    for (std::size_t i = *header + 1; i < end; ++i)
        if (KeyName(lines_[i].content)) after = i;
    // A last line without a line end gets one, or the new key would run on into it.
    if (lines_[after].end.empty()) lines_[after].end = newEnd;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(after + 1), Line{content, newEnd});
}

std::string IniFile::Text() const {
    std::string text;
    for (const Line& line : lines_) text += line.content + line.end;
    return text;
}

}  // namespace zuv
