/*
 * Copies the game's preference file line by line into a character's template, swapping the lines
 * whose keys matter for the login. CaptureCharacterPrefs checks the template's name, chooses the
 * prefix and only then resolves the preference path, so the path follows that choice. CaptureLine
 * decides from a single line and keeps nothing between lines. The outcome travels as a
 * CaptureResult, which CaptureFailureText puts into words for the player.
 */
#include "game/prefs_capture.h"

#include "files/text_file.h"
#include "game/game_client.h"
#include "game/game_prefix.h"
#include "store/store.h"

namespace game {

std::string CaptureLine(const std::string& prefsLine, const std::string& lastUsername,
                        int32_t discoveryMode) {
    const std::string_view key = PrefsLineKey(prefsLine);
    if (key == kUserNameKey) {
        return UserNameLine(lastUsername);
    }
    if (key == kRequireCommandLineParamsKey) {
        return std::string(kRequireCommandLineParamsLine);
    }
    // Only modes 0 and 1 replace this line; with 2, say, both tests fail and the line is copied as
    // it stands.
    if (key == kNetEnabledKey && discoveryMode == 0) {
        return std::string(kNetEnabledLine);
    }
    if (key == kNetEnabledKey && discoveryMode == 1) {
        return std::string(kNetDisabledLine);
    }
    if (key == kPasswordKey) {
        return PasswordLine("");
    }
    return prefsLine;
}

CaptureResult CaptureCharacterPrefs(platform::DriveMap& drives, const std::string& character,
                                    const std::string& lastUsername, int32_t discoveryMode) {
    using Outcome = CaptureResult::Outcome;
    const std::string templateName = store::TemplateName(character);
    if (std::string why = store::WhyNotFileName(templateName); !why.empty()) {
        return {Outcome::TemplateNotWritten, templateName, why};
    }

    // Of several prefixes holding the game none is chosen, as none can be told to be the one the site's
    // start used, and then nothing is captured.
    ChooseGamePrefix(drives);
    const std::string prefsName = drives.Resolve(kPrefsPath);
    try {
        // Inside the try, so that an error leaves through their destructors: the unfinished template is
        // dropped and the previous one stays whole.
        files::TextFile prefs;
        // Opened before the template, so an unreadable preference file returns while the template
        // is still untouched.
        if (!prefs.Open(prefsName, files::TextFile::Mode::Read)) {
            return {Outcome::PrefsNotRead, prefsName, prefs.OpenErrorText()};
        }
        files::TextFile target;
        if (!target.Open(templateName, files::TextFile::Mode::Rewrite)) {
            return {Outcome::TemplateNotWritten, templateName, target.OpenErrorText()};
        }
        std::string line;
        while (prefs.ReadLine(line)) {
            target.WriteString(CaptureLine(line, lastUsername, discoveryMode) + "\n");
        }
        // Reached only after the last line was copied. Closing the template is what completes it;
        // leaving the block without this drops it as unfinished.
        prefs.Close();
        target.Close();
    } catch (const files::FileError& error) {
        // Both files throw the same error type, so the file name it carries tells the sides apart;
        // a name other than the preference file's counts as the template's.
        bool reading = error.fileName() == prefsName;
        return {reading ? Outcome::PrefsNotRead : Outcome::TemplateNotWritten, error.fileName(),
                error.reason()};
    }
    // The defaults of CaptureResult mean success: Written, with no file and no reason.
    return {};
}

std::string CaptureFailureText(const CaptureResult& result, const std::string& character, bool templateKept) {
    const std::string quoted = "\"" + character + "\"";
    std::string text =
        "The game was started, but ORVELIN could not save the prefs template of the character " + quoted +
        ": ";
    if (result.outcome == CaptureResult::Outcome::PrefsNotRead) {
        text += "it could not read the game's preference file\n" + result.file + "\n" + result.reason + ".";
    } else {
        text += "the file \"" + result.file + "\" could not be written: " + result.reason + ".";
    }
    text += templateKept ? "\n\nThe template saved before stays as it was, and express login uses it."
                         : "\n\nUntil it is saved, express login cannot start this character.";
    if (result.outcome == CaptureResult::Outcome::PrefsNotRead) {
        return text +
               " Check that the game is installed where ORVELIN looks for it, then log in with LOGIN ! "
               "once more.";
    }
    return text +
           " Check that you may write in ORVELIN's folder (its owner and permissions, and free space) "
           "and that the character's name is short enough to be a file name, then log in with "
           "LOGIN ! once more.";
}

}  // namespace game
