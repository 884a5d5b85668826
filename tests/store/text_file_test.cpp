#include "framework/text_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/child_process.h"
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

// Nothing here may wait on a pipe or read a device without end: each case would hang the program, so it
// runs in a child that fails the test when it does not finish.
TEST(TextFile, OpensOnlyRegularFilesAndNeverWaitsOnAPipe) {
    testsupport::ScopedTempDir dir;
    ASSERT_EQ(mkfifo("pipe", 0600), 0);
    std::filesystem::create_symlink("pipe", "link-to-pipe");
    std::filesystem::create_symlink("/dev/zero", "zero");
    std::filesystem::create_directory("folder");
    WriteBytes("real", "a\r\nb");
    std::filesystem::create_symlink("real", "link");
    testsupport::InChild([] {
        TextFile file;
        for (const char* name : {"pipe", "link-to-pipe", "zero", "folder"}) {
            for (TextFile::Mode mode :
                 {TextFile::Mode::Read, TextFile::Mode::Append, TextFile::Mode::Rewrite}) {
                EXPECT_FALSE(file.Open(name, mode)) << name << " " << static_cast<int>(mode);
                EXPECT_FALSE(file.OpenErrorText().empty()) << name;
                EXPECT_FALSE(file.OpenFoundNoFile()) << name;  // it is there, only not a file to read
            }
        }
        EXPECT_FALSE(file.Open("absent", TextFile::Mode::Read));
        EXPECT_TRUE(file.OpenFoundNoFile());
        EXPECT_EQ(ReadAllLines("link"), (std::vector<std::string>{"a", "b"}));
    });
    EXPECT_TRUE(std::filesystem::is_fifo("pipe"));
}

// A folder that takes no new file, with a file in it that may be written: the file is rewritten in
// place, keeping its mode, and a secret still goes only into a file its owner alone may read.
TEST(TextFile, FolderThatTakesNoNewFileIsRewrittenInPlace) {
    testsupport::ScopedTempDir dir;
    for (const char* name : {"f", "prefs", "read-only"}) {
        WriteBytes(name, "old\r\n");
        testsupport::GiveToChildUser(name);
    }
    chmod("f", 0640);
    chmod("prefs", 0644);
    chmod("read-only", 0444);
    testsupport::MakeFolderReadOnlyForChildUser(dir.path());
    testsupport::InChild([] {
        ASSERT_TRUE(testsupport::BecomeUnprivileged());
        TextFile file;
        ASSERT_TRUE(file.Open("f", TextFile::Mode::Rewrite));
        file.WriteString("new\n");
        file.Close();
        EXPECT_EQ(ReadBytes("f"), "new\r\n");

        ASSERT_TRUE(file.Open("prefs", TextFile::Mode::Rewrite, TextFile::Access::OwnerOnly));
        file.WriteString("secret\n");
        file.Close();
        EXPECT_EQ(ReadBytes("prefs"), "secret\r\n");

        EXPECT_FALSE(file.Open("read-only", TextFile::Mode::Rewrite));
        EXPECT_FALSE(file.Open("new", TextFile::Mode::Rewrite));
        EXPECT_FALSE(file.OpenErrorText().empty());
    });
    struct stat st {};
    ASSERT_EQ(stat("f", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    ASSERT_EQ(stat("prefs", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(ReadBytes("read-only"), "old\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()),
              3);
}

// Rewritten in place on a full disk, a file that would grow gets its old content back.
TEST(TextFile, InPlaceRewriteThatRunsOutOfRoomPutsTheOldContentBack) {
    testsupport::ScopedTempDir dir;
    testsupport::InChild([] {
        testsupport::SmallDisk disk;
        WriteBytes("f", "old\r\n");
        testsupport::GiveToChildUser("f");
        testsupport::MakeFolderReadOnlyForChildUser(".");
        disk.Fill(5);
        ASSERT_TRUE(testsupport::BecomeUnprivileged());
        TextFile file;
        ASSERT_TRUE(file.Open("f", TextFile::Mode::Rewrite));
        file.WriteString(std::string(20000, 'x') + "\n");
        EXPECT_THROW(file.Close(), FileError);
        EXPECT_EQ(ReadBytes("f"), "old\r\n");
    });
}

// A rewrite made by another user, root above all, leaves the file to its owner with its mode.
TEST(TextFile, RewriteKeepsTheReplacedFilesModeAndOwner) {
    testsupport::ScopedTempDir dir;
    for (const char* name : {"shared", "prefs"}) {
        WriteBytes(name, "old\r\n");
        testsupport::GiveToChildUser(name);
    }
    chmod("shared", 0664);
    chmod("prefs", 0644);
    TextFile file;
    ASSERT_TRUE(file.Open("shared", TextFile::Mode::Rewrite));
    file.WriteString("new\n");
    file.Close();
    ASSERT_TRUE(file.Open("prefs", TextFile::Mode::Rewrite, TextFile::Access::OwnerOnly));
    file.WriteString("secret\n");
    file.Close();
    const uid_t owner = testsupport::RunningAsRoot() ? testsupport::kChildUser : geteuid();
    for (auto [name, mode] : {std::pair{"shared", 0664u}, std::pair{"prefs", 0600u}}) {
        struct stat st {};
        ASSERT_EQ(stat(name, &st), 0);
        EXPECT_EQ(st.st_mode & 0777, mode) << name;
        EXPECT_EQ(st.st_uid, owner) << name;
    }
    // So the player can go on saving it as themselves.
    testsupport::GiveToChildUser(dir.path());
    testsupport::InChild([] {
        ASSERT_TRUE(testsupport::BecomeUnprivileged());
        TextFile file;
        ASSERT_TRUE(file.Open("prefs", TextFile::Mode::Rewrite, TextFile::Access::OwnerOnly));
        file.WriteString("again\n");
        file.Close();
        EXPECT_EQ(ReadBytes("prefs"), "again\r\n");
    });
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
