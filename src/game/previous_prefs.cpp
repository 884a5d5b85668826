#include "game/previous_prefs.h"

#include <filesystem>
#include <system_error>

namespace game {

namespace fs = std::filesystem;

PreviousPrefs::PreviousPrefs(std::string name) : m_name(std::move(name)) {
    std::error_code error;
    m_existed = fs::exists(fs::symlink_status(m_name, error));
    if (!m_existed) {
        return;
    }
    // The rewrite replaces the file a link points to, so that is the one to keep.
    fs::path target = fs::canonical(m_name, error);
    if (error) {
        m_keepError = error.message();
        return;
    }
    m_target = target.string();
    fs::path kept = target.parent_path() / ('.' + target.filename().string() + ".previous");
    fs::remove(kept, error);  // left by a run that ended before it could clean up
    fs::create_hard_link(target, kept, error);
    if (error) {
        m_keepError = error.message();
        return;
    }
    m_kept = kept.string();
}

PreviousPrefs::~PreviousPrefs() { Discard(); }

PreviousPrefs::Restore PreviousPrefs::PutBack(std::string& reason) {
    std::error_code error;
    if (!m_existed) {
        fs::remove(m_name, error);
        if (!error) {
            return Restore::Removed;
        }
        reason = error.message();
        return Restore::Failed;
    }
    if (m_kept.empty()) {
        reason = m_keepError;
        return Restore::Failed;
    }
    // A rewrite that had to go in place changed the kept file too.
    if (fs::equivalent(m_kept, m_target, error) || error) {
        reason = error ? error.message() : "it was rewritten in place";
        Discard();
        return Restore::Failed;
    }
    fs::rename(m_kept, m_target, error);
    if (error) {
        reason = error.message();
        return Restore::Failed;
    }
    m_kept.clear();
    return Restore::Restored;
}

void PreviousPrefs::Discard() {
    if (m_kept.empty()) {
        return;
    }
    std::error_code ignored;
    fs::remove(m_kept, ignored);
    m_kept.clear();
}

}  // namespace game
