/*
 * Checks how the store reads and writes its settings, last-used names, character lists and
 * templates, first from lines held in memory and then from files on disk. The tests that touch the
 * disk begin with a ScopedTempDir and then use bare relative names, so each works in a folder of
 * its own. WriteBytes and ReadBytes handle the raw bytes around the store's calls, which lets a
 * test tell a wrong line end or a stray write from a right one. Output arguments are often filled
 * beforehand with marker values such as "stale" or "kept", to show whether a call replaced them or
 * left them alone. Cases that might hang, need a full disk or must give up root's rights run
 * inside InChild.
 */
#include "store/store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "files/text_file.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {

// Pairs the raw content of a settings file with what reading it must give. The numbers in expected
// follow the order of the lines in the file, and each line after the fifth is an account.
struct SettingsCase {
    // A std::string rather than a C string, since one case carries NUL bytes within its lines.
    std::string bytes;
    store::Settings expected;
    std::vector<std::string> accounts;
};

// Puts the five numbers in file order into one vector, so that a single EXPECT_EQ compares them
// together and prints them all when one differs.
std::vector<int32_t> Values(const store::Settings& settings) {
    return {settings.timingDelay, settings.retries, settings.discoveryMode, settings.expressMode,
            settings.closeBrowser};
}

}  // namespace

// The lines of a file, one at a time, as its reader takes them.
store::LineSource Lines(std::vector<std::string> lines) {
    // The closure owns both the lines and the position, so it stays valid after the argument is
    // gone. It is mutable because each call moves next forward.
    return [lines = std::move(lines), next = std::size_t{0}](std::string& line) mutable {
        // At the end, and at once for an empty list, line is left as it was and only the return
        // value tells that nothing more came.
        if (next == lines.size()) {
            return false;
        }
        line = lines[next++];
        return true;
    };
}

TEST(Settings, ReadFromLinesWithTheNumberRules) {
    // The rules the cases pin down: leading blanks and tabs are skipped, a sign is taken, and
    // reading stops at the first character that is no digit, so "12abc" gives 12 and "x" gives 0.
    // A number out of range is held to the nearest limit: 99999999999 becomes 2147483647. Explicit
    // lengths keep the NUL bytes in the last case, where "1\0" still reads as 1 but the account
    // keeps its NUL.
    const struct {
        std::vector<std::string> lines;
        store::Settings expected;
        std::vector<std::string> accounts;
    } cases[] = {
        {{"2000"}, {2000, 0, 0, 0, 0}, {}},
        {{}, {0, 0, 0, 0, 0}, {}},
        {{"12abc", "   7", "-5", "+1", "\t3"}, {12, 7, -5, 1, 3}, {}},
        {{"x", "30", "1", "1", "1", "Alpha", "", "beta"}, {0, 30, 1, 1, 1}, {"Alpha", "", "beta"}},
        {{"99999999999", "-99999999999", "2147483647", "-2147483648", "0"},
         {INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN, 0},
         {}},
        {{std::string("1\0", 2), "2", "3", "4", "5", std::string("acc\0x", 5)},
         {1, 2, 3, 4, 5},
         {std::string("acc\0x", 5)}},
    };
    for (const auto& c : cases) {
        // Starts with the defaults, 1500 and 30 among them, so the zeros expected for absent lines
        // show that the read sets every number, even from no lines at all.
        store::Settings settings;
        // Must be gone afterwards: the read replaces the list and does not add to it.
        std::vector<std::string> accounts{"stale"};
        store::ReadSettings(Lines(c.lines), settings, accounts);
        EXPECT_EQ(settings.timingDelay, c.expected.timingDelay) << c.lines.size();
        EXPECT_EQ(settings.retries, c.expected.retries) << c.lines.size();
        EXPECT_EQ(settings.discoveryMode, c.expected.discoveryMode) << c.lines.size();
        EXPECT_EQ(settings.expressMode, c.expected.expressMode) << c.lines.size();
        EXPECT_EQ(settings.closeBrowser, c.expected.closeBrowser) << c.lines.size();
        EXPECT_EQ(accounts, c.accounts) << c.lines.size();
    }
}

