// The orvelin-site program itself: it says where it listens, serves, and ends cleanly on a signal.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "site_fixture.h"

extern char** environ;

namespace {

struct Program {
    pid_t pid = -1;
    FILE* output = nullptr;
};

Program Spawn(const std::vector<std::string>& arguments) {
    int out[2];
    if (pipe(out) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> all = {ORVELIN_SITE_EXECUTABLE};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : all) argv.push_back(argument.data());
    argv.push_back(nullptr);
    Program program;
    if (posix_spawn(&program.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) program.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    program.output = fdopen(out[0], "r");
    return program;
}

// The exit status, or -1 when the program is still running after a generous while (then it is killed).
int AwaitExit(pid_t pid) {
    for (int i = 0; i < 1000; ++i) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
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
        ASSERT_TRUE(fgets(line, sizeof line, site.output));
        int port = 0;
        ASSERT_EQ(sscanf(line, "orvelin-site listening on http://127.0.0.1:%d/", &port), 1) << line;

        httplib::Client client("127.0.0.1", port);
        const auto res = client.Get("/");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        kill(site.pid, stopSignal);
        EXPECT_EQ(AwaitExit(site.pid), 0);
        fclose(site.output);
    }
    const std::string log = ReadFile(dir.Path() / "site.log");
    EXPECT_NE(log.find("GET / 200\n"), std::string::npos);
    EXPECT_NE(log.find("stopped\n"), std::string::npos);
}

TEST(SiteProcessTest, RefusesABadStart) {
    TempDir dir;
    WriteFile(dir.Path() / "bad.txt", "alice\tsecret\n");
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
