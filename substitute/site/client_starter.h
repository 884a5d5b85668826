#pragma once

#include <string>
#include <vector>

namespace site {

// Starts the game client "horizons.exe" from the game folder, as the real site's start button does,
// detached from the site: in a session of its own, with no descriptor of the site's, adopted by init
// so nothing is left to reap.
class ClientStarter {
public:
    explicit ClientStarter(std::string gameDir);

    static std::vector<std::string> LauncherArguments(const std::string& account,
                                                      const std::string& character);
    // True once the client's executable is running; otherwise false with the reason in error.
    bool Start(const std::string& account, const std::string& character, std::string& error) const;

private:
    std::string m_gameDir;
};

}  // namespace site