TEST(LastUsedAndCharacterList, ReadFromLinesAndMissingLinesReadEmpty) {
    // Filled beforehand so that the missing second line is seen to empty character, not to leave
    // "y" in it.
    std::string user = "x", character = "y";
    store::ReadLastUsed(Lines({"only"}), user, character);
    EXPECT_EQ(user, "only");
    EXPECT_EQ(character, "");
    // The third line is ignored; only the first two have a meaning here.
    store::ReadLastUsed(Lines({"acc", "Hero", "more"}), user, character);
    EXPECT_EQ(user, "acc");
    EXPECT_EQ(character, "Hero");
    std::vector<std::string> characters{"stale"};
    store::ReadCharacterList(Lines({"Zed", "", "Zed"}), characters);
    EXPECT_EQ(characters, (std::vector<std::string>{"Zed", "", "Zed"}));
    // characters still holds the three names of the read before, so an empty result shows that a
    // source without lines clears the list.
    store::ReadCharacterList(Lines({}), characters);
    EXPECT_TRUE(characters.empty());
}

TEST(Settings, ReadAsLinesWithTheNumberRules) {
    testsupport::ScopedTempDir dir;
    // The same rules, now with the splitting into lines included. "beta" has no line end and still
    // counts as an account. The last case gives its length, 17, because the literal would
    // otherwise end at its first NUL: 3 bytes for the first line, 8 for the next four and 6 for
    // the account line.
    const SettingsCase cases[] = {
        {"2000\r\n", {2000, 0, 0, 0, 0}, {}},
        {"", {0, 0, 0, 0, 0}, {}},
        {"12abc\n   7\n-5\n+1\n\t3\n", {12, 7, -5, 1, 3}, {}},
        {"x\n30\n1\n1\n1\nAlpha\n\nbeta", {0, 30, 1, 1, 1}, {"Alpha", "", "beta"}},
        {"99999999999\n-99999999999\n2147483647\n-2147483648\n0\n",
         {INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN, 0},
         {}},
        {std::string("1\0\n2\n3\n4\n5\nacc\0x\n", 17), {1, 2, 3, 4, 5}, {std::string("acc\0x", 5)}},
    };
    for (const SettingsCase& c : cases) {
        WriteBytes(store::kSettingsFileName, c.bytes);
        store::Settings settings;
        std::vector<std::string> accounts{"stale"};
        // Holds for the empty file too: a file that is there but has no lines is a successful read
        // that gives zeros, unlike a missing one.
        ASSERT_TRUE(store::ReadSettings(settings, accounts));
        EXPECT_EQ(settings.timingDelay, c.expected.timingDelay) << c.bytes;
        EXPECT_EQ(settings.retries, c.expected.retries) << c.bytes;
        EXPECT_EQ(settings.discoveryMode, c.expected.discoveryMode) << c.bytes;
        EXPECT_EQ(settings.expressMode, c.expected.expressMode) << c.bytes;
        EXPECT_EQ(settings.closeBrowser, c.expected.closeBrowser) << c.bytes;
        EXPECT_EQ(accounts, c.accounts) << c.bytes;
    }
}

TEST(Settings, MissingFileIsNotFoundAndKeepsTheCallersDefaults) {
    testsupport::ScopedTempDir dir;
    store::Settings settings;
    std::vector<std::string> accounts;
    EXPECT_FALSE(store::ReadSettings(settings, accounts));
    // The defaults survive because a missing file leaves the caller's settings untouched.
    EXPECT_EQ(settings.timingDelay, 1500);
    EXPECT_EQ(settings.retries, 30);
}

TEST(Settings, WrittenAsSignedNumbersThenAccountsWithCrLf) {
    testsupport::ScopedTempDir dir;
    store::WriteSettings(store::Settings{}, {});
    EXPECT_EQ(ReadBytes(store::kSettingsFileName), "1500\r\n30\r\n0\r\n0\r\n0\r\n");
    // Accounts keep the caller's order and are not sorted, an empty name becomes an empty line,
    // and the 2 is written as it is rather than turned into 1.
    store::WriteSettings({-1, 0, 1, 2, 1}, {"b", "", "A"});
    EXPECT_EQ(ReadBytes(store::kSettingsFileName), "-1\r\n0\r\n1\r\n2\r\n1\r\nb\r\n\r\nA\r\n");
}

