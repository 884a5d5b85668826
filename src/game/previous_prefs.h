#pragma once

#include <string>

namespace game {

// Keeps the game preference file as it was before a rewrite, so that a game start that fails can put
// it back and leave no typed password behind. The old file is kept as a second link to the same file
// beside it, not as a copy: no byte of it is written anywhere else, and it comes back with its mode.
// A rewrite that goes in place (the folder took no new file) leaves nothing to put back. A keeper that
// is neither restored nor discarded discards at its end.
class PreviousPrefs {
public:
    explicit PreviousPrefs(std::string name);  // keeps name as it is now, before its rewrite
    ~PreviousPrefs();
    PreviousPrefs(const PreviousPrefs&) = delete;
    PreviousPrefs& operator=(const PreviousPrefs&) = delete;

    enum class Restore {
        Restored,  // the old file is back
        Removed,   // there was no file before, and the new one is gone
        Failed,    // the new content stays; see reason
    };
    Restore PutBack(std::string& reason);
    // The rewrite stands: the kept link goes.
    void Discard();

private:
    std::string m_name;
    std::string m_target;  // the file a rewrite replaces, links followed
    std::string m_kept;    // the second link, empty when there is none
    bool m_existed = false;
    std::string m_keepError;
};

}  // namespace game
