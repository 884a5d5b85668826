#pragma once

#include <string>
#include <vector>

namespace store {

// The account list to save when another program may have rewritten the settings file since this one
// read it: `read` is the list as this program last read or wrote the file, `mine` the list as it stands
// in this program, `now` what the file holds now. What this program added or removed since `read` is
// applied to `now`, so the other program's changes stay and this one's removals stay removed. Names are
// compared byte for byte and counted, as the list may hold a name twice; a name both added is kept once
// more, not twice. Mine's order first, then what only the file holds now, in its order.
std::vector<std::string> MergeAccounts(const std::vector<std::string>& read,
                                       const std::vector<std::string>& mine,
                                       const std::vector<std::string>& now);

}  // namespace store
