#pragma once

#include <cstdint>

#include "platform/process_list.h"

namespace game {

// Whether one of the player's processes runs an executable whose file name holds "horizons" (letter case
// as written). Only asked when the browser is to be closed on launch (closeBrowser nonzero); otherwise,
// and when no snapshot can be taken, false.
bool IsGameRunning(platform::ProcessList& processes, int32_t closeBrowser);

}  // namespace game
