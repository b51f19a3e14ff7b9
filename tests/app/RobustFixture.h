#pragma once

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QString>
#include <QTest>

#include <gtest/gtest.h>

#include "../settings/ChildProcess.h"
#include "../settings/TempDir.h"
#include "ErrorBox.h"
#include "QuestionBox.h"
#include "TForm1.h"
#include "WholeNumber.h"

namespace robust {

// The ten keys the store writes; every other line of the file is the user's.
inline const char* const kStoredKeys[] = {"FormVersion",   "Cvar_Text",     "kr_Value",
                                          "zel_Value",     "gol_Value",     "cizmg_Checked",
                                          "cizmk_Checked", "cizmz_Checked", "Eh_Text",
                                          "Cves_Checked"};

constexpr int kMinSide = 1;
constexpr int kMaxSide = 8192;
constexpr QSize kDesignSize{592, 573};

// The resident set of this process in kB, from /proc/self/status; -1 where it cannot be read.
inline long VmRssKb() {
    std::FILE* status = std::fopen("/proc/self/status", "re");
    if (status == nullptr) return -1;
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::sscanf(line, "VmRSS: %ld kB", &kb) == 1) break;
    }
    std::fclose(status);
    return kb;
}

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

inline bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }

inline bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// The stored key a line sets, as a reader would find it (blanks around it dropped, any case);
// empty for a line that sets none of them.
inline std::string StoredKeyOf(std::string_view line) {
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return {};
    std::string_view key = line.substr(0, equals);
    while (!key.empty() && IsBlankOrControl(key.front())) key.remove_prefix(1);
    while (!key.empty() && IsBlankOrControl(key.back())) key.remove_suffix(1);
    for (const char* stored : kStoredKeys)
        if (EqualsNoCase(key, stored)) return stored;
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
    constexpr int kStoredKeyCount = static_cast<int>(std::size(kStoredKeys));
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
        if (count > 0) ::getgroups(count, groups_.data());
        active_ = ::setgroups(0, nullptr) == 0 &&
                  ::setresgid(zuv::test::kNobody, zuv::test::kNobody, 0) == 0 &&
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

struct Shown {
    QString title;
    QString text;
};

// The real form over a settings folder of the test's making, with the error box caught.
class RobustFixture : public ::testing::Test {
protected:
    void SetUp() override {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ErrorBox::SetPresenter([this](const QString& title, const QString& text) { errors.push_back({title, text}); });
        QuestionBox::SetPresenter([](const QString&, const QString&) { return false; });
        NewFolder();
    }

    void TearDown() override {
        delete Form1;
        form = nullptr;
        ErrorBox::SetPresenter({});
        QuestionBox::SetPresenter({});
        TForm1::SetSettingsFolder(QString());
    }

    // A fresh, empty settings folder (mode 0755, so "nobody" can look inside).
    void NewFolder() {
        delete Form1;
        form = nullptr;
        folder_ = std::make_unique<zuv::test::TempDir>();
    }

    const std::string& Folder() const { return folder_->Path(); }
    std::string Path() const { return folder_->File("mirtolan.ini"); }
    void WriteSettings(const std::string& bytes) const { zuv::test::WriteFile(Path(), bytes); }
    std::string ReadSettings() const { return zuv::test::ReadFile(Path()); }

    // Builds the form over the folder: the create handler, the restore and the first show.
    void BuildForm() {
        delete Form1;
        errors.clear();
        TForm1::SetSettingsFolder(QString::fromStdString(Folder()));
        form = new TForm1;
        ASSERT_EQ(Form1, form);
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        form->BitBtn1->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
    }

    // The user's way out: the close (which saves), then the destruction (which saves again when
    // the close could not).
    void CloseAndDestroy() {
        form->close();
        EXPECT_FALSE(form->isVisible());
        delete form;
        EXPECT_EQ(Form1, nullptr);
        form = nullptr;
    }

    // Closes and destroys the form when its save cannot happen: the close reports the file,
    // the destruction tries once more and reports it again, and nothing else is reported.
    void CloseAndDestroyReportingTheFileTwice() {
        form->close();
        EXPECT_EQ(ReportsOfTheFile(), 1);
        delete form;
        form = nullptr;
        EXPECT_EQ(ReportsOfTheFile(), 2);
        EXPECT_EQ(errors.size(), 2u);
    }

    // The error texts caught so far that report this file, with the reason a refusal of the
    // program's own adds or without.
    int ReportsOfTheFile() const {
        const QString plain = QString::fromStdString("Unable to write to " + Path());
        int count = 0;
        for (const Shown& shown : errors)
            count += shown.text == plain + "." || (shown.text.startsWith(plain + ": ") && shown.text.endsWith("."));
        return count;
    }

    // The window at a size it may take; unless full screen, square at the size Eh tells, or at
    // the design size when the show stopped before the size (a multiplier the show could not
    // load). An Eh that is no whole number leaves the window at whatever size it had.
    ::testing::AssertionResult SaneWindow() const {
        const QSize size = form->size();
        if (size.width() < kMinSide || size.height() < kMinSide || size.width() > kMaxSide ||
            size.height() > kMaxSide)
            return ::testing::AssertionFailure() << "window " << size.width() << " x " << size.height();
        if (!form->isVisible()) return ::testing::AssertionFailure() << "window not shown";
        if (form->Cves->isChecked()) return ::testing::AssertionSuccess();
        if (size == kDesignSize) return ::testing::AssertionSuccess();
        int eh = 0;
        try {
            eh = WholeNumber::Parse(form->Eh->text());
        } catch (const std::exception&) {
            return ::testing::AssertionSuccess();  // no size to apply: the window keeps the one it had
        }
        if (size != QSize(eh, eh))
            return ::testing::AssertionFailure() << "window " << size.width() << " x " << size.height()
                                                 << " but Eh shows " << eh;
        return ::testing::AssertionSuccess();
    }

    TForm1* form = nullptr;
    std::vector<Shown> errors;

private:
    std::unique_ptr<zuv::test::TempDir> folder_;
};

}  // namespace robust
