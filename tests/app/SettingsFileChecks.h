#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "../settings/ChildProcess.h"
#include "AsciiText.h"
#include "StoredControlTable.h"

namespace zuv {

// What the robustness and soak tests check a settings file and the process against.
namespace robust {

// The keys the store writes, FormVersion and a row's each; every other line of the file is
// the user's.
inline const std::vector<std::string> kStoredKeys = [] {
    std::vector<std::string> keys{"FormVersion"};
    for (const zuv::StoredControl& row : zuv::kStoredControls) keys.push_back(row.Key());
    return keys;
}();

// A size in kB from this process's /proc/self/status ("VmRSS", "VmSize"); -1 where it cannot be read.
inline long StatusKb(const std::string& field) {
    std::FILE* status = std::fopen("/proc/self/status", "re");
    if (status == nullptr) return -1;
    const std::string format = field + ": %ld kB";
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::sscanf(line, format.c_str(), &kb) == 1) break;
    }
    std::fclose(status);
    return kb;
}

// The resident set of this process in kB.
inline long VmRssKb() { return StatusKb("VmRSS"); }

// The file's lines, each with its own end: "\r\n", "\n" or a lone "\r".
inline std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        end += (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1;
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    return lines;
}

// The stored key a line sets, as the file's reader finds it (blanks and controls around it
// dropped, any ASCII case); empty for a line that sets none of them.
inline std::string StoredKeyOf(std::string_view line) {
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return {};
    const std::string_view key = zuv::TrimView(line.substr(0, equals));
    for (const std::string& stored : kStoredKeys)
        if (zuv::EqualsNoCase(key, stored)) return stored;
    return {};
}

// Every line of `before` that the store does not own comes back in `after`, byte for byte and
// in its order; whatever `after` has besides is a stored key written as "Key=value" or the
// section header. The comparison is a longest common subsequence of lines, so it does not care
// where the store chose to put what it added. A last line without a line end may gain one.
inline ::testing::AssertionResult KeptAroundWhatIsWritten(const std::string& before, const std::string& after) {
    const std::vector<std::string> old = SplitLines(before);
    const std::vector<std::string> now = SplitLines(after);
    const bool lastOpen = !before.empty() && before.back() != '\n' && before.back() != '\r';
    const auto same = [&](std::size_t i, std::size_t j) {
        if (old[i] == now[j]) return true;
        if (!lastOpen || i + 1 != old.size() || !now[j].starts_with(old[i])) return false;
        const std::string end = now[j].substr(old[i].size());
        return end == "\n" || end == "\r\n" || end == "\r";
    };
    const std::size_t n = old.size();
    const std::size_t m = now.size();
    std::vector<std::vector<int>> common(n + 1, std::vector<int>(m + 1, 0));
    for (std::size_t i = n; i-- > 0;)
        for (std::size_t j = m; j-- > 0;)
            common[i][j] = same(i, j) ? common[i + 1][j + 1] + 1 : std::max(common[i + 1][j], common[i][j + 1]);

    std::size_t i = 0;
    std::size_t j = 0;
    int droppedStored = 0;
    while (i < n || j < m) {
        if (i < n && j < m && same(i, j) && common[i][j] == common[i + 1][j + 1] + 1) {
            ++i;
            ++j;
        } else if (i < n && (j == m || common[i + 1][j] >= common[i][j + 1])) {
            if (StoredKeyOf(old[i]).empty()) {
                return ::testing::AssertionFailure()
                       << "line " << i + 1 << " of the old file is gone: " << ::testing::PrintToString(old[i]);
            }
            ++droppedStored;
            ++i;
        } else {
            std::string line = now[j];
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
            const std::string key = StoredKeyOf(line);
            const bool written = !key.empty() && line.compare(0, key.size() + 1, key + "=") == 0;
            if (!written && line != "[TForm1]") {
                return ::testing::AssertionFailure()
                       << "line " << j + 1 << " of the new file is nobody's: " << ::testing::PrintToString(now[j]);
            }
            ++j;
        }
    }
    const int kStoredKeyCount = static_cast<int>(kStoredKeys.size());
    if (droppedStored > kStoredKeyCount)
        return ::testing::AssertionFailure() << droppedStored << " stored lines replaced, more than there are keys";
    return ::testing::AssertionSuccess();
}

// For the length of a scope, this process acts as "nobody" (uid and gid 65534, no supplementary
// groups), real and effective ids alike, since access(2) looks at the real one. The saved id
// stays root, so the way back is open. Does nothing for a process that is not root: it is bound
// by file permissions already.
class AsNobody {
public:
    AsNobody() {
        if (::geteuid() != 0) return;
        const int count = ::getgroups(0, nullptr);
        groups_.resize(static_cast<std::size_t>(std::max(count, 0)));
        // The list as read; groups_ stays empty when even that fails.
        if (count > 0 && ::getgroups(count, groups_.data()) != count) groups_.clear();
        active_ = ::setgroups(0, nullptr) == 0 && ::setresgid(zuv::test::kNobody, zuv::test::kNobody, 0) == 0 &&
                  ::setresuid(zuv::test::kNobody, zuv::test::kNobody, 0) == 0;
        dropped_ = true;
    }
    AsNobody(const AsNobody&) = delete;
    AsNobody& operator=(const AsNobody&) = delete;
    ~AsNobody() {
        if (!dropped_) return;
        if (::setresuid(0, 0, 0) != 0 || ::setresgid(0, 0, 0) != 0 ||
            ::setgroups(groups_.size(), groups_.data()) != 0) {
            std::perror("cannot become root again");
            std::abort();  // every later test would run with the wrong rights
        }
    }
    // False where root could not drop its rights (a container without CAP_SETUID).
    bool Works() const { return !dropped_ || active_; }

private:
    std::vector<gid_t> groups_;
    bool dropped_ = false;
    bool active_ = false;
};

// Entries in a folder: beside the settings file, any is a temporary file a save left behind.
inline std::size_t EntriesIn(const std::string& folder) {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
    return count;
}

}  // namespace robust

}  // namespace zuv
