#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace files {

// A read or write error after a successful open. The dialog framework's command dispatcher catches it
// and reports it in a message box that names the file.
class FileError : public std::runtime_error {
public:
    FileError(std::string fileName, std::string reason);
    const std::string& fileName() const { return m_fileName; }
    const std::string& reason() const { return m_reason; }

private:
    std::string m_fileName;
    std::string m_reason;
};

// A text file read line by line and written with CR LF line ends.
//
// Reading: CR LF, a lone LF or a lone CR ends a line, so that files of any system's line ends read
// alike; CRs just before an LF are one line end with it (CR CR LF is CR LF converted twice). The end is
// not part of the line, a last line without an end is still a line. Only a regular file (or a link to
// one) is opened; a pipe or a device is refused without ever waiting on it. Writing: every "\n" becomes
// CR LF, and nothing is written through a link of another user or into a folder that others may add
// files to (see WriteTarget).
//
// A file larger than the size limit is neither read nor written: far beyond what the program's files
// ever hold, it is not one of them, and reading it would take the memory and time of a whole file.
//
// Rewrite is atomic where it can be: the content goes to a temporary file beside the target, which
// replaces the target only when Close() has written every byte, keeping the target's mode and, where the
// writer may, its owner. Where the folder refuses the temporary file but the target may be written, the
// target is rewritten in place and, should that fail, given its old content back. An append that fails
// takes back what it wrote, and removes the file when it was the one to create it.
class TextFile {
public:
    enum class Mode { Read, Rewrite, Append };
    // OwnerOnly: the file is created or left readable by its owner only. OwnerReadWrite: a rewrite leaves
    // the file readable and writable by its owner, whatever mode it had, so the program can read it back.
    enum class Access { Default, OwnerOnly, OwnerReadWrite };

    // Far above any file the program reads: its stored files and the game's preferences hold kilobytes.
    static constexpr long long kDefaultSizeLimit = 16LL << 20;

    TextFile() = default;
    ~TextFile();
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    // False when the file cannot be opened in that mode; nothing is created or changed then.
    bool Open(const std::string& name, Mode mode, Access access = Access::Default);
    // The limit of the files opened from now on; a file that grows beyond it while read fails the read.
    void SetSizeLimit(long long bytes) { m_sizeLimit = bytes; }
    bool IsOpen() const { return m_fd >= 0; }

    // False at the end of the file. Throws FileError on a read error.
    bool ReadLine(std::string& line);
    // Throws FileError on a write error.
    void WriteString(std::string_view text);
    // The bytes as they are, for a file of another format (a desktop entry ends its lines with LF alone).
    // Throws FileError on a write error.
    void WriteBytes(std::string_view bytes);
    // Finishes the file; for a rewrite, puts the new content in place. Throws FileError on failure.
    void Close();

    const std::string& name() const { return m_name; }
    // Why the last Open() failed, as the system puts it.
    std::string OpenErrorText() const;
    // True when the last Open() failed because there is no such file, rather than one that was refused.
    bool OpenFoundNoFile() const;
    // True when the last Open() found the file larger than the size limit.
    bool OpenFoundTooLarge() const;

private:
    bool OpenToRead();
    bool OpenToAppend(Access access);
    bool OpenToRewrite(Access access);
    bool OpenInPlace(Access access);
    bool FindTarget();
    bool More();
    void EndAtCr();
    void Flush();
    void FlushWhenFull();
    void WriteInPlace();
    void Abandon();
    void TakeBack();
    bool Refuse(int error, std::string culprit = {});
    std::string ErrorText(int error) const;
    [[noreturn]] void Fail(int error);

    std::string m_name;
    std::string m_target;    // the file a rewrite or an append changes, links followed
    std::string m_tempName;  // the rewrite's temporary file, until Close() renames it
    Mode m_mode = Mode::Read;
    int m_fd = -1;
    int m_exceptionsAtOpen = 0;
    std::string m_buffer;
    size_t m_bufferPos = 0;
    bool m_eof = false;
    long long m_sizeLimit = kDefaultSizeLimit;
    long long m_bytesRead = 0;
    size_t m_loneCrs = 0;  // CRs ahead in the buffer known to be followed by no LF, each an empty line
    int m_openError = 0;
    std::string m_openCulprit;   // the link or the folder a write was refused for
    bool m_created = false;      // an append that made the file
    long long m_appendFrom = 0;  // the size before an append
    bool m_inPlace = false;      // a rewrite of the target itself; m_buffer then holds the whole content
    bool m_wroteInPlace = false;
    bool m_haveOldContent = false;
    std::string m_oldContent;  // what an in-place rewrite puts back when it fails
};

}  // namespace files
