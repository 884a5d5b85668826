#pragma once

namespace platform {

// Keeps this process out of core dumps, which would hold the password it was given, and out of reach of
// debuggers of the same user. Programs it starts get their own setting back when they are executed, so
// the browser and the game may still dump. False when the system refused.
bool KeepOutOfCoreDumps();

}  // namespace platform
