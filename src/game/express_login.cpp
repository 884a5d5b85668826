/*
 * Starts the game for a character by writing its preference file from the stored template, with
 * the password line filled in, and then spawning the client. LaunchExpress first makes the checks
 * that can end the launch while the preference file is untouched: template, Wine prefix, client,
 * running games. Only then does it rewrite the file, and it tries to undo that when the start
 * fails. Everything it learns goes into an ExpressLaunchResult, from which ExpressFailureText
 * builds the message for the user, so a field filled on one path is read by the text for that same
 * outcome.
 */
#include "game/express_login.h"

#include "files/text_file.h"
#include "game/game_client.h"
#include "game/game_prefix.h"
#include "game/game_process.h"
#include "game/previous_prefs.h"
#include "store/store.h"

namespace game {
namespace {

bool OpenFile(files::TextFile& file, const std::string& name, files::TextFile::Mode mode,
              files::TextFile::Access access, std::string& reason) {
    if (file.Open(name, mode, access)) {
        return true;
    }
    // The reason is shown to the user below the file name, so it gets words of its own when the
    // file object has none to give. On success reason is left as it was.
    reason = file.OpenErrorText();
    if (reason.empty()) {
        reason = "the file could not be opened";
    }
    return false;
}

// The folder of the game preference file, as the preference file's path spells it.
std::string PrefsFolder() {
    const std::string path = kPrefsPath;
    // The path is spelled with backslashes, so that is the separator to cut at. The last part
    // goes, and the separator with it.
    return path.substr(0, path.rfind('\\'));
}

}  // namespace

std::string ExpressLine(const std::string& templateLine, const std::string& password) {
    // A line with the password key is replaced whole, so whatever password the template holds is
    // not carried over. Other lines pass unchanged. A template without such a line gets none
    // added, and one with two gets both replaced.
    return PrefsLineKey(templateLine) == kPasswordKey ? PasswordLine(password) : templateLine;
}

std::vector<std::string> ExpressLines(const std::vector<std::string>& templateLines,
                                      const std::string& password) {
    std::vector<std::string> lines;
    // One line out for each line in, in the same order; an empty template gives an empty list.
    lines.reserve(templateLines.size());
    for (const std::string& line : templateLines) {
        lines.push_back(ExpressLine(line, password));
    }
    return lines;
}

ExpressLaunchResult LaunchExpress(platform::DriveMap& drives, platform::Launcher& launcher,
                                  const std::string& character, const std::string& password,
                                  const RunningGameCheck& check) {
    using files::TextFile;
    using Outcome = ExpressLaunchResult::Outcome;
    ExpressLaunchResult result;

    // The template is opened before the preference file: a rewrite that is left without Close() would
    // still replace the file, and the game's preferences must stay whole when the template is gone.
    const std::string templateName = store::TemplateName(character);
    TextFile source;
    // The name is tested before it is used, so a character whose name does not fit never leads to
    // an open. It ends in the same outcome as a template that cannot be read, with its own reason.
    bool opened = store::CanBeFileName(templateName);
    if (!opened) {
        result.reason = "the character's name cannot be a file name";
    }
    if (opened) {
        opened =
            OpenFile(source, templateName, TextFile::Mode::Read, TextFile::Access::Default, result.reason);
    }
    if (!opened) {
        result.outcome = Outcome::TemplateNotReadable;
        result.fileName = templateName;
        return result;
    }

    // The prefix is settled before any game path is resolved below. When several hold the game the
    // launch ends here, as the code has no ground for picking one, and the user is asked to name
    // it.
    result.prefixes = ChooseGamePrefix(drives);
    if (result.prefixes.Several()) {
        result.outcome = Outcome::SeveralPrefixes;
        return result;
    }

    // A client that cannot be started must not leave the password in its preference file.
    result.gameFolder = drives.Resolve(kGameFolder);
    result.start = launcher.CheckStart(result.gameFolder, kGameExecutable);
    if (!result.start.Ok()) {
        result.outcome = Outcome::GameNotStarted;
        // The missing part is looked up for this cause alone, because only the NotFound message
        // tells the user about it. The other causes carry their explanation in result.start.
        if (result.start.cause == platform::StartResult::Cause::NotFound) {
            result.missing = drives.Explain(kGameFolder);
        }
        return result;
    }

    // Both parts of check have to be set for the question to be asked; without either, running
    // games are not looked for. goOn is called just when at least one game was found, and it comes
    // before the rewrite so that a refusal leaves the preference file alone.
    if (check.processes && check.goOn) {
        const std::vector<platform::RunningProcess> games =
            GamesOfInstall(*check.processes, drives.Prefix(), result.gameFolder);
        if (!games.empty() && !check.goOn(games)) {
            result.outcome = Outcome::Declined;
            return result;
        }
    }

    const std::string prefsName = drives.Resolve(kPrefsPath);
    TextFile prefs;
    // OwnerOnly, because the file is about to hold the password.
    if (!OpenFile(prefs, prefsName, TextFile::Mode::Rewrite, TextFile::Access::OwnerOnly, result.reason)) {
        result.outcome = Outcome::PrefsNotWritable;
        result.fileName = prefsName;
        // The folder is explained and not the file: the file may rightly be absent before a first
        // launch, while a missing folder is what keeps it from being created.
        result.missing = drives.Explain(PrefsFolder());
        return result;
    }
    // Made before the first line is written, so that what PutBack returns to later is the state
    // from before this launch.
    PreviousPrefs previous(prefsName);

    std::string line;
    // The template is copied a line at a time, and ExpressLine swaps the password in on the way,
    // the same rule that ExpressLines applies to a whole list.
    while (source.ReadLine(line)) {
        prefs.WriteString(ExpressLine(line, password) + "\n");
    }
    // Both are closed before the start, so the client finds its preference file complete.
    source.Close();
    prefs.Close();

    // Every stored file is named from the launcher's folder, and the dialog stays open when the start
    // fails, so that folder must be current again then.
    const std::string launcherFolder = launcher.CurrentDirectory();
    launcher.ChangeDirectory(result.gameFolder);
    // The client is named without a folder, so the change of directory just above has to come
    // first. The list holds the program's own name as its first argument, as is the custom, and no
    // others.
    result.start = launcher.SpawnNoWait(kGameExecutable, {kGameExecutable}, GameEnvironment(drives));
    // The earlier check does not settle this: making the process can still fail, so the result is
    // looked at again. After a successful start the game folder stays the current one and the new
    // preference file stays in place.
    if (result.start.Ok()) {
        previous.Discard();
        return result;
    }
    // An empty name means there is no folder to go back to.
    if (!launcherFolder.empty()) {
        launcher.ChangeDirectory(launcherFolder);
    }
    result.outcome = Outcome::GameNotStarted;
    if (result.start.cause == platform::StartResult::Cause::NotFound) {
        result.missing = drives.Explain(kGameFolder);
    }
    // Set before PutBack because the message for a file that could not be put back names it,
    // together with the reason PutBack is given to fill.
    result.fileName = prefsName;
    switch (previous.PutBack(result.reason)) {
        case PreviousPrefs::Restore::Restored:
            result.prefs = ExpressLaunchResult::Prefs::Restored;
            break;
        case PreviousPrefs::Restore::Removed:
            result.prefs = ExpressLaunchResult::Prefs::Removed;
            break;
        case PreviousPrefs::Restore::Failed:
            // Kept tells the user that the password is still in the file, so it must not be mixed
            // up with the two cases where it is gone.
            result.prefs = ExpressLaunchResult::Prefs::Kept;
            break;
    }
    return result;
}

namespace {

using Cause = platform::StartResult::Cause;
using Where = platform::MissingPart::Where;

// Why the game's folder is not there, and what to do about it, told after where else was looked.
struct MissingWords {
    std::string why;
    std::string toDo;
};

// Turns the place where the search for a path broke off into words: no prefix, a folder that is no
// prefix, or a prefix without the game. For Nothing both strings are empty, and MissingText takes
// an empty why as having nothing to add.
MissingWords MissingInPrefix(const platform::MissingPart& missing) {
    const std::string& prefix = missing.prefix;
    switch (missing.where) {
        case Where::Prefix:
            if (!missing.prefixFromEnvironment) {
                // Said first where ORVELIN looks: the reader may have Wine and the game elsewhere, or
                // neither of them yet.
                return {
                    "ORVELIN looks for the game in the Wine prefix that WINEPREFIX names; when it is not "
                    "set, in ~/.wine and then in the Wine prefixes of Lutris (~/Games), Bottles and "
                    "PlayOnLinux.\n\nThere is no Wine prefix: WINEPREFIX is not set and ~/.wine does "
                    "not exist (" +
                        prefix + ").",
                    "If the game is installed in a Wine prefix of your own, set WINEPREFIX to it before "
                    "you start ORVELIN. If Wine and the game are not installed yet, install Wine (the "
                    "Debian package wine), then install the game by running its installer with wine, "
                    "which makes ~/.wine."};
            }
            return {"There is no Wine prefix at\n" + prefix +
                        "\nwhich WINEPREFIX names; with WINEPREFIX set, ORVELIN looks for the game there "
                        "only.",
                    "Set WINEPREFIX to the Wine prefix the game is installed in, or install the game into "
                    "that prefix."};
        case Where::Drive:
            // Names just the last part of the missing path: "/p/drive_c" gives "drive_c". Without
            // a slash rfind() returns npos, npos + 1 wraps to 0, and the whole string is used.
            return {"The folder\n" + prefix + "\nis not a Wine prefix: it has no " +
                        missing.missing.substr(missing.missing.rfind('/') + 1) + ".",
                    "Set WINEPREFIX to the Wine prefix the game is installed in, or install the game into "
                    "that folder with Wine."};
        case Where::Below:
            return {"The game is not installed in the Wine prefix\n" + prefix + "\n(" + missing.missing +
                        " does not exist).",
                    "Install the game into that prefix, so that its folder is\n" + std::string(kGameFolder) +
                        "\n(letter case does not matter), or set WINEPREFIX to the Wine prefix the game is "
                        "installed in."};
        case Where::Nothing:
            break;
    }
    return {};
}

std::string MissingText(const ExpressLaunchResult& result) {
    const MissingWords words = MissingInPrefix(result.missing);
    if (words.why.empty()) {
        return {};
    }
    std::string text = words.why;
    // Added when the other places were searched and held nothing. If they were not searched, the
    // sentence would claim a look that never took place.
    if (result.prefixes.searched && result.prefixes.holding.empty()) {
        text += "\n\nNor is the game in a Wine prefix of Lutris (~/Games), Bottles or PlayOnLinux.";
    }
    return text + "\n\n" + words.toDo;
}

// Needs at least one prefix in the list, because the first one serves as the example in the export
// line.
std::string SeveralPrefixesText(const platform::PrefixSearch& prefixes) {
    std::string text =
        "The game was not started: it is installed in more than one Wine prefix, and WINEPREFIX does not "
        "say which one to play in:\n";
    for (const std::string& prefix : prefixes.holding) {
        text += prefix + "\n";
    }
    return text +
           "\nStart ORVELIN with WINEPREFIX set to the one you play in. From a terminal, run\nexport "
           "WINEPREFIX=" +
           prefixes.holding.front() +
           "\nbefore you start it; for the desktop menu, put that line into ~/.profile and log in again. Or "
           "remove the game from the prefixes you do not play in.";
}

// Why the client did not start, then what to do about it.
std::string StartFailureText(const ExpressLaunchResult& result) {
    const platform::StartResult& start = result.start;
    // When the start result names no program, the message falls back to the bare name of the
    // client.
    const std::string program = start.program.empty() ? std::string(kGameExecutable) : start.program;
    switch (start.cause) {
        case Cause::NotFound: {
            std::string text = std::string("The game was not started: ") + kGameExecutable +
                               " was found neither in the game folder\n" + result.gameFolder +
                               "\nnor in a folder of PATH.\n\n";
            const std::string missing = MissingText(result);
            // The general advice is used when the folder lookup found nothing missing; otherwise
            // the more exact text takes its place.
            return text + (missing.empty() ? "Check that the game is installed in that folder." : missing);
        }
        case Cause::NotExecutable:
            return "The game was not started: the game client\n" + program + "\nmay not be run (" +
                   start.errorText +
                   "), and it is not a Windows program.\n\nCheck that this file is the game client and that "
                   "you may run it, or install the game again.";
        case Cause::NoWine:
            return "The game was not started: the game client\n" + program +
                   "\nis a Windows program, and Wine was not found in any folder of PATH.\n\n"
                   "Install Wine (the Debian package wine) so that ORVELIN can start the Windows game.";
        case Cause::ExecFailed:
            // A filled wine field means that the client was to run through Wine, so the message
            // points at the Wine installation and not at the game.
            if (!start.wine.empty()) {
                return "The game was not started: Wine\n" + start.wine +
                       "\ncould not be started to run the game client\n" + program + "\n(" + start.errorText +
                       ").\n\nCheck the Wine installation; installing the Debian package wine again may "
                       "help.";
            }
            return "The game was not started: the game client\n" + program + "\ncould not be started (" +
                   start.errorText +
                   ").\n\nCheck that this file is the game client for this computer, or install the game "
                   "again.";
        case Cause::ForkFailed:
            return "The game was not started: the system could not make a new process for the game client\n" +
                   program + "\n(" + start.errorText + ").\n\nClose some programs and try again.";
        case Cause::None:
            break;
    }
    // Reached for Cause::None, where there is no cause to tell.
    return "The game was not started.";
}

// Tells what became of the preference file. Only Kept uses result.reason and result.fileName, so
// both must be filled before that value is reported.
std::string PrefsText(const ExpressLaunchResult& result) {
    switch (result.prefs) {
        case ExpressLaunchResult::Prefs::Unchanged:
            return "The game preference file was not changed.";
        case ExpressLaunchResult::Prefs::Restored:
            return "The game preference file was put back as it was.";
        case ExpressLaunchResult::Prefs::Removed:
            return "The game preference file, which did not exist before, was removed again.";
        case ExpressLaunchResult::Prefs::Kept:
            return "The game preference file could not be put back as it was (" + result.reason +
                   "), so it still holds the password:\n" + result.fileName;
    }
    return {};
}

}  // namespace

std::string ExpressFailureText(const ExpressLaunchResult& result) {
    // Every outcome with a text of its own returns from the switch. PrefsNotWritable goes on
    // below, and so would Started, which would then read as a write failure: call this for a
    // launch that failed.
    switch (result.outcome) {
        case ExpressLaunchResult::Outcome::GameNotStarted:
            return StartFailureText(result) + "\n\n" + PrefsText(result);
        case ExpressLaunchResult::Outcome::SeveralPrefixes:
            return SeveralPrefixesText(result.prefixes) + "\n\n" + PrefsText(result);
        case ExpressLaunchResult::Outcome::TemplateNotReadable:
            return TemplateUnreadableText(result.fileName, result.reason);
        case ExpressLaunchResult::Outcome::Declined:
            return "The game was not started, as you chose.\n\n" + PrefsText(result);
        case ExpressLaunchResult::Outcome::PrefsNotWritable:
        case ExpressLaunchResult::Outcome::Started:
            break;
    }
    std::string text =
        "The game preference file cannot be written:\n" + result.fileName + "\n" + result.reason;
    // The system's reason alone may just say that there is no such file; this adds which part of
    // the path is absent and what to do, or nothing if no part is.
    const std::string missing = MissingText(result);
    if (!missing.empty()) {
        text += "\n\n" + missing;
    }
    return text;
}

std::string TemplateUnreadableText(const std::string& fileName, const std::string& reason) {
    return "The character prefs template cannot be read:\n" + fileName + "\n" + reason +
           "\n\nExpress login starts the game from it. Check that it is a file you may read; or remove it "
           "and log in once with LOGIN ! and \"Close IE on Launch\" on, which saves it anew.";
}

std::string GameRunsQuestion(const std::vector<platform::RunningProcess>& games) {
    std::string ids;
    for (const platform::RunningProcess& game : games) {
        // Joins the process ids with commas, so 12 and 15 read "12, 15".
        ids += (ids.empty() ? "" : ", ") + std::to_string(game.id);
    }
    const std::string clients =
        games.size() == 1 ? std::string("The game runs") : std::to_string(games.size()) + " game clients run";
    return clients +
           " already from the installation that express login is about to use, its Wine prefix or "
           "game folder (" +
           kGameExecutable + ", process " + ids +
           ").\n\nExpress login would now rewrite the preference file that the running game reads and may "
           "write itself, and start another game client beside it. Close the running game first, or go on if "
           "you mean to play both.\n\nRewrite the preference file and start the game now?";
}

}  // namespace game
