#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace framework {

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
// Reading: CR LF or a lone LF ends a line, the end is not part of the line, a last line without an end
// is still a line. Writing: every "\n" becomes CR LF. Rewrite is atomic: the content goes to a temporary
// file beside the target, which replaces the target only when Close() has written every byte; a rewrite
// abandoned by an error leaves the previous file whole.
class TextFile {
public:
    enum class Mode { Read, Rewrite, Append };
    enum class Access {
        Default,
        OwnerOnly
    };  // OwnerOnly: the file is created or left readable by its owner only

    TextFile() = default;
    ~TextFile();
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    // False when the file cannot be opened in that mode; nothing is created or changed then.
    bool Open(const std::string& name, Mode mode, Access access = Access::Default);
    bool IsOpen() const { return m_fd >= 0; }

    // False at the end of the file. Throws FileError on a read error.
    bool ReadLine(std::string& line);
    // Throws FileError on a write error.
    void WriteString(std::string_view text);
    // Finishes the file; for a rewrite, puts the new content in place. Throws FileError on failure.
    void Close();

    const std::string& name() const { return m_name; }
    // Why the last Open() failed, as the system puts it.
    std::string OpenErrorText() const;

private:
    void Flush();
    void Abandon();
    bool Refuse(int error);
    [[noreturn]] void Fail(int error);

    std::string m_name;
    std::string m_target;    // the file a rewrite replaces, links followed
    std::string m_tempName;  // the rewrite's temporary file, until Close() renames it
    Mode m_mode = Mode::Read;
    int m_fd = -1;
    int m_exceptionsAtOpen = 0;
    std::string m_buffer;
    size_t m_bufferPos = 0;
    bool m_eof = false;
    int m_openError = 0;
};

}  // namespace framework
