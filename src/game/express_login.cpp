#include "game/express_login.h"

#include "framework/text_file.h"
#include "game/game_client.h"
#include "store/store.h"

namespace game {
namespace {

bool OpenFile(framework::TextFile& file, const std::string& name, framework::TextFile::Mode mode,
              framework::TextFile::Access access, std::string& reason) {
    if (file.Open(name, mode, access)) return true;
    reason = file.OpenErrorText();
    if (reason.empty()) reason = "the file could not be opened";
    return false;
}

}  // namespace

std::string ExpressLine(const std::string& templateLine, const std::string& password) {
    return PrefsLineKey(templateLine) == kPasswordKey ? PasswordLine(password) : templateLine;
}

std::vector<std::string> ExpressLines(const std::vector<std::string>& templateLines,
                                      const std::string& password) {
    std::vector<std::string> lines;
    lines.reserve(templateLines.size());
    for (const std::string& line : templateLines) lines.push_back(ExpressLine(line, password));
    return lines;
}

ExpressLaunchResult LaunchExpress(const platform::DriveMap& drives, platform::Launcher& launcher,
                                  const std::string& character, const std::string& password) {
    using framework::TextFile;
    ExpressLaunchResult result;

    // The template is opened before the preference file: a rewrite that is left without Close() would
    // still replace the file, and the game's preferences must stay whole when the template is gone.
    const std::string templateName = store::TemplateName(character);
    TextFile source;
    bool opened = store::CanBeFileName(templateName);
    if (!opened) result.reason = "the character's name cannot be a file name";
    if (opened)
        opened =
            OpenFile(source, templateName, TextFile::Mode::Read, TextFile::Access::Default, result.reason);
    if (!opened) {
        result.outcome = ExpressLaunchResult::Outcome::TemplateNotReadable;
        result.fileName = templateName;
        return result;
    }

    const std::string prefsName = drives.Resolve(kPrefsPath);
    TextFile prefs;
    if (!OpenFile(prefs, prefsName, TextFile::Mode::Rewrite, TextFile::Access::OwnerOnly, result.reason)) {
        result.outcome = ExpressLaunchResult::Outcome::PrefsNotWritable;
        result.fileName = prefsName;
        return result;
    }

    std::string line;
    while (source.ReadLine(line)) prefs.WriteString(ExpressLine(line, password) + "\n");
    // Both are closed before the start, so the client finds its preference file complete.
    source.Close();
    prefs.Close();

    launcher.ChangeDirectory(drives.Resolve(kGameFolder));
    launcher.SpawnNoWait(kGameExecutable, {kGameExecutable});
    return result;
}

std::string ExpressFailureText(const ExpressLaunchResult& result) {
    const char* what = result.outcome == ExpressLaunchResult::Outcome::PrefsNotWritable
                           ? "The game preference file cannot be written:"
                           : "The character prefs template cannot be read:";
    return std::string(what) + "\n" + result.fileName + "\n" + result.reason;
}

}  // namespace game
