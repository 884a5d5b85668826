#include "platform/linux/core_dumps.h"

#include <sys/prctl.h>
#include <sys/resource.h>

namespace platform {

// Not dumpable rather than a core limit of 0: the limit would pass on to every program started, the game
// among them, while exec gives each its dumpable flag back.
bool KeepOutOfCoreDumps() { return ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0; }

bool ForbidCoreDumps() {
    rlimit none{0, 0};
    return ::setrlimit(RLIMIT_CORE, &none) == 0;
}

}  // namespace platform