TEST(LastUsed, RoundTripsAndMissingLinesReadEmpty) {
    testsupport::ScopedTempDir dir;
    std::string user = "x", character = "y";
    EXPECT_FALSE(store::ReadLastUsed(user, character));

    store::WriteLastUsed("acc", "Hero");
    EXPECT_EQ(ReadBytes(store::kLastUsedFileName), "acc\r\nHero\r\n");
    ASSERT_TRUE(store::ReadLastUsed(user, character));
    EXPECT_EQ(user, "acc");
    EXPECT_EQ(character, "Hero");

    // Neither a line end nor a second line: the user is still read, and character goes from "Hero"
    // to empty.
    WriteBytes(store::kLastUsedFileName, "only");
    ASSERT_TRUE(store::ReadLastUsed(user, character));
    EXPECT_EQ(user, "only");
    EXPECT_EQ(character, "");
}

TEST(CharacterList, AppendCreatesThenAddsAndKeepsDuplicatesAndEmptyLines) {
    testsupport::ScopedTempDir dir;
    std::vector<std::string> characters;
    // Before the first append there is no file, so the first AppendCharacter has to create it.
    EXPECT_FALSE(store::ReadCharacterList("acc", characters));
    store::AppendCharacter("acc", "Zed");
    store::AppendCharacter("acc", "");
    store::AppendCharacter("acc", "Zed");
    // The empty name takes a line of its own, the lone CR LF in the middle, and so comes back as
    // an entry when the list is read.
    EXPECT_EQ(ReadBytes("acc"), "Zed\r\n\r\nZed\r\n");
    ASSERT_TRUE(store::ReadCharacterList("acc", characters));
    EXPECT_EQ(characters, (std::vector<std::string>{"Zed", "", "Zed"}));
}

TEST(FileNames, NamesThatWouldLeaveTheFolderReadAsMissingAndWriteNothing) {
    testsupport::ScopedTempDir dir;
    std::filesystem::create_directory("sub");
    // A real, readable file, so that the failed read of "sub/acc" below can only come from the
    // name being refused, not from the file being absent.
    WriteBytes("sub/acc", "Hidden\r\n");
    for (const std::string& name : std::vector<std::string>{"", ".", "..", "sub/acc", "..\\x", "a\tb",
                                                            std::string("a\0b", 3), "/tmp/acc"}) {
        EXPECT_FALSE(store::CanBeFileName(name)) << name;
        std::vector<std::string> characters;
        EXPECT_FALSE(store::ReadCharacterList(name, characters)) << name;
        store::AppendCharacter(name, "Intruder");
        EXPECT_FALSE(store::TemplateExists(name + "/x"));
    }
    EXPECT_EQ(ReadBytes("sub/acc"), "Hidden\r\n");
    // The one entry is the folder "sub"; a file made by any of the refused appends in the current
    // folder would raise the count.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()),
              1);
    // Only "." and ".." are special among names of dots, so "..." passes, as do bytes beyond ASCII
    // and spaces at either end.
    for (const char* name : {"Bob", "b.o.b", "...", "Ünïcode", " spaced "}) {
        EXPECT_TRUE(store::CanBeFileName(name));
    }
}

TEST(Templates, ExistWhenTheyOpenForReading) {
    testsupport::ScopedTempDir dir;
    // The suffix is added even to an empty character name, which gives a template of its own,
    // distinct from Hero's.
    EXPECT_EQ(store::TemplateName(""), ".def");
    EXPECT_FALSE(store::TemplateExists(""));
    // An empty file is enough: being there and readable decides, not the content.
    WriteBytes(".def", "");
    EXPECT_TRUE(store::TemplateExists(""));
    EXPECT_FALSE(store::TemplateExists("Hero"));
    // A folder can bear the right name without being a template.
    std::filesystem::create_directory("Hero.def");
    EXPECT_FALSE(store::TemplateExists("Hero"));
}

