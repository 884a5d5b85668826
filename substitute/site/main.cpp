// orvelin-site: the substitute account web site. See README.md beside this file.
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>

#include "accounts.h"
#include "request_log.h"
#include "site_options.h"
#include "site_server.h"

int main(int argc, char** argv) {
    // Descriptors 0 to 2 stay taken, so no socket or pipe of ours ever lands there.
    for (int fd = open("/dev/null", O_RDWR); fd >= 0 && fd <= 2; fd = open("/dev/null", O_RDWR)) {
    }

    std::string error;
    const auto options = site::ParseSiteOptions({argv + 1, argv + argc}, error);
    if (!options) {
        if (error.empty()) {
            std::fputs(site::SiteUsage(), stdout);
            return 0;
        }
        std::fprintf(stderr, "orvelin-site: %s\n%s", error.c_str(), site::SiteUsage());
        return 2;
    }
    auto accounts = site::Accounts::Load(options->accountsFile, error);
    if (!accounts) {
        std::fprintf(stderr, "orvelin-site: %s\n", error.c_str());
        return 2;
    }
    site::RequestLog log;
    if (!log.Open(options->logFile)) {
        std::fprintf(stderr, "orvelin-site: cannot open the log %s\n", options->logFile.c_str());
        return 2;
    }

    // Termination is taken by this thread alone, with sigwait, before any other thread exists.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    site::SiteServer server(*options, std::move(*accounts), log);
    if (!server.Start(error)) {
        std::fprintf(stderr, "orvelin-site: %s\n", error.c_str());
        return 1;
    }
    std::printf("orvelin-site listening on http://127.0.0.1:%d/\n", server.Port());
    std::fflush(stdout);

    int received = 0;
    sigwait(&stopSignals, &received);
    server.Stop();
    return 0;
}
