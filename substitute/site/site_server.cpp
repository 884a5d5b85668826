#include "site_server.h"

#include <sys/socket.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "site_pages.h"

namespace site {
namespace {

const char* const kSessionCookie = "orvelin_session";
const char* const kHtml = "text/html; charset=utf-8";

// Walks the pairs between semicolons and returns the first value whose name matches in full;
// without a match the result is empty. For "a=1; orvelin_session=9f" the second pair loses its
// leading blank and gives "9f". The equals sign must follow the name at once, so
// "orvelin_session2=9f" does not match.
std::string CookieValue(const httplib::Request& req, const std::string& name) {
    const std::string header = req.get_header_value("Cookie");
    size_t start = 0;
    while (start < header.size()) {
        size_t end = header.find(';', start);
        if (end == std::string::npos) {
            end = header.size();
        }
        std::string pair = header.substr(start, end - start);
        pair.erase(0, pair.find_first_not_of(' '));
        if (pair.size() > name.size() && pair.compare(0, name.size(), name) == 0 &&
            pair[name.size()] == '=') {
            return pair.substr(name.size() + 1);
        }
        start = end + 1;
    }
    return {};
}

void Reply(httplib::Response& res, int status, const std::string& page) {
    res.status = status;
    res.set_content(page, kHtml);
}

}  // namespace

// m_starter reads m_options, not the parameter, which has been moved from by then; this relies on
// m_options being declared first. log is kept by reference and must outlive the server, whose
// destructor may still write to it.
SiteServer::SiteServer(SiteOptions options, Accounts accounts, RequestLog& log)
    : m_options(std::move(options)),
      m_accounts(std::move(accounts)),
      m_log(log),
      m_starter(m_options.gameDir) {
    AddRoutes();
}

SiteServer::~SiteServer() { Stop(); }

bool SiteServer::Start(std::string& error) {
    // Idle keep-alive connections are dropped soon, so stopping never waits long for one.
    m_server.set_keep_alive_timeout(1);
    m_server.set_payload_max_length(64 * 1024);
    m_server.set_default_headers({{"Cache-Control", "no-store"}, {"X-Content-Type-Options", "nosniff"}});
    // The library's default also sets SO_REUSEPORT, with which a second site binds the same port and the
    // kernel hands each connection to either one, so a login's requests land on a site that does not
    // know its session. Address reuse alone still lets a site start again at once after it stopped.
    m_server.set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // Cleared so that a failure which sets no errno is not reported with an older reason.
    errno = 0;
    if (m_options.port == 0) {
        m_port = m_server.bind_to_any_port("127.0.0.1");
    } else if (m_server.bind_to_port("127.0.0.1", m_options.port)) {
        m_port = m_options.port;
    }
    if (m_port <= 0) {
        // Saved first, because building the message may change errno.
        const int reason = errno;
        m_port = -1;
        const std::string address = "127.0.0.1:" + std::to_string(m_options.port);
        error = "cannot listen on " + address;
        if (reason == EADDRINUSE) {
            error += ": the port is already in use (is another orvelin-site or the demo running?)";
        } else if (reason != 0) {
            error += std::string(": ") + std::strerror(reason);
        }
        return false;
    }
    m_thread = std::thread([this] {
        m_server.listen_after_bind();
        m_serveEnded = true;
    });
    // is_running alone would wait forever if listening ended at once; m_serveEnded covers that
    // case.
    while (!m_server.is_running() && !m_serveEnded) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (m_serveEnded) {
        m_thread.join();
        error = "cannot serve on 127.0.0.1:" + std::to_string(m_port);
        return false;
    }
    m_log.Write("listening on 127.0.0.1:" + std::to_string(m_port));
    return true;
}

void SiteServer::Stop() {
    {
        // Set under the mutex, so a delay that has just tested the flag cannot miss the signal.
        // Waking the delays must come ahead of the join: a sleeping handler could otherwise hold
        // it up for as long as ten minutes.
        std::lock_guard lock(m_stopMutex);
        m_stopping = true;
    }
    m_stopSignal.notify_all();
    if (m_thread.joinable()) {
        m_server.stop();
        m_thread.join();
        m_log.Write("stopped");
    }
}

void SiteServer::Delay() {
    if (m_options.delayMs <= 0) {
        return;
    }
    // The wait releases the mutex, so several requests can be delayed at once and Stop can get in.
    // The predicate ignores stray wake-ups, and after Stop it is true at once.
    std::unique_lock lock(m_stopMutex);
    m_stopSignal.wait_for(lock, std::chrono::milliseconds(m_options.delayMs), [this] { return m_stopping; });
}

void SiteServer::Hold(const httplib::Request& req) {
    // Said when it begins, so that a test knows the browser waits for this answer now.
    m_log.Write("holding " + req.method + " " + req.path);
    std::unique_lock lock(m_stopMutex);
    m_stopSignal.wait(lock, [this] { return m_stopping; });
}

void SiteServer::AddRoutes() {
    m_server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
        Delay();
        if (!m_options.holdPath.empty() && req.path == m_options.holdPath) {
            Hold(req);
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    m_server.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
        // The path only: a query string or a form body could hold a password.
        m_log.Write(req.method + " " + req.path.substr(0, 200) + " " + std::to_string(res.status));
    });
    m_server.set_error_handler(httplib::Server::HandlerWithResponse(
        [padding = m_options.padding](const httplib::Request&, httplib::Response& res) {
            if (!res.body.empty()) {
                return httplib::Server::HandlerResponse::Unhandled;
            }
            res.set_content(MessagePage("Page not found", "There is no such page on this site.", padding),
                            kHtml);
            return httplib::Server::HandlerResponse::Handled;
        }));
    m_server.Get("/", [this](const httplib::Request&, httplib::Response& res) { ShowLogin(res); });
    m_server.Post("/login", [this](const httplib::Request& req, httplib::Response& res) { Login(req, res); });
    m_server.Get("/characters",
                 [this](const httplib::Request& req, httplib::Response& res) { ShowCharacters(req, res); });
    m_server.Get("/start",
                 [this](const httplib::Request& req, httplib::Response& res) { ShowStart(req, res); });
    m_server.Post("/start",
                  [this](const httplib::Request& req, httplib::Response& res) { PressStart(req, res); });
}

