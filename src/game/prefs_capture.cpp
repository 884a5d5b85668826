#include "game/prefs_capture.h"

#include "framework/text_file.h"
#include "game/game_client.h"
#include "game/game_prefix.h"
#include "store/store.h"

namespace game {

std::string CaptureLine(const std::string& prefsLine, const std::string& lastUsername,
                        int32_t discoveryMode) {
    const std::string_view key = PrefsLineKey(prefsLine);
    if (key == kUserNameKey) return UserNameLine(lastUsername);
    if (key == kRequireCommandLineParamsKey) return std::string(kRequireCommandLineParamsLine);
    if (key == kNetEnabledKey && discoveryMode == 0) return std::string(kNetEnabledLine);
    if (key == kNetEnabledKey && discoveryMode == 1) return std::string(kNetDisabledLine);
    if (key == kPasswordKey) return PasswordLine("");
    return prefsLine;
}

void CaptureCharacterPrefs(platform::DriveMap& drives, const std::string& character,
                           const std::string& lastUsername, int32_t discoveryMode) {
    const std::string templateName = store::TemplateName(character);
    if (!store::CanBeFileName(templateName)) return;

    // Of several prefixes holding the game none is chosen, as none can be told to be the one the site's
    // start used, and then nothing is captured.
    ChooseGamePrefix(drives);
    framework::TextFile prefs;
    if (!prefs.Open(drives.Resolve(kPrefsPath), framework::TextFile::Mode::Read)) return;
    framework::TextFile target;
    if (!target.Open(templateName, framework::TextFile::Mode::Rewrite)) return;

    std::string line;
    while (prefs.ReadLine(line)) target.WriteString(CaptureLine(line, lastUsername, discoveryMode) + "\n");
    prefs.Close();
    target.Close();
}

}  // namespace game
