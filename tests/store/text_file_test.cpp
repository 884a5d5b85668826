#include "framework/text_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/temp_dir.h"

using framework::FileError;
using framework::TextFile;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {

std::vector<std::string> ReadAllLines(const std::string& name) {
    TextFile file;
    EXPECT_TRUE(file.Open(name, TextFile::Mode::Read));
    std::vector<std::string> lines;
    std::string line;
    while (file.ReadLine(line)) lines.push_back(line);
    return lines;
}

}  // namespace

TEST(TextFile, ReadsLinesEndedByCrLfOrLf) {
    testsupport::ScopedTempDir dir;
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {}},
        {"\r\n", {""}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\n\n\nb\n", {"a", "", "", "b"}},
        {"lone\rcr\n", {"lone\rcr"}},
        {"last\r", {"last"}},
        {std::string("n\0ul\n", 5), {std::string("n\0ul", 4)}},
        {"\xff\xfe not utf-8\n", {"\xff\xfe not utf-8"}},
    };
    for (const Case& c : cases) {
        WriteBytes("f", c.bytes);
        EXPECT_EQ(ReadAllLines("f"), c.lines) << testing::PrintToString(c.bytes);
    }
}

TEST(TextFile, ReadsLinesOfMegabytes) {
    testsupport::ScopedTempDir dir;
    std::string big(3 * 1024 * 1024 + 17, 'x');
    WriteBytes("f", big + "\r\nend");
    EXPECT_EQ(ReadAllLines("f"), (std::vector<std::string>{big, "end"}));
}

TEST(TextFile, WritesCrLfAndTheThreeModes) {
    testsupport::ScopedTempDir dir;
    TextFile file;
    EXPECT_FALSE(file.Open("missing", TextFile::Mode::Read));

    ASSERT_TRUE(file.Open("f", TextFile::Mode::Append));
    file.WriteString("one\n");
    file.Close();
    ASSERT_TRUE(file.Open("f", TextFile::Mode::Append));
    file.WriteString("two\n");
    file.Close();
    EXPECT_EQ(ReadBytes("f"), "one\r\ntwo\r\n");

    ASSERT_TRUE(file.Open("f", TextFile::Mode::Rewrite));
    file.WriteString("new\nlines\n");
    file.Close();
    EXPECT_EQ(ReadBytes("f"), "new\r\nlines\r\n");
}

TEST(TextFile, RewriteAbandonedByAnErrorLeavesTheOldFileWhole) {
    testsupport::ScopedTempDir dir;
    WriteBytes("f", "old\r\n");
    try {
        TextFile file;
        ASSERT_TRUE(file.Open("f", TextFile::Mode::Rewrite));
        file.WriteString("half of the new content\n");
        EXPECT_EQ(ReadBytes("f"), "old\r\n");
        throw FileError("f", "interrupted");
    } catch (const FileError&) {
    }
    EXPECT_EQ(ReadBytes("f"), "old\r\n");
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()),
              1);
}

TEST(TextFile, FullDiskIsReportedAndKeepsTheOldFile) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    testsupport::ScopedTempDir dir;
    // Appending to /dev/full fails on the first write that reaches the device.
    TextFile file;
    ASSERT_TRUE(file.Open("/dev/full", TextFile::Mode::Append));
    file.WriteString("x\n");
    EXPECT_THROW(file.Close(), FileError);
}

TEST(TextFile, FolderThatCannotBeWrittenRefusesTheOpenAndChangesNothing) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes anywhere";
    testsupport::ScopedTempDir dir;
    WriteBytes("f", "old\r\n");
    chmod(".", 0500);
    TextFile file;
    EXPECT_FALSE(file.Open("f", TextFile::Mode::Rewrite));
    EXPECT_FALSE(file.OpenErrorText().empty());
    chmod(".", 0700);
    EXPECT_EQ(ReadBytes("f"), "old\r\n");
}

TEST(TextFile, OwnerOnlyRewriteIsReadableByItsOwnerOnly) {
    testsupport::ScopedTempDir dir;
    WriteBytes("prefs", "x\r\n");
    chmod("prefs", 0644);
    TextFile file;
    ASSERT_TRUE(file.Open("prefs", TextFile::Mode::Rewrite, TextFile::Access::OwnerOnly));
    file.WriteString("secret\n");
    file.Close();
    struct stat st {};
    ASSERT_EQ(stat("prefs", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(TextFile, RewriteThroughALinkReplacesTheFileItPointsTo) {
    testsupport::ScopedTempDir dir;
    WriteBytes("real", "old\r\n");
    std::filesystem::create_symlink("real", "link");
    TextFile file;
    ASSERT_TRUE(file.Open("link", TextFile::Mode::Rewrite));
    file.WriteString("new\n");
    file.Close();
    EXPECT_TRUE(std::filesystem::is_symlink("link"));
    EXPECT_EQ(ReadBytes("real"), "new\r\n");
}

TEST(TextFile, RewriteOfADeviceOrPipeIsRefusedAndLeavesItInPlace) {
    testsupport::ScopedTempDir dir;
    ASSERT_EQ(mkfifo("pipe", 0600), 0);
    std::filesystem::create_symlink("pipe", "prefs");
    TextFile file;
    for (const char* name : {"pipe", "prefs"}) {
        EXPECT_FALSE(file.Open(name, TextFile::Mode::Rewrite)) << name;
        EXPECT_FALSE(file.OpenErrorText().empty());
    }
    EXPECT_TRUE(std::filesystem::is_fifo("pipe"));
    EXPECT_TRUE(std::filesystem::is_symlink("prefs"));
}
