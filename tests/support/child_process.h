#pragma once

// Parts of a test that the test process itself cannot be: run as an unprivileged user (the tests run as
// root in CI, and root reads and writes anything), on a disk with no room left, or where a fault would
// hang for good. They run in a forked child, which reports its failed expectations back to the test.

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace testsupport {

// The user an unprivileged child runs as when the tests run as root: nobody.
constexpr uid_t kChildUser = 65534;

inline bool RunningAsRoot() { return geteuid() == 0; }

// Gives a file or folder to the child's user; only needed, and only possible, when running as root.
inline void GiveToChildUser(const std::filesystem::path& path) {
    if (RunningAsRoot()) {
        (void)!chown(path.c_str(), kChildUser, kChildUser);
    }
}

// Leaves a folder that the child's user may enter and read but not add files to.
inline void MakeFolderReadOnlyForChildUser(const std::filesystem::path& path) {
    if (RunningAsRoot()) {
        (void)!chown(path.c_str(), 0, 0);
        chmod(path.c_str(), 0755);
    } else {
        chmod(path.c_str(), 0555);
    }
}

// In the child: becomes the unprivileged user when running as root (a normal user already is one).
[[nodiscard]] inline bool BecomeUnprivileged() {
    if (!RunningAsRoot()) {
        return true;
    }
    return setgroups(0, nullptr) == 0 && setresgid(kChildUser, kChildUser, kChildUser) == 0 &&
           setresuid(kChildUser, kChildUser, kChildUser) == 0;
}

// In the child: a small empty disk mounted over the current folder, in a mount namespace of the child's
// own, so that neither the test process nor the system sees it. Without the privilege to mount, a file
// size limit stands in for it (writes then fail with "File too large" instead of "No space left").
class SmallDisk {
public:
    SmallDisk() {
        std::string here = std::filesystem::current_path().string();
        m_mounted = RunningAsRoot() && unshare(CLONE_NEWNS) == 0 &&
                    mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                    mount("tmpfs", here.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0755") == 0 &&
                    chdir(here.c_str()) == 0;
    }
    // Leaves no room for new data. What files already hold can still be rewritten: on the small disk
    // within the blocks they have, with the stand-in within their first `keep` bytes.
    void Fill(off_t keep) {
        if (!m_mounted) {
            signal(SIGXFSZ, SIG_IGN);
            rlimit limit{static_cast<rlim_t>(keep), static_cast<rlim_t>(keep)};
            setrlimit(RLIMIT_FSIZE, &limit);
            return;
        }
        int fd = open(".filler", O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        std::string block(4096, 'x');
        while (fd >= 0 && write(fd, block.data(), block.size()) > 0) {
        }
        if (fd >= 0) {
            close(fd);
        }
    }
    bool mounted() const { return m_mounted; }

private:
    bool m_mounted = false;
};

// Runs `body` in a forked child of the test process and reports here each expectation that failed there.
// A child that has not finished within `limit` is killed and fails the test: a hang becomes a failure.
inline void InChild(const std::function<void()>& body,
                    std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
    fflush(stdout);
    fflush(stderr);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(fds[0]);
        std::string report;
        {
            testing::TestPartResultArray results;
            testing::ScopedFakeTestPartResultReporter reporter(
                testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
            try {
                body();
            } catch (const std::exception& error) {
                ADD_FAILURE() << "the child threw: " << error.what();
            }
            for (int i = 0; i < results.size(); ++i) {
                const testing::TestPartResult& result = results.GetTestPartResult(i);
                if (!result.failed()) {
                    continue;
                }
                report += std::string(result.file_name() ? result.file_name() : "") + '\n' +
                          std::to_string(result.line_number()) + '\n' + result.message() + '\0';
            }
        }
        for (size_t done = 0; done < report.size();) {
            ssize_t n = write(fds[1], report.data() + done, report.size() - done);
            if (n <= 0) {
                break;
            }
            done += static_cast<size_t>(n);
        }
        _exit(0);
    }
    close(fds[1]);
    std::string report;
    auto deadline = std::chrono::steady_clock::now() + limit;
    bool finished = false;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            break;
        }
        pollfd wait{fds[0], POLLIN, 0};
        if (poll(&wait, 1, static_cast<int>(left.count())) <= 0) {
            continue;
        }
        char chunk[4096];
        ssize_t n = read(fds[0], chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            finished = true;
            break;
        }
        report.append(chunk, static_cast<size_t>(n));
    }
    close(fds[0]);
    if (!finished) {
        kill(pid, SIGKILL);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!finished) {
        ADD_FAILURE() << "the child did not finish within " << limit.count() << " ms";
        return;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        ADD_FAILURE() << "the child ended abnormally: " << status;
    }
    for (size_t start = 0; start < report.size();) {
        size_t end = report.find('\0', start);
        if (end == std::string::npos) {
            end = report.size();
        }
        std::string record = report.substr(start, end - start);
        start = end + 1;
        size_t fileEnd = record.find('\n');
        size_t lineEnd = record.find('\n', fileEnd + 1);
        if (fileEnd == std::string::npos || lineEnd == std::string::npos) {
            continue;
        }
        std::string file = record.substr(0, fileEnd);
        int line = std::atoi(record.substr(fileEnd + 1, lineEnd - fileEnd - 1).c_str());
        ADD_FAILURE_AT(file.c_str(), line) << record.substr(lineEnd + 1);
    }
}

}  // namespace testsupport
