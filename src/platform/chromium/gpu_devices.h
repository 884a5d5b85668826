#pragma once

#include <string>

namespace chromium {

// Whether the machine offers the browser a GPU to draw with: a render node of the kernel's graphics
// drivers, or the device of NVIDIA's own driver. Without one (a virtual machine, a remote X display) the
// browser can only draw in software. devices is the device folder, /dev but in tests.
bool HasGpuDevice(const std::string& devices = "/dev");

}  // namespace chromium
