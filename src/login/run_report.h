#pragma once

#include <string>

#include "login/web_login.h"

// What the player is told when a web login run ends without doing what was asked, and what the
// program's exit status says of it.
namespace login {

enum ExitStatus : int { kExitDone = 0, kExitGaveUp = 1, kExitCancelled = 2 };

ExitStatus ExitStatusOf(const RunOutcome& outcome);

// The message box text for an end the player must hear of; empty for success and for a cancel, which
// the player asked for.
std::string RunFailureText(const RunOutcome& outcome, const WebLoginRequest& request);

// What the page told of a run still going, for the caption: the browser could not reach the site, the
// site did not accept the login, or the page is elsewhere; empty when it told nothing.
std::string AttemptNotice(const RunOutcome& sofar);

}  // namespace login
