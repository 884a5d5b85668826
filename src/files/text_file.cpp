// Longer than our other files: one text file's life (open without following others' links, read by
// lines with bounds, write beside and rename, give back on failure), whose steps share its state.

#include "files/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "files/write_target.h"

namespace files {

namespace {

constexpr size_t kChunk = 64 * 1024;
// Not errnos: a pipe, a device or a socket where a plain file was expected; a file beyond the size limit;
// a write refused for a link of another user or for a folder open to others.
constexpr int kNotRegularFile = -1;
constexpr int kTooLarge = -2;
constexpr int kForeignLink = -3;
constexpr int kOpenFolder = -4;

std::string FolderOf(const std::string& name) {
    size_t slash = name.rfind('/');
    return slash == std::string::npos ? std::string(".")
                                      : (slash == 0 ? std::string("/") : name.substr(0, slash));
}

std::string BaseOf(const std::string& name) {
    size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// 0 for a regular file, else why it is not one.
int NotRegular(const struct stat& st) {
    if (S_ISREG(st.st_mode)) {
        return 0;
    }
    return S_ISDIR(st.st_mode) ? EISDIR : kNotRegularFile;
}

// The mode a newly created file gets: what the umask allows, or the owner only.
mode_t CreationMode(TextFile::Access access) {
    if (access == TextFile::Access::OwnerOnly) {
        return 0600;
    }
    mode_t mask = umask(0);
    umask(mask);
    return (0666 & ~mask) | (access == TextFile::Access::OwnerReadWrite ? 0600 : 0);
}

// Opened with O_NONBLOCK so that nothing waits on a pipe; a regular file then reads and writes as usual.
void MakeBlocking(int fd) {
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) {
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
}

// Opens without waiting on a pipe, then makes sure what was opened is a plain file (it may have been swapped
// since it was looked at); its status is left in st. -1 with the reason in error otherwise.
int OpenRegular(const std::string& name, int flags, mode_t mode, struct stat& st, int& error) {
    int fd = open(name.c_str(), flags | O_NONBLOCK | O_CLOEXEC, mode);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    if (fstat(fd, &st) != 0 || NotRegular(st)) {
        close(fd);
        error = kNotRegularFile;
        return -1;
    }
    MakeBlocking(fd);
    return fd;
}

bool WriteAll(int fd, const char* data, size_t size, int& error) {
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = errno;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool WriteAllAt(int fd, const std::string& bytes, int& error) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = errno;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// False also when the file holds more than limit bytes.
bool ReadAll(int fd, std::string& bytes, long long limit) {
    bytes.clear();
    char chunk[8192];
    for (;;) {
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return false;
        }
        if (n == 0) {
            return true;
        }
        bytes.append(chunk, static_cast<size_t>(n));
        if (static_cast<long long>(bytes.size()) > limit) {
            return false;
        }
    }
}

// How far a line runs from start: up to its first CR or LF.
size_t LineLength(const char* start, size_t left) {
    const void* lf = memchr(start, '\n', left);
    size_t end = lf ? static_cast<size_t>(static_cast<const char*>(lf) - start) : left;
    const void* cr = memchr(start, '\r', end);
    return cr ? static_cast<size_t>(static_cast<const char*>(cr) - start) : end;
}

std::string SizeText(long long bytes) {
    constexpr long long kKiB = 1024;
    if (bytes >= kKiB * kKiB && bytes % (kKiB * kKiB) == 0) {
        return std::to_string(bytes / kKiB / kKiB) + " MiB";
    }
    if (bytes >= kKiB && bytes % kKiB == 0) {
        return std::to_string(bytes / kKiB) + " KiB";
    }
    return std::to_string(bytes) + " bytes";
}

}  // namespace

FileError::FileError(std::string fileName, std::string reason)
    : std::runtime_error(fileName + ": " + reason),
      m_fileName(std::move(fileName)),
      m_reason(std::move(reason)) {}

TextFile::~TextFile() {
    if (!IsOpen()) {
        return;
    }
    // Leaving because of an error: a rewrite must not replace the old file with half its new content.
    if (std::uncaught_exceptions() > m_exceptionsAtOpen) {
        Abandon();
        return;
    }
    try {
        Close();
    } catch (const FileError&) {
    }
}

bool TextFile::Open(const std::string& name, Mode mode, Access access) {
    if (IsOpen()) {
        Abandon();
    }
    m_name = name;
    m_mode = mode;
    m_target.clear();
    m_tempName.clear();
    m_buffer.clear();
    m_bufferPos = 0;
    m_eof = false;
    m_bytesRead = 0;
    m_loneCrs = 0;
    m_exceptionsAtOpen = std::uncaught_exceptions();
    m_openError = 0;
    m_openCulprit.clear();
    m_created = false;
    m_appendFrom = 0;
    m_inPlace = false;
    m_wroteInPlace = false;
    m_haveOldContent = false;
    m_oldContent.clear();
    if (name.empty()) {
        return Refuse(ENOENT);
    }
    switch (mode) {
        case Mode::Read:
            return OpenToRead();
        case Mode::Append:
            return OpenToAppend(access);
        case Mode::Rewrite:
            return OpenToRewrite(access);
    }
    return false;
}

bool TextFile::OpenToRead() {
    // Looked at before the open, so a pipe or a device is not even opened; looked at again once open,
    // in case it was swapped meanwhile, where O_NONBLOCK has kept even a pipe from waiting.
    struct stat st {};
    if (stat(m_name.c_str(), &st) != 0) {
        return Refuse(errno);
    }
    if (int error = NotRegular(st)) {
        return Refuse(error);
    }
    int error = 0;
    int fd = OpenRegular(m_name, O_RDONLY, 0, st, error);
    if (fd < 0) {
        return Refuse(error);
    }
    if (st.st_size > m_sizeLimit) {
        close(fd);
        return Refuse(kTooLarge);
    }
    m_fd = fd;
    return true;
}

// Where a rewrite or an append lands, links followed; false when someone else could have chosen it.
bool TextFile::FindTarget() {
    WriteTarget target = FindWriteTarget(m_name);
    switch (target.refusal) {
        case WriteTarget::Refusal::None:
            m_target = target.path;
            return true;
        case WriteTarget::Refusal::SystemError:
            return Refuse(target.error);
        case WriteTarget::Refusal::ForeignLink:
            return Refuse(kForeignLink, target.culprit);
        case WriteTarget::Refusal::OpenFolder:
            return Refuse(kOpenFolder, target.culprit);
    }
    return false;
}

bool TextFile::OpenToAppend(Access access) {
    if (!FindTarget()) {
        return false;
    }
    struct stat st {};
    bool exists = stat(m_target.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) {
        return Refuse(errno);
    }
    if (exists) {
        if (int error = NotRegular(st)) {
            return Refuse(error);
        }
        if (st.st_size > m_sizeLimit) {
            return Refuse(kTooLarge);
        }
    }
    int error = 0;
    // The target holds no link; one put in its place since is not followed.
    int fd = OpenRegular(m_target, O_WRONLY | O_APPEND | O_NOFOLLOW | (exists ? 0 : O_CREAT),
                         CreationMode(access), st, error);
    if (fd < 0) {
        return Refuse(error);
    }
    m_fd = fd;
    m_created = !exists;
    m_appendFrom = st.st_size;
    return true;
}

bool TextFile::OpenToRewrite(Access access) {
    // The target is the file a link points to, so that a link stays a link.
    if (!FindTarget()) {
        return false;
    }
    struct stat st {};
    bool exists = stat(m_target.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) {
        return Refuse(errno);
    }
    if (exists) {
        // A device or a pipe would be replaced by a plain file (as root even /dev/null, through a link).
        if (int error = NotRegular(st)) {
            return Refuse(error);
        }
        if (st.st_size > m_sizeLimit) {
            return Refuse(kTooLarge);
        }
        if (faccessat(AT_FDCWD, m_target.c_str(), W_OK, AT_EACCESS) != 0) {
            return Refuse(errno);
        }
    }
    std::string pattern = FolderOf(m_target) + "/." + BaseOf(m_target) + ".XXXXXX";
    int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        // The folder takes no new file, but the file itself may still be written.
        if (exists) {
            return OpenInPlace(access);
        }
        return Refuse(errno);
    }
    // The new file stands in for the old one: its owner where the writer may (a run as root must not
    // take the player's file away from them), and its mode.
    if (exists && (st.st_uid != geteuid() || st.st_gid != getegid())) {
        if (fchown(fd, st.st_uid, st.st_gid) != 0) {
            (void)!fchown(fd, static_cast<uid_t>(-1), st.st_gid);
        }
    }
    mode_t fileMode = access == Access::OwnerOnly ? 0600
                      : exists ? (st.st_mode & 0777) | (access == Access::OwnerReadWrite ? 0600 : 0)
                               : CreationMode(access);
    fchmod(fd, fileMode);
    m_fd = fd;
    m_tempName = pattern;
    return true;
}

bool TextFile::OpenInPlace(Access access) {
    // With read access too where it is given, so that a rewrite that fails can put the old content back.
    int fd = open(m_target.c_str(), O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    bool readable = fd >= 0;
    if (!readable) {
        fd = open(m_target.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    }
    if (fd < 0) {
        return Refuse(errno);
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || NotRegular(st)) {
        close(fd);
        return Refuse(kNotRegularFile);
    }
    // A secret never goes into a file that others may read.
    if (access == Access::OwnerOnly && (st.st_mode & 077) != 0 && fchmod(fd, 0600) != 0) {
        int error = errno;
        close(fd);
        return Refuse(error);
    }
    if (access == Access::OwnerReadWrite && (st.st_mode & 0600) != 0600) {
        (void)!fchmod(fd, (st.st_mode & 0777) | 0600);
    }
    MakeBlocking(fd);
    m_haveOldContent = readable && ReadAll(fd, m_oldContent, m_sizeLimit);
    m_fd = fd;
    m_inPlace = true;
    return true;
}

bool TextFile::ReadLine(std::string& line) {
    line.clear();
    if (!IsOpen() || m_mode != Mode::Read) {
        return false;
    }
    if (m_loneCrs > 0) {
        --m_loneCrs;
        ++m_bufferPos;
        return true;
    }
    bool any = false;
    for (;;) {
        // A last line without an end is still a line.
        if (m_bufferPos >= m_buffer.size() && !More()) {
            return any;
        }
        any = true;
        const char* start = m_buffer.data() + m_bufferPos;
        size_t left = m_buffer.size() - m_bufferPos;
        size_t count = LineLength(start, left);
        line.append(start, count);
        m_bufferPos += count;
        if (count == left) {
            continue;
        }
        if (m_buffer[m_bufferPos] == '\n') {
            ++m_bufferPos;
        } else {
            EndAtCr();
        }
        return true;
    }
}

// At a CR: the CRs that run up to an LF end the line with it; otherwise this one ends it, and each of
// the others ends an empty line.
void TextFile::EndAtCr() {
    size_t run = 1;
    for (;;) {
        while (m_bufferPos + run < m_buffer.size() && m_buffer[m_bufferPos + run] == '\r') {
            ++run;
        }
        if (m_bufferPos + run < m_buffer.size() || !More()) {
            break;
        }
    }
    if (m_bufferPos + run < m_buffer.size() && m_buffer[m_bufferPos + run] == '\n') {
        m_bufferPos += run + 1;
        return;
    }
    ++m_bufferPos;
    m_loneCrs = run - 1;
}

// Reads on after what is left unread, which stays at the front of the buffer; false at the end.
bool TextFile::More() {
    if (m_eof) {
        return false;
    }
    m_buffer.erase(0, m_bufferPos);
    m_bufferPos = 0;
    size_t kept = m_buffer.size();
    m_buffer.resize(kept + kChunk);
    ssize_t n;
    do {
        n = read(m_fd, m_buffer.data() + kept, kChunk);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        Fail(errno);
    }
    m_buffer.resize(kept + static_cast<size_t>(n));
    // A file that grew since it was opened, or one whose size says nothing (as in /proc).
    m_bytesRead += n;
    if (m_bytesRead > m_sizeLimit) {
        Fail(kTooLarge);
    }
    m_eof = n == 0;
    return !m_eof;
}

void TextFile::WriteString(std::string_view text) {
    if (!IsOpen() || m_mode == Mode::Read) {
        return;
    }
    for (char c : text) {
        if (c == '\n') {
            m_buffer.push_back('\r');
        }
        m_buffer.push_back(c);
    }
    FlushWhenFull();
}

void TextFile::WriteBytes(std::string_view bytes) {
    if (!IsOpen() || m_mode == Mode::Read) {
        return;
    }
    m_buffer.append(bytes);
    FlushWhenFull();
}

// An in-place rewrite keeps the whole content until Close(), so the old file stays whole till then.
void TextFile::FlushWhenFull() {
    if (m_buffer.size() >= kChunk && !m_inPlace) {
        Flush();
    }
}

void TextFile::Flush() {
    int error = 0;
    if (!WriteAll(m_fd, m_buffer.data(), m_buffer.size(), error)) {
        Fail(error);
    }
    m_buffer.clear();
}

void TextFile::WriteInPlace() {
    m_wroteInPlace = true;
    int error = 0;
    if (!WriteAllAt(m_fd, m_buffer, error)) {
        Fail(error);
    }
    if (ftruncate(m_fd, static_cast<off_t>(m_buffer.size())) != 0) {
        Fail(errno);
    }
}

void TextFile::Close() {
    if (!IsOpen()) {
        return;
    }
    if (m_mode != Mode::Read) {
        if (m_inPlace) {
            WriteInPlace();
        } else {
            Flush();
        }
        if (fsync(m_fd) != 0) {
            Fail(errno);
        }
    }
    int fd = m_fd;
    m_fd = -1;
    if (close(fd) != 0 && m_mode != Mode::Read) {
        int error = errno;
        TakeBack();
        throw FileError(m_name, strerror(error));
    }
    if (m_mode == Mode::Rewrite && !m_inPlace) {
        if (rename(m_tempName.c_str(), m_target.c_str()) != 0) {
            int error = errno;
            TakeBack();
            throw FileError(m_name, strerror(error));
        }
    }
    m_tempName.clear();
    m_buffer.clear();
    m_oldContent.clear();
}

// Undoes what an unfinished write did, with the file still open or already closed.
void TextFile::TakeBack() {
    if (m_mode == Mode::Read) {
        return;
    }
    if (!m_tempName.empty()) {
        unlink(m_tempName.c_str());
        m_tempName.clear();
        return;
    }
    if (m_mode == Mode::Append) {
        if (m_created) {
            unlink(m_target.c_str());
        } else if (m_fd >= 0) {
            (void)!ftruncate(m_fd, static_cast<off_t>(m_appendFrom));
        } else {
            (void)!truncate(m_target.c_str(), static_cast<off_t>(m_appendFrom));
        }
        return;
    }
    if (m_inPlace && m_wroteInPlace && m_haveOldContent) {
        int fd = m_fd >= 0 ? m_fd : open(m_target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            return;
        }
        int ignored = 0;
        // The old content fitted before, so it fits again even on a full disk.
        if (WriteAllAt(fd, m_oldContent, ignored)) {
            (void)!ftruncate(fd, static_cast<off_t>(m_oldContent.size()));
        }
        fsync(fd);
        if (fd != m_fd) {
            close(fd);
        }
    }
}

bool TextFile::Refuse(int error, std::string culprit) {
    m_openError = error;
    m_openCulprit = std::move(culprit);
    return false;
}

std::string TextFile::ErrorText(int error) const {
    switch (error) {
        case 0:
            return {};
        case kNotRegularFile:
            return "Not a regular file";
        case kTooLarge:
            return "Larger than " + SizeText(m_sizeLimit) + ", far more than such a file ever holds";
        case kForeignLink:
            return "Reached through the symbolic link " + m_openCulprit +
                   ", which belongs to another user; files are written only through your own links";
        case kOpenFolder:
            return "In the folder " + m_openCulprit +
                   ", where other users may put files, so this one may be theirs; make the folder writable "
                   "by you only (chmod go-w)";
    }
    return strerror(error);
}

std::string TextFile::OpenErrorText() const { return ErrorText(m_openError); }

bool TextFile::OpenFoundNoFile() const { return m_openError == ENOENT || m_openError == ENOTDIR; }

bool TextFile::OpenFoundTooLarge() const { return m_openError == kTooLarge; }

void TextFile::Abandon() {
    TakeBack();
    if (m_fd >= 0) {
        close(m_fd);
    }
    m_fd = -1;
    m_tempName.clear();
    m_buffer.clear();
    m_oldContent.clear();
}

void TextFile::Fail(int error) {
    Abandon();
    throw FileError(m_name, ErrorText(error));
}

}  // namespace files