// A pipe where a stored file should be would make start-up, a close-up or an express login wait for
// good; a link to /dev/zero would be read without end. Each reads as missing, or for the settings file
// as there but unreadable, and nothing is written into it.
TEST(StoredFiles, PipesAndDevicesAreNeverWaitedOnOrReadWithoutEnd) {
    testsupport::ScopedTempDir dir;
    for (const char* name : {"OVlastused.hal", "acc", "Hero.def"}) {
        // Opening a pipe for reading normally blocks until someone opens it for writing, and here
        // no one does.
        ASSERT_EQ(mkfifo(name, 0600), 0);
    }
    std::filesystem::create_symlink("/dev/zero", store::kSettingsFileName);
    testsupport::InChild([] {
        // Five different values, none a default, so that a read which fails but still changes a
        // setting would be noticed.
        store::Settings settings{1, 2, 3, 4, 5};
        std::vector<std::string> accounts{"kept"};
        store::ReadResult read = store::ReadSettings(settings, accounts);
        EXPECT_TRUE(read.Unreadable());
        EXPECT_EQ(read.reason, "Not a regular file");
        EXPECT_EQ(settings.timingDelay, 1);
        EXPECT_EQ(accounts, std::vector<std::string>{"kept"});

        std::string user, character;
        EXPECT_FALSE(store::ReadLastUsed(user, character));
        std::vector<std::string> characters;
        EXPECT_FALSE(store::ReadCharacterList("acc", characters));
        store::AppendCharacter("acc", "Zed");
        EXPECT_FALSE(store::TemplateExists("Hero"));
    });
    for (const char* name : {"OVlastused.hal", "acc", "Hero.def"}) {
        // Still pipes, so the append neither wrote a regular file in place of "acc" nor removed
        // it.
        EXPECT_TRUE(std::filesystem::is_fifo(name));
    }
}

// A settings file that is there but may not be read must not pass for a missing one, or the first-run
// setup would write over it and its accounts.
TEST(Settings, FileThatCannotBeReadIsToldFromAMissingOne) {
    testsupport::ScopedTempDir dir;
    // The child gives up root's rights below and still has to create, remove and replace files in
    // this folder.
    testsupport::GiveToChildUser(dir.path());
    testsupport::InChild([] {
        // Must come before the permission checks, because root reads a file whatever its mode
        // says.
        ASSERT_TRUE(testsupport::BecomeUnprivileged());
        store::Settings settings;
        std::vector<std::string> accounts;
        store::ReadResult read = store::ReadSettings(settings, accounts);
        EXPECT_EQ(read.outcome, store::ReadResult::Outcome::Missing);

        WriteBytes(store::kSettingsFileName, "250\r\n5\r\n1\r\n0\r\n1\r\nalice\r\n");
        // Write only: a save could still open the file for writing, so the failed read is the one
        // sign that there is content to protect.
        chmod(store::kSettingsFileName, 0200);
        read = store::ReadSettings(settings, accounts);
        EXPECT_TRUE(read.Unreadable());
        // The result is false both for a missing and for an unreadable file, so a caller that
        // would write defaults has to ask Unreadable() as well.
        EXPECT_FALSE(read);
        EXPECT_EQ(read.reason, "Permission denied");
        EXPECT_EQ(settings.timingDelay, 1500);
        EXPECT_TRUE(accounts.empty());

        // The file has to go first, as a folder cannot be created under a name that is taken.
        std::filesystem::remove(store::kSettingsFileName);
        std::filesystem::create_directory(store::kSettingsFileName);
        read = store::ReadSettings(settings, accounts);
        EXPECT_TRUE(read.Unreadable());
        EXPECT_EQ(read.reason, "Is a directory");
    });
}

