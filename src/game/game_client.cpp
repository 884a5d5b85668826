#include "game/game_client.h"

namespace game {
namespace {

bool IsIdentifierCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

std::string UserNameLine(const std::string& account) { return " \tstring userName = \"" + account + "\""; }

std::string PasswordLine(const std::string& password) { return "\tstring password = \"" + password + "\""; }

std::string_view PrefsLineKey(std::string_view line) {
    size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
        return {};
    }
    size_t end = equals;
    while (end > 0 && (line[end - 1] == ' ' || line[end - 1] == '\t')) {
        --end;
    }
    size_t begin = end;
    while (begin > 0 && IsIdentifierCharacter(line[begin - 1])) {
        --begin;
    }
    return line.substr(begin, end - begin);
}

}  // namespace game
