// The orvelin-site program itself: it says where it listens, serves, and ends cleanly on a signal.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "site_fixture.h"

// POSIX leaves it to the program to declare this; it hands the tests' own environment to the
// programs they spawn.
extern char** environ;

namespace {

// A pid of -1 means nothing was started. The caller closes output.
struct Program {
    pid_t pid = -1;
    FILE* output = nullptr;
};

// Starts the site's executable with the given arguments and returns its pid with a stream that
// carries both its standard output and its error output.
Program Spawn(const std::vector<std::string>& arguments) {
    int out[2];
    if (pipe(out) != 0) {
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> all = {ORVELIN_SITE_EXECUTABLE};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : all) {
        // These point into the strings of all, which must stay unchanged until the spawn is done.
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    Program program;
    // Returns an error number on failure, and the pid is then unspecified, so it is set back to
    // -1.
    if (posix_spawn(&program.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        program.pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    // If this process kept its own write end, a reader would not see the end of the output after
    // the program has ended.
    close(out[1]);
    program.output = fdopen(out[0], "r");
    return program;
}

// The exit status, or -1 when the program is still running after limitMs (then it is killed).
int AwaitExit(pid_t pid, int limitMs = 10000) {
    // The default limit of 10000 ms gives 1000 polls, 10 ms apart.
    for (int i = 0; i < limitMs / 10; ++i) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            // Death by a signal is reported as 128, so it cannot pass for a clean exit with 0.
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    // Collects the killed process, so that it does not stay behind as a zombie.
    waitpid(pid, nullptr, 0);
    return -1;
}

TEST(SiteProcessTest, ServesUntilASignalThenEndsCleanly) {
    TempDir dir;
    WriteFile(dir.Path() / "accounts.txt", kTestAccounts);
    for (int stopSignal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(stopSignal);
        Program site = Spawn({"--port", "0", "--accounts", (dir.Path() / "accounts.txt").string(), "--log",
                              (dir.Path() / "site.log").string()});
        ASSERT_GT(site.pid, 0);
        char line[256] = {};
        // Blocks until the site has printed its first line, which also keeps the client from
        // connecting before the site listens.
        ASSERT_TRUE(fgets(line, sizeof line, site.output));
        int port = 0;
        // With port 0 the system picks the port, so this line is where the test learns it.
        ASSERT_EQ(sscanf(line, "orvelin-site listening on http://127.0.0.1:%d/", &port), 1) << line;

        httplib::Client client("127.0.0.1", port);
        const auto res = client.Get("/");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        kill(site.pid, stopSignal);
        // A zero shows that the site handled the signal and returned by itself; had the signal
        // killed it, this would be 128.
        EXPECT_EQ(AwaitExit(site.pid), 0);
        fclose(site.output);
    }
    const std::string log = ReadFile(dir.Path() / "site.log");
    EXPECT_NE(log.find("GET / 200\n"), std::string::npos);
    EXPECT_NE(log.find("stopped\n"), std::string::npos);
}

std::string ReadAll(FILE* stream) {
    std::string text;
    char buffer[512];
    // fread gives 0 only at the end of the stream or on an error, so this waits until the writing
    // end is closed.
    while (size_t n = fread(buffer, 1, sizeof buffer, stream)) {
        text.append(buffer, n);
    }
    return text;
}

// A second site on a port that one already serves would share it with the first, each taking some of a
// login's requests; it must stop at once instead, saying why.
TEST(SiteProcessTest, APortThatIsTakenEndsTheSecondSiteAtOnce) {
    TempDir dir;
    WriteFile(dir.Path() / "accounts.txt", kTestAccounts);
    const std::string accounts = (dir.Path() / "accounts.txt").string();
    Program first =
        Spawn({"--port", "0", "--accounts", accounts, "--log", (dir.Path() / "first.log").string()});
    ASSERT_GT(first.pid, 0);
    char line[256] = {};
    ASSERT_TRUE(fgets(line, sizeof line, first.output));
    int port = 0;
    ASSERT_EQ(sscanf(line, "orvelin-site listening on http://127.0.0.1:%d/", &port), 1) << line;

    // Asks by number for the port the first site was given.
    Program second = Spawn({"--port", std::to_string(port), "--accounts", accounts, "--log",
                            (dir.Path() / "second.log").string()});
    ASSERT_GT(second.pid, 0);
    // Waits only one second: a second site that went on serving would give -1. The status 1 also
    // sets this failure apart from the bad starts below, which end with 2.
    EXPECT_EQ(AwaitExit(second.pid, 1000), 1);
    const std::string said = ReadAll(second.output);
    EXPECT_NE(said.find("127.0.0.1:" + std::to_string(port) + ": the port is already in use"),
              std::string::npos)
        << said;
    EXPECT_EQ(said.find("listening"), std::string::npos) << said;
    fclose(second.output);

    kill(first.pid, SIGTERM);
    EXPECT_EQ(AwaitExit(first.pid), 0);
    fclose(first.output);
}

TEST(SiteProcessTest, RefusesABadStart) {
    TempDir dir;
    // A name and a password but no third field, not even an empty one like that of the account
    // "empty" in kTestAccounts.
    WriteFile(dir.Path() / "bad.txt", "alice\tsecret\n");
    // In turn: no accounts file named, one that does not exist, and one with a bad line.
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"--port", "0"},
             {"--port", "0", "--accounts", (dir.Path() / "missing.txt").string()},
             {"--port", "0", "--accounts", (dir.Path() / "bad.txt").string()}}) {
        Program site = Spawn(arguments);
        ASSERT_GT(site.pid, 0);
        EXPECT_EQ(AwaitExit(site.pid), 2);
        fclose(site.output);
    }
}

}  // namespace