// An account named as one of the program's own files would write its characters into it: "Hero.def"
// would become a false template, so that express login offered itself for Hero.
TEST(FileNames, AccountsNamedAsTheProgramsOwnFilesReadAsMissingAndWriteNothing) {
    testsupport::ScopedTempDir dir;
    const std::vector<std::string> files{"OV.ini",   "OVlastused.hal", "OVremember.ini",
                                         "Hero.def", "hero.DEF",       ".def"};
    for (const std::string& name : files) {
        WriteBytes(name, "1500\r\n");
    }
    // The names are matched without regard to case. "x.Def" has no file behind it, so an append
    // that got through would create one, which the exists check below looks for.
    for (const char* name : {"OV.ini", "ov.INI", "OVlastused.hal", "ovLASTUSED.Hal", "OVremember.ini",
                             "ovREMEMBER.ini", "Hero.def", "hero.DEF", ".def", "x.Def"}) {
        EXPECT_FALSE(store::CanBeAccountFileName(name)) << name;
        std::vector<std::string> characters;
        EXPECT_FALSE(store::ReadCharacterList(name, characters)) << name;
        store::AppendCharacter(name, "Intruder");
    }
    for (const std::string& name : files) {
        EXPECT_EQ(ReadBytes(name), "1500\r\n") << name;
    }
    EXPECT_FALSE(std::filesystem::exists("x.Def"));
    // Still names of accounts, and templates are still found by character.
    for (const char* name : {"OV.ini2", "OV", "def", "Hero.define", "Hero.de", "ClientPrefs"}) {
        // Only the whole name or the full ending counts: "OV.ini2" and "Hero.define" merely begin
        // like a refused name.
        EXPECT_TRUE(store::CanBeAccountFileName(name)) << name;
    }
    // CanBeFileName is the wider rule. Templates have to pass it, so the ban on ".def" belongs to
    // account names alone.
    EXPECT_TRUE(store::CanBeFileName("Hero.def"));
    EXPECT_TRUE(store::TemplateExists("Hero"));
    EXPECT_FALSE(store::CanBeAccountFileName(""));
}

// ADD on a full disk: the error is returned and no account file is left that was not there before; an
// account file that was there keeps its lines and no half of a new one.
TEST(CharacterList, AppendOnAFullDiskLeavesTheFilesAsTheyWere) {
    testsupport::ScopedTempDir dir;
    testsupport::InChild([] {
        testsupport::SmallDisk disk;
        // Written before the disk is filled, while there is still room for it.
        WriteBytes("old", "Zed\r\n");
        disk.Fill(5);
        store::WriteResult written = store::AppendCharacter("new", "Hero");
        EXPECT_FALSE(written);
        EXPECT_FALSE(written.reason.empty());
        EXPECT_FALSE(std::filesystem::exists("new"));
        // Long enough that a part of it might be written before the room runs out; that part has
        // to be taken off again, back to the 5 bytes of "Zed\r\n".
        EXPECT_FALSE(store::AppendCharacter("old", std::string(20000, 'x')));
        EXPECT_EQ(ReadBytes("old"), "Zed\r\n");
    });
}

// Files with CR-only or mixed line ends, as other systems' editors leave them: every setting and account
// is read, and a save writes them all back.
TEST(StoredFiles, CrOnlyAndMixedLineEndsLoseNothingWhenSaved) {
    testsupport::ScopedTempDir dir;
    // In the second case the ends are CR LF, CR, CR LF, LF and CR after the five numbers, and
    // "third" has none. Taking CR LF for two ends would put an empty line after 250 and shift
    // every later value.
    const SettingsCase cases[] = {
        {"0\r3\r0\r1\r1\rdemo\rguest\r", {0, 3, 0, 1, 1}, {"demo", "guest"}},
        {"250\r\n5\r1\r\n0\n1\rdemo\r\nguest\rthird", {250, 5, 1, 0, 1}, {"demo", "guest", "third"}},
    };
    for (const SettingsCase& c : cases) {
        WriteBytes(store::kSettingsFileName, c.bytes);
        // The first pass reads the foreign line ends and saves; the second reads what that save
        // wrote, so a line lost in either direction shows.
        for (int pass = 0; pass < 2; ++pass) {
            store::Settings settings;
            std::vector<std::string> accounts;
            ASSERT_TRUE(store::ReadSettings(settings, accounts));
            EXPECT_EQ(Values(settings), Values(c.expected)) << c.bytes;
            EXPECT_EQ(accounts, c.accounts) << c.bytes;
            ASSERT_TRUE(store::WriteSettings(settings, accounts));
        }
    }
    WriteBytes("demo", "Aldric\rBrenna\r\nCorwin\r");
    // The last line ends in a lone CR. The new name has to start a line of its own and not run on
    // from "Corwin".
    store::AppendCharacter("demo", "Mira");
    std::vector<std::string> characters;
    ASSERT_TRUE(store::ReadCharacterList("demo", characters));
    EXPECT_EQ(characters, (std::vector<std::string>{"Aldric", "Brenna", "Corwin", "Mira"}));
}

