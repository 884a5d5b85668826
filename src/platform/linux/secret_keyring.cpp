#include "platform/linux/secret_keyring.h"

#include <libsecret/secret.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {
namespace {

constexpr const char* kApplication = "orvelin";

const SecretSchema* Schema() {
    static const SecretSchema schema = {
        "org.orvelin.Password",
        SECRET_SCHEMA_NONE,
        {
            {"application", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
    };
    return &schema;
}

KeyringResult Result(KeyringResult::Status status, std::string reason = {}) {
    KeyringResult result;
    result.status = status;
    result.reason = std::move(reason);
    return result;
}

// Takes the error over: its message, and the error freed.
std::string Reason(GError*& error) {
    std::string reason = error && error->message ? error->message : "no reason given";
    g_clear_error(&error);
    return reason;
}

// Whether the default keyring can be used without asking the player anything. Ok when it can.
KeyringResult DefaultKeyringState() {
    GError* error = nullptr;
    // A connection of its own, not the shared one: no main loop runs on this thread to bring the shared
    // one's cached lock state up to date.
    SecretService* service =
        secret_service_open_sync(SECRET_TYPE_SERVICE, nullptr, SECRET_SERVICE_NONE, nullptr, &error);
    if (!service) return Result(KeyringResult::Status::Absent, Reason(error));
    SecretCollection* collection = secret_collection_for_alias_sync(service, SECRET_COLLECTION_DEFAULT,
                                                                    SECRET_COLLECTION_NONE, nullptr, &error);
    g_object_unref(service);
    if (error) return Result(KeyringResult::Status::Failed, Reason(error));
    if (!collection)
        return Result(KeyringResult::Status::Absent, "the keyring service has no default keyring");
    bool locked = secret_collection_get_locked(collection);
    g_object_unref(collection);
    return Result(locked ? KeyringResult::Status::Locked : KeyringResult::Status::Ok);
}

}  // namespace

SecretKeyring::SecretKeyring(std::chrono::milliseconds timeLimit) : m_timeLimit(timeLimit) {}

KeyringResult SecretKeyring::WithinTimeLimit(std::function<KeyringResult()> request) const {
    struct Shared {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        KeyringResult result;
    };
    auto shared = std::make_shared<Shared>();
    // The thread owns what it needs, so one left behind by the time limit harms nothing when it ends.
    std::thread([shared, request = std::move(request)] {
        KeyringResult result = request();
        std::lock_guard lock(shared->mutex);
        shared->result = std::move(result);
        shared->finished = true;
        shared->done.notify_one();
    }).detach();
    std::unique_lock lock(shared->mutex);
    if (!shared->done.wait_for(lock, m_timeLimit, [&] { return shared->finished; }))
        return Result(KeyringResult::Status::Absent, "the keyring service did not answer within " +
                                                         std::to_string(m_timeLimit.count()) + " ms");
    return std::move(shared->result);
}

KeyringResult SecretKeyring::Store(const std::string& account, const std::string& password) {
    return WithinTimeLimit([account, password] {
        KeyringResult state = DefaultKeyringState();
        if (!state.ok()) return state;
        GError* error = nullptr;
        const std::string label = "ORVELIN: " + account;
        if (!secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), password.c_str(),
                                        nullptr, &error, "application", kApplication, "account",
                                        account.c_str(), nullptr))
            return Result(KeyringResult::Status::Failed, Reason(error));
        return Result(KeyringResult::Status::Ok);
    });
}

KeyringResult SecretKeyring::Lookup(const std::string& account) {
    return WithinTimeLimit([account] {
        KeyringResult state = DefaultKeyringState();
        if (!state.ok()) return state;
        GError* error = nullptr;
        gchar* secret = secret_password_lookup_sync(Schema(), nullptr, &error, "application", kApplication,
                                                    "account", account.c_str(), nullptr);
        if (error) return Result(KeyringResult::Status::Failed, Reason(error));
        if (!secret) return Result(KeyringResult::Status::NotFound);
        KeyringResult found = Result(KeyringResult::Status::Ok);
        found.password = secret;
        secret_password_free(secret);  // wipes the copy libsecret made
        return found;
    });
}

KeyringResult SecretKeyring::ForgetAll() {
    return WithinTimeLimit([] {
        KeyringResult state = DefaultKeyringState();
        if (!state.ok()) return state;
        GError* error = nullptr;
        // False without an error only says there was nothing to remove.
        secret_password_clear_sync(Schema(), nullptr, &error, "application", kApplication, nullptr);
        if (error) return Result(KeyringResult::Status::Failed, Reason(error));
        return Result(KeyringResult::Status::Ok);
    });
}

}  // namespace platform
