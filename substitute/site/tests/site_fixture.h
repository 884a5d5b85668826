#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "accounts.h"
#include "html_walk.h"
#include "request_log.h"
#include "site_options.h"
#include "site_server.h"

// A folder of its own for one test, removed afterwards.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "orvelin-site-XXXXXX").string();
        m_path = mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path) << text;
}

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Accounts of the tests: names that begin one another, an account named like one of its characters.
inline const char* const kTestAccounts =
    "# name, password, characters\n"
    "alice\tS3cret-Alice!\tBobby, Bob ,Carol,Bob\n"
    "Dana\tdana pass\tÉlise,Dana,Dana the Bold\n"
    "empty\tnothing\t\n";

// A stand-in for the game client that writes down how it was started, then ends.
inline void WriteStandInClient(const std::filesystem::path& gameDir) {
    const auto path = gameDir / "horizons.exe";
    WriteFile(path,
              "#!/bin/sh\n"
              "out=\"$(dirname \"$0\")/started.txt\"\n"
              "{\n"
              "  echo \"cwd=$(pwd)\"\n"
              "  echo \"sid=$(cut -d' ' -f6 /proc/$$/stat)\"\n"
              // the shell's own reading: a program it started would see the mask the shell resets
              "  while read -r l; do case $l in Sig[BI]*) echo \"$l\";; esac; done < /proc/$$/status\n"
              "  for fd in /proc/$$/fd/*; do echo \"fd=$(readlink \"$fd\")\"; done\n"
              "  for a in \"$@\"; do echo \"arg=$a\"; done\n"
              "} > \"$out.part\"\n"
              "mv \"$out.part\" \"$out\"\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

// The site on a free loopback port, its game folder holding the stand-in client, its log in a file.
class SiteFixture : public ::testing::Test {
protected:
    void StartSite(site::SiteOptions options = {}) {
        WriteFile(m_dir.Path() / "accounts.txt", kTestAccounts);
        std::filesystem::create_directory(GameDir());
        WriteStandInClient(GameDir());
        options.port = 0;
        options.accountsFile = (m_dir.Path() / "accounts.txt").string();
        if (options.gameDir == ".") {
            options.gameDir = GameDir().string();
        }
        std::string error;
        auto accounts = site::Accounts::Load(options.accountsFile, error);
        ASSERT_TRUE(accounts) << error;
        ASSERT_TRUE(m_log.Open(LogPath().string()));
        m_server = std::make_unique<site::SiteServer>(options, std::move(*accounts), m_log);
        ASSERT_TRUE(m_server->Start(error)) << error;
        m_client = std::make_unique<httplib::Client>("127.0.0.1", m_server->Port());
    }

    std::filesystem::path GameDir() const { return m_dir.Path() / "game"; }
    std::filesystem::path LogPath() const { return m_dir.Path() / "site.log"; }
    std::filesystem::path StartRecord() const { return GameDir() / "started.txt"; }
    httplib::Client& Client() { return *m_client; }

    httplib::Result Login(const std::string& user, const std::string& pass) {
        return m_client->Post("/login", httplib::Params{{"user", user}, {"pass", pass}, {"submit", ""}});
    }

    static std::string SessionCookie(const httplib::Result& res) {
        const std::string header = res->get_header_value("Set-Cookie");
        return header.substr(0, header.find(';'));
    }

    // The record the stand-in client leaves, once it has been started (waits for it a while).
    std::string AwaitStartRecord() {
        for (int i = 0; i < 500 && !std::filesystem::exists(StartRecord()); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return ReadFile(StartRecord());
    }

    TempDir m_dir;
    site::RequestLog m_log;
    std::unique_ptr<site::SiteServer> m_server;
    std::unique_ptr<httplib::Client> m_client;
};