// A stored file far larger than any of the program's (a sparse 1 GB one, or a last-used file of more
// than 1 MiB) is told as unreadable at once, with the reason, and nothing writes over it or adds to it.
// A template that large is of no use to express login, which tells why from the reason.
TEST(StoredFiles, FilesBeyondTheirLimitAreToldAsTooLargeAndNeverWritten) {
    testsupport::ScopedTempDir dir;
    for (const char* name : {store::kSettingsFileName, "acc", "Hero.def"}) {
        WriteBytes(name, "1\r\n");
        // Lengthens the file to 1 GiB without writing the added bytes; the three at the start stay
        // and serve as the mark that is checked at the end.
        ASSERT_EQ(truncate(name, 1LL << 30), 0);
    }
    // One byte over the limit: 1,048,571 of 'x', 2 for the line end and 4 for "Hero" make
    // 1,048,577, where 1 MiB is 1,048,576.
    WriteBytes(store::kLastUsedFileName, std::string((1 << 20) - 5, 'x') + "\r\nHero");
    testsupport::InChild([] {
        const std::string tooLarge = "Larger than 16 MiB, far more than such a file ever holds";
        store::Settings settings{1, 2, 3, 4, 5};
        std::vector<std::string> accounts{"kept"};
        store::ReadResult read = store::ReadSettings(settings, accounts);
        EXPECT_TRUE(read.Unreadable());
        EXPECT_EQ(read.reason, tooLarge);
        EXPECT_EQ(settings.timingDelay, 1);
        EXPECT_EQ(accounts, std::vector<std::string>{"kept"});
        // The write looks at the file that is there and gives the same reason as the read, so a
        // caller that skipped the read cannot replace it either.
        EXPECT_EQ(store::WriteSettings({}, {"new"}).reason, tooLarge);

        std::vector<std::string> characters;
        read = store::ReadCharacterList("acc", characters);
        EXPECT_TRUE(read.Unreadable());
        EXPECT_EQ(read.reason, tooLarge);
        EXPECT_EQ(store::AppendCharacter("acc", "Zed").reason, tooLarge);
        EXPECT_EQ(store::RemoveCharacter("acc", "1").reason, tooLarge);

        std::string user = "x", character = "y";
        read = store::ReadLastUsed(user, character);
        EXPECT_EQ(read.reason, "Larger than 1 MiB, far more than such a file ever holds");
        // Both still hold their markers, so an unreadable file differs from one with missing
        // lines, which empties them.
        EXPECT_EQ(user + character, "xy");
        EXPECT_FALSE(store::WriteLastUsed("acc", "Hero"));

        // A plain yes or no loses the reason, so ReadTemplateState is asked for it next.
        EXPECT_FALSE(store::TemplateExists("Hero"));
        read = store::ReadTemplateState("Hero");
        EXPECT_TRUE(read.Unreadable());
        EXPECT_EQ(read.reason, tooLarge);
    });
    for (const char* name : {store::kSettingsFileName, "acc", "Hero.def"}) {
        EXPECT_EQ(std::filesystem::file_size(name), 1ull << 30) << name;
        EXPECT_EQ(testsupport::ReadFirstBytes(name, 3), "1\r\n") << name;
    }
    EXPECT_EQ(std::filesystem::file_size(store::kLastUsedFileName), (1u << 20) + 1);
}

namespace {

// Gives the lines n0, n1 and so on, ended as the store ends them, so files built from it can be
// compared byte for byte. Even 10,001 of them take only about 69 KB, so it is the number of names
// and not the size of the file that reaches a limit.
std::string NameLines(size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text += "n" + std::to_string(i) + "\r\n";
    }
    return text;
}

}  // namespace

