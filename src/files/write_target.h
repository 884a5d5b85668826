#pragma once

#include <string>

namespace files {

// The file a write to a name changes, links followed, and whether someone else could have chosen it.
//
// A write is refused through a symbolic link that belongs to another user (neither the writer nor root),
// anywhere on the way, and into a folder that others may add files to: one writable by others, or by a
// group that is not the writer's own private group, without the sticky bit. Such a link or file may
// have been planted to make the writer change a file of theirs elsewhere, or to have a secret written
// where another user reads it. The writer's own links, and folders such as /tmp, are fine.
struct WriteTarget {
    enum class Refusal { None, SystemError, ForeignLink, OpenFolder };
    Refusal refusal = Refusal::None;
    int error = 0;        // the system's, for SystemError
    std::string path;     // the file, without links (relative when the name is); it may not exist yet
    std::string culprit;  // the link or the folder refused, from the root

    bool Ok() const { return refusal == Refusal::None; }
};

WriteTarget FindWriteTarget(const std::string& name);

}  // namespace files
