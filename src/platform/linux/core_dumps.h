#pragma once

namespace platform {

// Keeps this process out of core dumps, which would hold the password it was given, and out of reach of
// debuggers of the same user. Programs it starts get their own setting back when they are executed, so
// the game may still dump. False when the system refused.
bool KeepOutOfCoreDumps();

// Sets this process's core size limit to 0, soft and hard, so that it and every program it starts dump
// no core and none can raise the limit again: for the browser keeper, whose browser is typed the
// password. False when the system refused.
bool ForbidCoreDumps();

}  // namespace platform
