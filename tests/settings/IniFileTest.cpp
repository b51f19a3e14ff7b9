/*
 * Checks how ini text is read, changed and loaded, down to the single byte. The read and write
 * cases build an IniFile from a string with FromText and need no disk; the load cases make their
 * files, a fifo and a folder in a temporary directory of their own. Read answers with an optional,
 * and Text gives back the whole content, which is how the write cases see that the other lines
 * stayed as they were. Tables of cases hold the rules, and seeded random texts try mixtures that
 * the tables do not list.
 */
#include "IniFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "SettingsReadError.h"
#include "TempDir.h"

namespace zuv {
namespace {

using namespace std::string_literals;

// A hand-made file with most of what the reader has to cope with.
const std::string kSample =
    "; a comment before any section\r\n"
    "Orphan=before any section\r\n"
    "[Other]\r\n"
    "Cvar_Text=from another section\r\n"
    "\r\n"
    "  [ tform1 ]  \r\n"
    "no equals sign here\n"
    "  CVAR_text  =   \"quoted\"   \n"
    "Cvar_Text=the repeated key\n"
    "kr_Value=\t 2.5 \t\n"
    "Eh_Text='single'\n"
    "Mixed=\"a'\n"
    "Equals=a=b=c\n"
    "Inner=\" spaced \"\n"
    "Empty=\n"
    "Lone=\"\n"
    "[Broken\n"
    "AfterBroken=1\n"
    "[TForm1]\n"
    "Second=in the repeated section\n"
    "[Other]\n"
    "Last=no line end";

TEST(IniFileRead, FindsKeysByTheRules) {
    const IniFile file = IniFile::FromText(kSample);
    // An absent key is std::nullopt and an empty value is ""; the optional keeps the two apart,
    // since nullopt equals no string.
    const struct {
        const char* section;
        const char* key;
        std::optional<std::string> value;
    } cases[] = {
        {"TForm1", "Cvar_Text", "quoted"},  // names without case, first key wins, quotes dropped
        {"TFORM1", "kr_value", "2.5"},      // blanks and tabs around the value dropped
        {"TForm1", "Eh_Text", "single"},
        {"TForm1", "Mixed", "\"a'"},      // unlike quotes stay
        {"TForm1", "Equals", "a=b=c"},    // the first "=" ends the key
        {"TForm1", "Inner", " spaced "},  // the trimming comes before the quotes go
        {"TForm1", "Empty", ""},
        {"TForm1", "Lone", "\""},
        {"TForm1", "Second", std::nullopt},  // only the first of repeated sections counts
        {"TForm1", "Orphan", std::nullopt},
        {"TForm1", "no equals sign here", std::nullopt},
        {"TForm1", "AfterBroken", "1"},  // "[Broken" is no header
        {"Other", "Last", std::nullopt},
        {"Other", "Cvar_Text", "from another section"},
        {"Missing", "Cvar_Text", std::nullopt},
        {"TForm1", "Absent", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(file.Read(c.section, c.key), c.value) << c.section << "/" << c.key;
    // ReadString puts in the fallback only for a key that is not there; a key with nothing after
    // its "=" still gives "".
    EXPECT_EQ(file.ReadString("TForm1", "Absent", "fallback"), "fallback");
    EXPECT_EQ(file.ReadString("TForm1", "Empty", "fallback"), "");
}

std::string Repeated(std::string_view piece, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
}

TEST(IniFileRead, CutsALongValueAt2047CharactersNeverInsideOne) {
    // One character short of the limit, so the next one is the 2047th and the last kept. The
    // three-byte character therefore stays whole, 2046 + 3 = 2049 bytes, and the "x" goes. In the
    // broken and overlong rows the stray first byte is that 2047th character, so what follows it
    // is cut.
    const std::string a2046(2046, 'a');
    const struct {
        const char* name;
        std::string value;
        std::string read;
    } cases[] = {
        {"ASCII", std::string(100000, 'v'), std::string(2047, 'v')},
        {"Cyrillic, two bytes each", Repeated("\xd0\x96", 3000), Repeated("\xd0\x96", 2047)},
        {"a three-byte character across the cut", a2046 + "\xe2\x82\xac" + "x", a2046 + "\xe2\x82\xac"},
        {"a four-byte character across the cut", a2046 + "\xf0\x9d\x84\x9e" + "x", a2046 + "\xf0\x9d\x84\x9e"},
        {"CP1251 bytes, one each", std::string(3000, '\xc6'), std::string(2047, '\xc6')},
        {"a broken sequence counts byte by byte", a2046 + "\xd0" + "\xd0\x96", a2046 + "\xd0"},
        {"an overlong form counts byte by byte", a2046 + "\xc0\x80", a2046 + "\xc0"},
    };
    for (const auto& c : cases) {
        const IniFile file = IniFile::FromText("[S]\nk=" + c.value + "\nnext=1\n");
        EXPECT_EQ(file.Read("S", "k"), c.read) << c.name;
        // The cut is in the value returned, not in the parsing: the rest of the long line is
        // skipped and the next key is found.
        EXPECT_EQ(file.Read("S", "next"), "1") << c.name;
    }
}

TEST(IniFileRead, ReadsPastAByteOrderMarkAndEndsLinesAtCrLfOrCr) {
    const char* const cases[] = {
        "\xef\xbb\xbf[TForm1]\r\nk=v\r\nj=w\r\n", "\xef\xbb\xbf[TForm1]\nk=v\nj=w", "[TForm1]\rk=v\rj=w\r",
        "\xef\xbb\xbf[TForm1]\rk=v\rj=w",         "[TForm1]\rk=v\nj=w\r\n",         "\r\n\r[TForm1]\r\rk=v\r\n\rj=w",
    };
    for (const char* text : cases) {
        const IniFile file = IniFile::FromText(text);
        EXPECT_EQ(file.Read("TForm1", "k"), "v") << testing::PrintToString(text);
        EXPECT_EQ(file.Read("TForm1", "j"), "w") << testing::PrintToString(text);
        EXPECT_EQ(file.Text(), text);
    }
    // Only at the very start is it a mark; elsewhere it is the line's own bytes.
    EXPECT_EQ(IniFile::FromText("\n\xef\xbb\xbf[TForm1]\nk=v\n").Read("TForm1", "k"), std::nullopt);
}

TEST(IniFileRead, KeepsEveryByteOfWhatItWasGiven) {
    // A fixed seed gives the same texts on each run, so a failure can be repeated.
    std::mt19937 random(7);
    // The s suffix keeps what follows the \0; as a plain literal the alphabet would end there.
    const std::string alphabet = "[]=;\"' \t\r\n\0abcK\xff\xef\xbb\xbf"s;
    for (int round = 0; round < 200; ++round) {
        std::string text;
        const std::size_t length = random() % 400;
        for (std::size_t i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
        EXPECT_EQ(IniFile::FromText(text).Text(), text);
    }
}

struct WriteCase {
    const char* name;
    std::string before;
    std::string after;
};

// Each writes k=v into section S.
const WriteCase kWriteCases[] = {
    {"new file", "", "[S]\nk=v\n"},
    {"in place, CRLF kept", "[S]\r\nk=old\r\nx=1\r\n", "[S]\r\nk=v\r\nx=1\r\n"},
    {"key and section matched without case", "[s]\nK = old\n", "[s]\nk=v\n"},
    {"added after the section's last line", "[S]\na=1\n\n; about T\n[T]\nb=2\n",
     "[S]\na=1\nk=v\n\n; about T\n[T]\nb=2\n"},
    {"added after the header of a section without keys", "[S]\n; note\n\n[T]\n", "[S]\nk=v\n; note\n\n[T]\n"},
    {"added with the file's CRLF", "[S]\r\na=1\r\n", "[S]\r\na=1\r\nk=v\r\n"},
    {"added after a last line without end", "[S]\na=1", "[S]\na=1\nk=v\n"},
    {"section added at the end", "; c\n[T]\nb=2\n", "; c\n[T]\nb=2\n[S]\nk=v\n"},
    {"section added after a line without end", "[T]\r\nb=2", "[T]\r\nb=2\r\n[S]\r\nk=v\r\n"},
    {"first of repeated sections", "[S]\nk=1\n[S]\nk=2\n", "[S]\nk=v\n[S]\nk=2\n"},
    {"first of repeated keys", "[S]\nk=1\nk=2\n", "[S]\nk=v\nk=2\n"},
    {"a key in another section is not ours", "[T]\nk=1\n", "[T]\nk=1\n[S]\nk=v\n"},
    {"CR-only file: added with its CR", "[S]\ra=1\r", "[S]\ra=1\rk=v\r"},
    {"CR-only file: in place", "[S]\rk=old\rx=1", "[S]\rk=v\rx=1"},
    {"each line keeps its own end", "[S]\nk=old\r\nx=1\r", "[S]\nk=v\r\nx=1\r"},
    {"a CR before a CRLF is a line of its own", "[S]\r\r\nk=old\r", "[S]\r\r\nk=v\r"},
    {"a CR end goes in as CRLF before an empty LF line, which it would join", "[S]\ra=1\n\n[T]\r",
     "[S]\ra=1\nk=v\r\n\n[T]\r"},
    {"byte-order mark kept, section found behind it", "\xef\xbb\xbf[S]\nk=old\n", "\xef\xbb\xbf[S]\nk=v\n"},
    {"byte-order mark alone", "\xef\xbb\xbf", "\xef\xbb\xbf[S]\nk=v\n"},
    {"byte-order mark and CR-only", "\xef\xbb\xbf[T]\rb=2", "\xef\xbb\xbf[T]\rb=2\r[S]\rk=v\r"},
    {"NUL bytes and junk kept", "\0\xfe[\n[S]\nj\0nk\n"s, "\0\xfe[\n[S]\nk=v\nj\0nk\n"s},
};

TEST(IniFileWrite, ChangesOnlyTheLineItWrites) {
    for (const WriteCase& c : kWriteCases) {
        IniFile file = IniFile::FromText(c.before);
        file.Write("S", "k", "v");
        // The whole text is compared, so a changed byte anywhere fails. "[s]\nK = old\n" becomes
        // "[s]\nk=v\n": the header keeps its own case, while the key line is written anew with the
        // name given to Write.
        EXPECT_EQ(file.Text(), c.after) << c.name;
    }
}

TEST(IniFileWrite, ALineBreakInTheValueCannotStartANewLine) {
    IniFile file = IniFile::FromText("[S]\nother=1\n");
    // Each CR and LF becomes one blank, so CRLF turns into two. Written as they are, they would
    // put a header and an other=2 line of their own into the file.
    file.Write("S", "k", "a\r\n[S]\nother=2");
    EXPECT_EQ(file.Read("S", "other"), "1");
    EXPECT_EQ(file.Read("S", "k"), "a  [S] other=2");
}

// Whatever the file holds, a write is then read back and leaves the file readable.
TEST(IniFileWrite, RandomFilesNeverBreakTheWriter) {
    std::mt19937 random(11);
    // With S, k and K among the bytes, a text can come near the section and key being written,
    // beside broken headers, lone CRs and NUL bytes.
    const std::string alphabet = "[]=;\"' \t\r\n\0SkK\xff"s;
    for (int round = 0; round < 500; ++round) {
        std::string text;
        const std::size_t length = random() % 300;
        for (std::size_t i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
        IniFile file = IniFile::FromText(text);
        file.Write("S", "k", "value");
        // Parsed again from the text, so the check is on the bytes written and not on what the
        // first object remembers.
        const IniFile again = IniFile::FromText(file.Text());
        ASSERT_EQ(again.Read("S", "k"), "value") << "from: " << testing::PrintToString(text);
    }
}

TEST(IniFileLoad, AnAbsentFileIsEmptyAndNotAnError) {
    const test::TempDir dir;
    const IniFile file = IniFile::Load(dir.File("none.ini"));
    EXPECT_FALSE(file.Existed());
    EXPECT_EQ(file.Text(), "");
    EXPECT_FALSE(IniFile::Load(dir.File("no-folder/none.ini")).Existed());
}

TEST(IniFileLoad, ReadsUpToTheBoundAndNoFurther) {
    const test::TempDir dir;
    const std::string path = dir.File("big.ini");
    std::string content = "[S]\nk=v\n";
    // The padding is one long comment line after the key, which brings the content to exactly
    // kMaxFileBytes, the largest size still read; one more byte below is refused.
    content.resize(IniFile::kMaxFileBytes, ';');
    test::WriteFile(path, content);
    EXPECT_EQ(IniFile::Load(path).Read("S", "k"), "v");

    test::WriteFile(path, content + ";");
    // A try block in place of EXPECT_THROW, because the message is checked too: it has to name the
    // file.
    try {
        IniFile::Load(path);
        FAIL() << "a file over the bound was read";
    } catch (const SettingsReadError& error) {
        EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
    }
}

// 200 MB of holes: refused from its size alone, without a read of it.
TEST(IniFileLoad, AHugeFileIsRefusedBeforeAnyRead) {
    constexpr off_t kHugeSize = off_t{200} << 20;
    const test::TempDir dir;
    const std::string path = dir.File("huge.ini");
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    // Growing a file with ftruncate needs no data from the caller, so the test does not have to
    // write the 200 << 20 = 209715200 bytes.
    ASSERT_EQ(::ftruncate(fd, kHugeSize), 0);
    ::close(fd);
    EXPECT_THROW(IniFile::Load(path), SettingsReadError);
}

TEST(IniFileLoad, WhatIsNoRegularFileIsRefusedWithoutHanging) {
    const test::TempDir dir;
    const std::string fifo = dir.File("fifo.ini");
    // Opening a fifo for reading blocks until a writer comes, and none does here; a plain open
    // would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    EXPECT_THROW(IniFile::Load(fifo), SettingsReadError);
    // open() for reading succeeds on a folder, so the refusal has to come from a later step.
    EXPECT_THROW(IniFile::Load(dir.Path()), SettingsReadError);
}

}  // namespace
}  // namespace zuv
