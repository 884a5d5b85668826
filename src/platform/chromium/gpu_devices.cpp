#include "platform/chromium/gpu_devices.h"

#include <filesystem>
#include <system_error>

namespace chromium {

bool HasGpuDevice(const std::string& devices) {
    const std::filesystem::path folder(devices);
    std::error_code error;
    if (std::filesystem::exists(folder / "nvidiactl", error)) {
        return true;
    }
    // A card node alone (a display controller, a virtual one) draws nothing itself.
    for (std::filesystem::directory_iterator entry(folder / "dri", error), end; !error && entry != end;
         entry.increment(error)) {
        if (entry->path().filename().string().rfind("renderD", 0) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace chromium