void SiteServer::ShowLogin(httplib::Response& res) {
    // The redirect wins over --no-form when both are given.
    if (!m_options.redirectTo.empty()) {
        res.set_redirect(m_options.redirectTo, 302);
    } else if (m_options.noForm) {
        Reply(res, 503, MaintenancePage(m_options.padding));
    } else {
        Reply(res, 200, LoginPage(m_options.submitName, m_options.padding));
    }
}

void SiteServer::Login(const httplib::Request& req, httplib::Response& res) {
    const std::string name = req.get_param_value("user");
    const Account* account = m_accounts.Authenticate(name, req.get_param_value("pass"));
    if (!account) {
        // A name that is no account is not logged: it may be a password typed into the wrong box.
        m_log.Write(m_accounts.Find(name) ? "login refused: wrong password for account \"" + name + "\""
                                          : std::string("login refused: no such account"));
        const char* refusal = "The account name or the password is wrong.";
        Reply(res, 403,
              m_options.refusalInBody ? LoginPage(m_options.submitName, m_options.padding, refusal)
                                      : MessagePage("Login failed", refusal, m_options.padding));
        return;
    }
    m_log.Write("login of account \"" + account->name + "\"");
    res.set_header("Set-Cookie", std::string(kSessionCookie) + "=" + m_sessions.Create(account->name) +
                                     "; Path=/; HttpOnly; SameSite=Strict");
    Reply(res, 200, CharacterPage(*account, m_options.padding));
}

// Null covers a missing cookie, an unknown or expired token and a name the accounts do not hold,
// so callers answer all of them alike.
const Account* SiteServer::SignedInAccount(const httplib::Request& req) {
    const std::string token = CookieValue(req, kSessionCookie);
    if (token.empty()) {
        return nullptr;
    }
    const auto name = m_sessions.AccountOf(token);
    return name ? m_accounts.Find(*name) : nullptr;
}

void SiteServer::ShowCharacters(const httplib::Request& req, httplib::Response& res) {
    const Account* account = SignedInAccount(req);
    if (!account) {
        Reply(
            res, 403,
            MessagePage("Not signed in", "Your session has ended. Please sign in again.", m_options.padding));
        return;
    }
    Reply(res, 200, CharacterPage(*account, m_options.padding));
}

void SiteServer::ShowStart(const httplib::Request& req, httplib::Response& res) {
    const Account* account = SignedInAccount(req);
    if (!account) {
        Reply(
            res, 403,
            MessagePage("Not signed in", "Your session has ended. Please sign in again.", m_options.padding));
        return;
    }
    const std::string character = req.get_param_value("character");
    // The name comes from the query string, which can hold anything, so it must belong to the
    // account before a start page is built for it.
    if (!m_accounts.Owns(*account, character)) {
        Reply(res, 404,
              MessagePage("Unknown character", "This account has no such character.", m_options.padding));
        return;
    }
    Reply(res, 200, StartPage(character, m_options.padding));
}

void SiteServer::PressStart(const httplib::Request& req, httplib::Response& res) {
    const std::string character = req.get_param_value("character");
    const Account* account =
        m_accounts.Authenticate(req.get_param_value("user"), req.get_param_value("pass"));
    if (!account || !m_accounts.Owns(*account, character)) {
        m_log.Write("start refused: wrong account, password or character");
        Reply(res, 403,
              MessagePage("Start refused", "The account name or the password is wrong.", m_options.padding));
        return;
    }
    const std::string who = "account \"" + account->name + "\" character \"" + character + "\"";
    // Tested after the password and the character, so with --no-start the same requests are
    // refused and a good one shows the same page as a real start.
    if (m_options.noStart) {
        m_log.Write("start of " + who + " not carried out (--no-start)");
        Reply(res, 200, StartingPage(character, m_options.padding));
        return;
    }
    std::string error;
    // The reason goes to the log; the browser gets only a general message.
    if (!m_starter.Start(account->name, character, error)) {
        m_log.Write("start of " + who + " failed: " + error);
        Reply(res, 500,
              MessagePage("The game could not be started", "Please try again later.", m_options.padding));
        return;
    }
    m_log.Write("client started for " + who);
    Reply(res, 200, StartingPage(character, m_options.padding));
}

}  // namespace site
