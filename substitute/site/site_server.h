#pragma once

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "accounts.h"
#include "client_starter.h"
#include "request_log.h"
#include "session_table.h"
#include "site_options.h"

namespace site {

// The substitute account site: login form, character page, start page, on 127.0.0.1 only.
class SiteServer {
public:
    SiteServer(SiteOptions options, Accounts accounts, RequestLog& log);
    ~SiteServer();

    // Binds the port and serves on a thread of its own; returns once requests are being accepted.
    bool Start(std::string& error);
    int Port() const { return m_port; }
    // Ends a pending delay and the serving thread; waits for both. Safe to call twice.
    void Stop();

private:
    void AddRoutes();
    void Delay();
    // Until the site stops.
    void Hold(const httplib::Request& req);
    void ShowLogin(httplib::Response& res);
    void Login(const httplib::Request& req, httplib::Response& res);
    void ShowCharacters(const httplib::Request& req, httplib::Response& res);
    void ShowStart(const httplib::Request& req, httplib::Response& res);
    void PressStart(const httplib::Request& req, httplib::Response& res);
    const Account* SignedInAccount(const httplib::Request& req);

    SiteOptions m_options;
    Accounts m_accounts;
    RequestLog& m_log;
    SessionTable m_sessions;
    ClientStarter m_starter;
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = -1;
    std::atomic<bool> m_serveEnded = false;

    std::mutex m_stopMutex;
    std::condition_variable m_stopSignal;
    bool m_stopping = false;
};

}  // namespace site
