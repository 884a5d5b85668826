#include "platform/linux/program_search.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform {
namespace {

bool BeginsWithMz(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    char magic[2] = {};
    ssize_t length = read(fd, magic, sizeof magic);
    close(fd);
    return length == 2 && magic[0] == 'M' && magic[1] == 'Z';
}

enum class Kind { Missing, Runnable, Refused };

// Windows would start any file it finds; here a file counts when it can be run, or when wine can.
// A file that is neither is passed over, as execvp does, but remembered for the report.
Kind Classify(const std::string& path, ProgramKinds kinds, int& error) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return Kind::Missing;
    }
    if (access(path.c_str(), X_OK) == 0) {
        return Kind::Runnable;
    }
    error = errno;
    if (kinds == ProgramKinds::WindowsToo && BeginsWithMz(path)) {
        return Kind::Runnable;
    }
    return Kind::Refused;
}

std::string Within(const std::string& folder, const std::string& name) {
    return !name.empty() && name[0] == '/' ? name : folder + "/" + name;
}

// The first file of that name that can be started: in folder first when it is asked for, then along
// PATH.
StartResult Search(const std::string& folder, const std::string& file, bool folderFirst, ProgramKinds kinds) {
    StartResult result;
    result.cause = StartResult::Cause::NotFound;
    if (file.empty()) {
        return result;
    }
    std::vector<std::string> candidates;
    if (folderFirst || file.find('/') != std::string::npos) {
        candidates.push_back(Within(folder, file));
    }
    const char* path = std::getenv("PATH");
    if (path && file.find('/') == std::string::npos) {
        std::string folders = path;
        size_t start = 0;
        while (start <= folders.size()) {
            size_t end = folders.find(':', start);
            if (end == std::string::npos) {
                end = folders.size();
            }
            std::string entry = folders.substr(start, end - start);
            candidates.push_back(Within(folder, entry.empty() ? file : entry + "/" + file));
            start = end + 1;
        }
    }
    for (const std::string& candidate : candidates) {
        int error = 0;
        Kind kind = Classify(candidate, kinds, error);
        if (kind == Kind::Runnable) {
            return StartResult{StartResult::Cause::None, candidate, {}, 0, {}};
        }
        if (kind == Kind::Refused && result.program.empty()) {
            result = StartResult{StartResult::Cause::NotExecutable, candidate, {}, error, strerror(error)};
        }
    }
    return result;
}

}  // namespace

StartResult FindProgram(const std::string& folder, const std::string& file, ProgramKinds kinds) {
    StartResult result = Search(folder, file, true, kinds);
    if (kinds == ProgramKinds::NativeOnly || !result.Ok() || !BeginsWithMz(result.program)) {
        return result;
    }
    StartResult wine = Search(folder, "wine", false, ProgramKinds::NativeOnly);
    result.wine = wine.program;
    if (wine.cause == StartResult::Cause::NotFound) {
        result.cause = StartResult::Cause::NoWine;
    }
    // A wine that may not be run is what its exec would say.
    if (wine.cause == StartResult::Cause::NotExecutable) {
        result.cause = StartResult::Cause::ExecFailed;
        result.error = wine.error;
        result.errorText = strerror(wine.error);
    }
    return result;
}

std::string FindCommand(const std::string& folder, const std::string& file) {
    StartResult result = Search(folder, file, false, ProgramKinds::NativeOnly);
    return result.Ok() ? result.program : std::string();
}

std::string CurrentFolder() {
    char* path = getcwd(nullptr, 0);
    if (!path) {
        return {};
    }
    std::string result = path;
    free(path);
    return result;
}

}  // namespace platform
