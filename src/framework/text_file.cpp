/*
 * Reads text a line at a time and writes it through a buffer, over plain POSIX descriptors. Open
 * picks the mode, and a rewrite then fills a temporary file that Close syncs and renames over the
 * target. Errors while opening go through Refuse, which keeps the error number and returns false;
 * read and write errors go through Fail, which drops the file by Abandon and throws. m_fd is -1
 * while no file is open, and m_tempName names a temporary file that still has to be renamed or
 * removed.
 */
#include "framework/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace framework {

namespace {

constexpr size_t kChunk = 64 * 1024;

// A name without a slash lies in ".", and "/a" gives "/" rather than an empty string.
std::string FolderOf(const std::string& name) {
    size_t slash = name.rfind('/');
    return slash == std::string::npos ? std::string(".")
                                      : (slash == 0 ? std::string("/") : name.substr(0, slash));
}

std::string BaseOf(const std::string& name) {
    size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// The mode a newly created file gets: what the umask allows, or the owner only.
mode_t CreationMode(TextFile::Access access) {
    if (access == TextFile::Access::OwnerOnly) return 0600;
    // umask() tells the old mask only by setting a new one, hence the second call. The mask is
    // applied by hand because fchmod() on a rewrite's file ignores it: a mask of 022 gives 0644.
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

bool WriteAll(int fd, const char* data, size_t size, int& error) {
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            return false;
        }
        // write() may take fewer bytes than it was offered, so the rest goes into another round.
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

FileError::FileError(std::string fileName, std::string reason)
    : std::runtime_error(fileName + ": " + reason),
      m_fileName(std::move(fileName)),
      m_reason(std::move(reason)) {}

TextFile::~TextFile() {
    if (!IsOpen()) return;
    // Leaving because of an error: a rewrite must not replace the old file with half its new content.
    if (std::uncaught_exceptions() > m_exceptionsAtOpen) {
        Abandon();
        return;
    }
    // A destructor must not throw, so an error here is lost; a caller who has to know about it
    // calls Close() first.
    try {
        Close();
    } catch (const FileError&) {
    }
}

bool TextFile::Open(const std::string& name, Mode mode, Access access) {
    if (IsOpen()) Abandon();
    m_name = name;
    m_mode = mode;
    m_buffer.clear();
    m_bufferPos = 0;
    m_eof = false;
    // The destructor compares against this count, so a file both opened and finished while another
    // exception unwinds is still closed normally, not abandoned.
    m_exceptionsAtOpen = std::uncaught_exceptions();
    m_openError = 0;
    if (name.empty()) return Refuse(ENOENT);

    if (mode == Mode::Read) {
        m_fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
        if (m_fd < 0) return Refuse(errno);
        struct stat st {};
        // Opening a directory for reading succeeds, so it is turned away here and not at the first
        // read.
        if (fstat(m_fd, &st) != 0 || S_ISDIR(st.st_mode)) {
            close(m_fd);
            m_fd = -1;
            return Refuse(EISDIR);
        }
        return true;
    }
    if (mode == Mode::Append) {
        m_fd = open(name.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, CreationMode(access));
        return m_fd >= 0 || Refuse(errno);
    }

    // Rewrite: the target must be a file we may write (or not exist yet); the content goes to a
    // temporary file beside it.
    struct stat st {};
    bool exists = stat(name.c_str(), &st) == 0;
    if (exists && (S_ISDIR(st.st_mode) || ::access(name.c_str(), W_OK) != 0))
        return Refuse(S_ISDIR(st.st_mode) ? EISDIR : errno);
    // A device or a pipe would be replaced by a plain file (as root even /dev/null, through a link).
    if (exists && !S_ISREG(st.st_mode)) return Refuse(ENOTSUP);
    // A link is followed, so the file it points to gets the new content and the link stays.
    std::string target = name;
    if (exists) {
        if (char* real = realpath(name.c_str(), nullptr)) {
            target = real;
            free(real);
        }
    }
    m_target = target;
    // An existing file keeps its permission bits through the replacement, say 0640, unless
    // OwnerOnly asks for 0600.
    mode_t fileMode = exists && access != Access::OwnerOnly ? (st.st_mode & 07777) : CreationMode(access);
    // The temporary file lies in the target's folder because rename() cannot cross file systems.
    // mkostemp() writes the name it chose over the X's in pattern.
    std::string pattern = FolderOf(target) + "/." + BaseOf(target) + ".XXXXXX";
    int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return Refuse(errno);
    fchmod(fd, fileMode);
    m_fd = fd;
    m_tempName = pattern;
    return true;
}

bool TextFile::ReadLine(std::string& line) {
    line.clear();
    if (!IsOpen() || m_mode != Mode::Read) return false;
    // Tells an empty line from the end of the file: after "a\n" has been read, the next call gets
    // no byte and returns false.
    bool any = false;
    for (;;) {
        if (m_bufferPos >= m_buffer.size()) {
            if (m_eof) break;
            m_buffer.resize(kChunk);
            ssize_t n;
            do {
                n = read(m_fd, m_buffer.data(), kChunk);
            } while (n < 0 && errno == EINTR);
            if (n < 0) Fail(errno);
            m_buffer.resize(static_cast<size_t>(n));
            m_bufferPos = 0;
            if (n == 0) {
                m_eof = true;
                break;
            }
        }
        any = true;
        const char* start = m_buffer.data() + m_bufferPos;
        size_t left = m_buffer.size() - m_bufferPos;
        const void* lf = memchr(start, '\n', left);
        if (lf) {
            size_t count = static_cast<const char*>(lf) - start;
            line.append(start, count);
            m_bufferPos += count + 1;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            return true;
        }
        // The line goes on in the next chunk. CR is dropped after the pieces are joined, so a CR
        // LF split between two chunks still counts as one line end.
        line.append(start, left);
        m_bufferPos = m_buffer.size();
    }
    // A last line without an end is still a line; a CR before the end of the file goes with it.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return any;
}

void TextFile::WriteString(std::string_view text) {
    if (!IsOpen() || m_mode == Mode::Read) return;
    for (char c : text) {
        // Text that already holds CR LF would come out as CR CR LF, so callers pass a bare LF.
        if (c == '\n') m_buffer.push_back('\r');
        m_buffer.push_back(c);
    }
    if (m_buffer.size() >= kChunk) Flush();
}

void TextFile::Flush() {
    int error = 0;
    if (!WriteAll(m_fd, m_buffer.data(), m_buffer.size(), error)) Fail(error);
    m_buffer.clear();
}

void TextFile::Close() {
    if (!IsOpen()) return;
    if (m_mode != Mode::Read) {
        Flush();
        // Synced before the rename, so that a crash does not leave the target's name on content
        // that never reached the disk.
        if (m_mode == Mode::Rewrite && fsync(m_fd) != 0) Fail(errno);
    }
    int fd = m_fd;
    // Cleared before close(), so that neither Abandon nor the destructor closes the same
    // descriptor number again after a failure.
    m_fd = -1;
    if (close(fd) != 0 && m_mode != Mode::Read) {
        int error = errno;
        if (!m_tempName.empty()) unlink(m_tempName.c_str());
        m_tempName.clear();
        throw FileError(m_name, strerror(error));
    }
    if (m_mode == Mode::Rewrite) {
        if (rename(m_tempName.c_str(), m_target.c_str()) != 0) {
            int error = errno;
            unlink(m_tempName.c_str());
            m_tempName.clear();
            throw FileError(m_name, strerror(error));
        }
        m_tempName.clear();
    }
    m_buffer.clear();
}

bool TextFile::Refuse(int error) {
    m_openError = error;
    return false;
}

std::string TextFile::OpenErrorText() const { return m_openError ? strerror(m_openError) : std::string(); }

void TextFile::Abandon() {
    if (m_fd >= 0) close(m_fd);
    m_fd = -1;
    if (!m_tempName.empty()) unlink(m_tempName.c_str());
    m_tempName.clear();
    m_buffer.clear();
}

// The error number comes in as an argument because close() and unlink() in Abandon may change
// errno before the text is made.
void TextFile::Fail(int error) {
    Abandon();
    throw FileError(m_name, strerror(error));
}

}  // namespace framework
