#include "store/account_merge.h"

#include <algorithm>
#include <map>
#include <string_view>

namespace store {

namespace {

// Keyed by views of the callers' names, so that a long list is not copied three times over.
using Counts = std::map<std::string_view, int>;

Counts Counted(const std::vector<std::string>& names) {
    Counts counts;
    for (const std::string& name : names) {
        ++counts[name];
    }
    return counts;
}

int CountOf(const Counts& counts, std::string_view name) {
    auto found = counts.find(name);
    return found == counts.end() ? 0 : found->second;
}

}  // namespace

std::vector<std::string> MergeAccounts(const std::vector<std::string>& read,
                                       const std::vector<std::string>& mine,
                                       const std::vector<std::string>& now) {
    const Counts readCounts = Counted(read), mineCounts = Counted(mine), nowCounts = Counted(now);
    // How many of each name the merged list holds: both changes applied, a change both made counted once.
    Counts left;
    for (const auto* counts : {&mineCounts, &nowCounts}) {
        for (const auto& [name, count] : *counts) {
            if (left.count(name)) {
                continue;
            }
            int base = CountOf(readCounts, name);
            int ours = CountOf(mineCounts, name) - base;
            int theirs = CountOf(nowCounts, name) - base;
            int change = (ours > 0 && theirs > 0)   ? std::max(ours, theirs)
                         : (ours < 0 && theirs < 0) ? std::min(ours, theirs)
                                                    : ours + theirs;
            left[name] = std::max(0, base + change);
        }
    }
    std::vector<std::string> merged;
    for (const auto* names : {&mine, &now}) {
        for (const std::string& name : *names) {
            int& count = left[name];
            if (count == 0) {
                continue;
            }
            --count;
            merged.push_back(name);
        }
    }
    return merged;
}

}  // namespace store