// The accounts of OV.ini and the characters of a list are read up to the bound on their number; one name
// more and the file is told as unreadable, as one beyond its size is, and nothing writes over it, adds to
// it or writes a list that would not read back. At the bound everything works as usual.
TEST(StoredFiles, ListsBeyondTheBoundOnTheirNamesAreToldAsUnreadableAndNeverWritten) {
    testsupport::ScopedTempDir dir;
    const std::string settingsLines = "1500\r\n30\r\n0\r\n0\r\n0\r\n";
    struct Case {
        size_t names;
        bool readable;
    };
    // The last count allowed and the first one refused, to catch a bound that is off by one.
    for (const Case& c : {Case{store::kMaxNames, true}, Case{store::kMaxNames + 1, false}}) {
        SCOPED_TRACE(c.names);
        const std::string settingsFile = settingsLines + NameLines(c.names), list = NameLines(c.names);
        WriteBytes(store::kSettingsFileName, settingsFile);
        WriteBytes("acc", list);

        store::Settings settings{1, 2, 3, 4, 5};
        std::vector<std::string> accounts{"kept"}, characters{"kept"};
        store::ReadResult read = store::ReadSettings(settings, accounts);
        store::ReadResult readList = store::ReadCharacterList("acc", characters);
        store::SettingsSave save;
        save.accounts = {"mine"};
        // readAccounts is left empty, so the accounts in the file are not taken as removed by this
        // save. With 10,000 of them kept, "mine" would be number 10,001 and the save is refused.
        store::SettingsSaved saved = store::SaveSettings(save);
        store::WriteResult appended = store::AppendCharacter("acc", "Zed");
        if (c.readable) {
            ASSERT_TRUE(read.Found()) << read.reason;
            EXPECT_EQ(accounts.size(), store::kMaxNames);
            // Names count from n0, so the last of 10,000 is n9999; this shows that the end of the
            // list was not cut off.
            EXPECT_EQ(accounts.back(), "n9999");
            EXPECT_EQ(settings.timingDelay, 1500);
            ASSERT_TRUE(readList.Found()) << readList.reason;
            EXPECT_EQ(characters.size(), store::kMaxNames);
            // One more account or character would pass the bound: refused, saying what to do.
            EXPECT_EQ(saved.write.reason,
                      "it would list more than 10,000 accounts, the most ORVELIN keeps; remove some you no "
                      "longer use (Shift+Delete in the Username list)");
            EXPECT_EQ(appended.reason,
                      "it would list more than 10,000 characters, the most ORVELIN keeps; remove some you no "
                      "longer use (Shift+Delete in the Character list)");
            // A save that does not grow the list, and a removal, are written.
            save.readAccounts = accounts;
            // Together with readAccounts this says which names the save started from and which it
            // wants now. Renaming the last one takes one away and adds one, so the count stays at
            // 10,000.
            save.accounts = accounts;
            save.accounts.back() = "renamed";
            store::SettingsSaved resaved = store::SaveSettings(save);
            EXPECT_TRUE(resaved.write) << resaved.write.reason;
            // Brings the list down to 9,999, which makes room for the append of "Zed" that was
            // refused before.
            EXPECT_TRUE(store::RemoveCharacter("acc", "n0"));
            ASSERT_TRUE(store::ReadCharacterList("acc", characters));
            EXPECT_EQ(characters.size(), store::kMaxNames - 1);
            EXPECT_TRUE(store::AppendCharacter("acc", "Zed"));
            continue;
        }
        EXPECT_TRUE(read.Unreadable());
        EXPECT_EQ(read.reason, "Lists more than 10,000 accounts, far more than such a file ever holds");
        EXPECT_EQ(settings.timingDelay, 1);
        EXPECT_EQ(accounts, std::vector<std::string>{"kept"});
        EXPECT_TRUE(readList.Unreadable());
        EXPECT_EQ(readList.reason, "Lists more than 10,000 characters, far more than such a file ever holds");
        EXPECT_EQ(characters, std::vector<std::string>{"kept"});
        // Searched for rather than compared whole, so the save may put its own words around the
        // reason.
        EXPECT_NE(saved.write.reason.find("Lists more than 10,000 accounts"), std::string::npos)
            << saved.write.reason;
        EXPECT_EQ(appended.reason, readList.reason);
        EXPECT_EQ(store::RemoveCharacter("acc", "n0").reason, readList.reason);
        // Compared with the whole text written at the start, so neither the save, the append nor
        // the removal may have changed a byte.
        EXPECT_EQ(ReadBytes(store::kSettingsFileName), settingsFile);
        EXPECT_EQ(ReadBytes("acc"), list);
        // The player's own OK in SETTINGS replaces it, as it replaces any settings file it could not read.
        save.replaceUnreadable = true;
        EXPECT_TRUE(store::SaveSettings(save).write);
        // None of the 10,001 old names is carried over: the file holds the save's own settings,
        // here the defaults, and its single account.
        EXPECT_EQ(ReadBytes(store::kSettingsFileName), settingsLines + "mine\r\n");
    }
}
