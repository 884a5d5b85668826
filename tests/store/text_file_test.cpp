#include "files/text_file.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/child_process.h"
#include "support/temp_dir.h"

using files::FileError;
using files::TextFile;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {

std::vector<std::string> ReadAllLines(const std::string& name) {
    TextFile file;
    EXPECT_TRUE(file.Open(name, TextFile::Mode::Read));
    std::vector<std::string> lines;
    std::string line;
    while (file.ReadLine(line)) {
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

// Files written on any system read alike: a lone CR, as old Macintosh programs end lines, ends a line,
// and so does CR CR LF, which is what a CR LF file becomes when converted to CR LF once more.
TEST(TextFile, ReadsLinesEndedByCrLfLfOrCr) {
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
        {"last\r", {"last"}},
        {"0\r3\r0\r1\r1\rdemo\rguest\r", {"0", "3", "0", "1", "1", "demo", "guest"}},
        {"a\rb\r\nc\nd\re", {"a", "b", "c", "d", "e"}},
        {"\r", {""}},
        {"a\r\r\rb\r\r", {"a", "", "", "b", ""}},
        {"a\r\r\nb\r\r\r\n\r\n", {"a", "b", ""}},
        {std::string("n\0ul\n", 5), {std::string("n\0ul", 4)}},
        {"\xff\xfe not utf-8\n", {"\xff\xfe not utf-8"}},
    };
    for (const Case& c : cases) {
        WriteBytes("f", c.bytes);
        EXPECT_EQ(ReadAllLines("f"), c.lines) << testing::PrintToString(c.bytes);
    }
}

// A line end that a read splits is still one line end, and a long run of lone CRs is read in one pass.
TEST(TextFile, LineEndsSplitBetweenReadsEndOneLine) {
    testsupport::ScopedTempDir dir;
    for (size_t before : {65535u, 65534u, 131071u}) {
        const std::string x(before, 'x');
        const struct {
            std::string bytes;
            std::vector<std::string> lines;
        } cases[] = {
            {x + "\r\nend", {x, "end"}},
            {x + "\r\r\r\nend", {x, "end"}},
            {x + "\r\rend\r", {x, "", "end"}},
        };
        for (const auto& c : cases) {
            WriteBytes("f", c.bytes);
            EXPECT_EQ(ReadAllLines("f"), c.lines) << before;
        }
    }
    testsupport::InChild([] {
        WriteBytes("crs", std::string(4 << 20, '\r') + "end");
        TextFile file;
        ASSERT_TRUE(file.Open("crs", TextFile::Mode::Read));
        std::string line;
        size_t empty = 0;
        while (file.ReadLine(line) && line.empty()) {
            ++empty;
        }
        EXPECT_EQ(empty, 4u << 20);
        EXPECT_EQ(line, "end");
    });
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
    // A link to a file yet to be made makes it, as an append through the link does.
    std::filesystem::create_symlink("made", "to-be-made");
    ASSERT_TRUE(file.Open("to-be-made", TextFile::Mode::Rewrite));
    file.WriteString("made\n");
    file.Close();
    EXPECT_TRUE(std::filesystem::is_symlink("to-be-made"));
    EXPECT_EQ(ReadBytes("made"), "made\r\n");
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

// A file far beyond anything the program keeps (here a sparse 1 GB one, which costs no disk) is refused
// at once, for reading and for writing, and stays as it was; one that grows beyond the limit while read
// fails the read.
TEST(TextFile, FileBeyondTheSizeLimitIsNeitherReadNorWritten) {
    testsupport::ScopedTempDir dir;
    WriteBytes("big", "1500\r\n30\r\n");
    ASSERT_EQ(truncate("big", 1LL << 30), 0);
    testsupport::InChild([] {
        TextFile file;
        for (TextFile::Mode mode : {TextFile::Mode::Read, TextFile::Mode::Rewrite, TextFile::Mode::Append}) {
            EXPECT_FALSE(file.Open("big", mode)) << static_cast<int>(mode);
            EXPECT_TRUE(file.OpenFoundTooLarge());
            EXPECT_EQ(file.OpenErrorText(), "Larger than 16 MiB, far more than such a file ever holds");
        }
    });
    EXPECT_EQ(std::filesystem::file_size("big"), 1ull << 30);
    EXPECT_EQ(testsupport::ReadFirstBytes("big", 10), "1500\r\n30\r\n");

    WriteBytes("grows", "0123456789");
    TextFile file;
    file.SetSizeLimit(10);
    ASSERT_TRUE(file.Open("grows", TextFile::Mode::Read));
    WriteBytes("grows", "0123456789\r\nmore");
    std::string line;
    try {
        file.ReadLine(line);
        ADD_FAILURE() << "read beyond the limit";
    } catch (const FileError& error) {
        EXPECT_EQ(error.reason(), "Larger than 10 bytes, far more than such a file ever holds");
    }
    WriteBytes("grows", "0123456789");
    EXPECT_EQ(ReadAllLines("grows"), std::vector<std::string>{"0123456789"});  // the limit itself is fine
}

namespace {

std::string WriteRefusal(const std::string& name, TextFile::Mode mode) {
    TextFile file;
    if (!file.Open(name, mode)) {
        return file.OpenErrorText();
    }
    file.WriteString("written\n");
    file.Close();
    return {};
}

}  // namespace

// A link that another user made may point at any file of the writer's (~/.bashrc): nothing is written
// through it, wherever it stands on the way, while links of the writer's own or of root are followed.
TEST(TextFile, WritesGoThroughNoLinkOfAnotherUser) {
    if (!testsupport::RunningAsRoot()) {
        GTEST_SKIP() << "needs root to give a link to another user";
    }
    testsupport::ScopedTempDir dir;
    const std::string here = std::filesystem::current_path().string();
    std::filesystem::create_directory("folder");
    WriteBytes("folder/bashrc", "mine\r\n");
    std::filesystem::create_symlink("folder/bashrc", "planted");
    std::filesystem::create_directory_symlink("folder", "planted-folder");
    std::filesystem::create_symlink("planted", "own-to-planted");
    for (const char* link : {"planted", "planted-folder"}) {
        ASSERT_EQ(lchown(link, testsupport::kChildUser, testsupport::kChildUser), 0);
    }
    const struct {
        const char* name;
        std::string culprit;
    } cases[] = {
        {"planted", here + "/planted"},
        {"planted-folder/bashrc", here + "/planted-folder"},
        {"planted-folder/new", here + "/planted-folder"},
        {"own-to-planted", here + "/planted"},
    };
    for (const auto& c : cases) {
        for (TextFile::Mode mode : {TextFile::Mode::Rewrite, TextFile::Mode::Append}) {
            EXPECT_EQ(WriteRefusal(c.name, mode),
                      "Reached through the symbolic link " + c.culprit +
                          ", which belongs to another user; files are written only through your own links")
                << c.name;
        }
    }
    EXPECT_EQ(ReadBytes("folder/bashrc"), "mine\r\n");
    EXPECT_FALSE(std::filesystem::exists("folder/new"));
    EXPECT_EQ(ReadAllLines("planted"), std::vector<std::string>{"mine"});  // reading is harmless

    // Followed are the writer's own links and root's.
    testsupport::GiveToChildUser(dir.path());
    std::filesystem::create_directory("theirs");
    testsupport::GiveToChildUser("theirs");
    std::filesystem::create_symlink("file", "theirs/by-root");
    testsupport::InChild([] {
        ASSERT_TRUE(testsupport::BecomeUnprivileged());
        WriteBytes("theirs/file", "old\r\n");
        std::filesystem::create_symlink("file", "theirs/by-me");
        EXPECT_EQ(WriteRefusal("theirs/by-root", TextFile::Mode::Append), "");
        EXPECT_EQ(WriteRefusal("theirs/by-me", TextFile::Mode::Append), "");
        EXPECT_EQ(ReadBytes("theirs/file"), "old\r\nwritten\r\nwritten\r\n");
        EXPECT_TRUE(std::filesystem::is_symlink("theirs/by-me"));
    });
}

// Where others may add files, the file written may be one they put there: a link of theirs to a file of
// the writer's, or a file of theirs that would take the writer's password. Nothing is written into such
// a folder, reached directly or through the writer's own link. The sticky bit, as /tmp has it, keeps
// others from putting a file in the writer's place, and a group of the writer's alone is no one else.
TEST(TextFile, WritesGoIntoNoFolderThatOthersMayAddFilesTo) {
    testsupport::ScopedTempDir dir;
    const group* rootGroup = getgrgid(0);
    const bool rootsOwnGroup = testsupport::RunningAsRoot() && rootGroup &&
                               std::string(rootGroup->gr_name) == "root" && !rootGroup->gr_mem[0];
    const struct {
        const char* what;
        mode_t mode;
        gid_t group;  // -1: the writer's
        bool refused;
        bool runs;
    } cases[] = {
        {"writable by all", 0777, static_cast<gid_t>(-1), true, true},
        {"writable by others", 0757, static_cast<gid_t>(-1), true, true},
        {"writable by another group", 0775, testsupport::kChildUser, true, testsupport::RunningAsRoot()},
        {"writable by all, sticky", 01777, static_cast<gid_t>(-1), false, true},
        {"writable by its owner", 0755, static_cast<gid_t>(-1), false, true},
        {"writable by the writer's own group", 0775, 0, false, rootsOwnGroup},
    };
    int n = 0;
    for (const auto& c : cases) {
        if (!c.runs) {
            continue;
        }
        const std::string folder = "folder" + std::to_string(++n);
        std::filesystem::create_directory(folder);
        WriteBytes(folder + "/old", "old\r\n");
        ASSERT_EQ(chown(folder.c_str(), static_cast<uid_t>(-1), c.group), 0);
        ASSERT_EQ(chmod(folder.c_str(), c.mode), 0);
        std::filesystem::create_symlink(folder + "/old", "link" + std::to_string(n));
        const std::string refusal = "In the folder " + std::filesystem::canonical(folder).string() +
                                    ", where other users may put files, so this one may be theirs; make the "
                                    "folder writable by you only (chmod go-w)";
        for (const std::string& name : {folder + "/old", folder + "/new", "link" + std::to_string(n)}) {
            for (TextFile::Mode mode : {TextFile::Mode::Rewrite, TextFile::Mode::Append}) {
                EXPECT_EQ(WriteRefusal(name, mode), c.refused ? refusal : "") << c.what << " " << name;
            }
        }
        if (c.refused) {
            EXPECT_EQ(ReadBytes(folder + "/old"), "old\r\n") << c.what;
            EXPECT_FALSE(std::filesystem::exists(folder + "/new")) << c.what;
        }
    }
}

// The current folder is reached as it is, not by its path, so that a folder above it that the writer may
// not search does not keep its files from being written.
TEST(TextFile, WritesInTheCurrentFolderNeedNoSearchOfTheFoldersAbove) {
    if (!testsupport::RunningAsRoot()) {
        GTEST_SKIP() << "needs root to close a folder to another user";
    }
    testsupport::ScopedTempDir dir;
    chmod(dir.path().c_str(), 0700);
    std::filesystem::create_directory("mine");
    testsupport::GiveToChildUser("mine");
    testsupport::InChild([] {
        ASSERT_EQ(chdir("mine"), 0);
        ASSERT_TRUE(testsupport::BecomeUnprivileged());
        for (TextFile::Mode mode : {TextFile::Mode::Rewrite, TextFile::Mode::Append}) {
            EXPECT_EQ(WriteRefusal("f", mode), "");
        }
        EXPECT_EQ(ReadBytes("f"), "written\r\nwritten\r\n");
    });
}
