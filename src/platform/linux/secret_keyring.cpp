#include "platform/linux/secret_keyring.h"

#include <dlfcn.h>
#include <libsecret/secret.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "text/windows_1252.h"

namespace platform {
namespace {

constexpr const char* kApplication = "orvelin";

// libsecret, and GLib's object and I/O libraries with it, is loaded at the first keyring request, not at
// the program's start: most starts never reach the keyring, and loading those eight libraries cost every
// start a few milliseconds before the dialog showed. Only the header's types and constants are used here;
// every call goes through these pointers.
struct SecretLibrary {
    decltype(&secret_service_get_type) serviceType = nullptr;
    decltype(&secret_service_open_sync) openService = nullptr;
    decltype(&secret_collection_for_alias_sync) collectionForAlias = nullptr;
    decltype(&secret_collection_get_locked) collectionLocked = nullptr;
    decltype(&secret_password_store_sync) store = nullptr;
    decltype(&secret_password_lookup_sync) lookup = nullptr;
    decltype(&secret_password_clear_sync) clear = nullptr;
    decltype(&secret_password_free) freePassword = nullptr;
    decltype(&g_object_unref) unref = nullptr;
    decltype(&g_error_free) freeError = nullptr;
    std::string loadError;  // empty once every function is found
};

template <typename Function>
bool Find(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(::dlsym(library, name));
    return function != nullptr;
}

SecretLibrary LoadSecretLibrary() {
    constexpr const char* kName = "libsecret-1.so.0";
    SecretLibrary lib;
    // Never unloaded: GLib's types cannot be registered twice in one process.
    void* library = ::dlopen(kName, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = ::dlerror();
        lib.loadError = std::string("the keyring library ") + kName +
                        " cannot be loaded: " + (why ? why : "no reason given") +
                        "; install the package libsecret-1-0";
        return lib;
    }
    // The GLib functions are found through libsecret's own dependencies.
    const char* missing = nullptr;
    auto need = [&](const char* name, auto& function) {
        if (!missing && !Find(library, name, function)) {
            missing = name;
        }
    };
    need("secret_service_get_type", lib.serviceType);
    need("secret_service_open_sync", lib.openService);
    need("secret_collection_for_alias_sync", lib.collectionForAlias);
    need("secret_collection_get_locked", lib.collectionLocked);
    need("secret_password_store_sync", lib.store);
    need("secret_password_lookup_sync", lib.lookup);
    need("secret_password_clear_sync", lib.clear);
    need("secret_password_free", lib.freePassword);
    need("g_object_unref", lib.unref);
    need("g_error_free", lib.freeError);
    if (missing) {
        lib.loadError = std::string("the keyring library ") + kName + " has no function " + missing +
                        "; install the package libsecret-1-0 of this system";
    }
    return lib;
}

// Loaded once, by whichever request comes first; the static's initialisation is thread-safe.
const SecretLibrary& Library() {
    static const SecretLibrary library = LoadSecretLibrary();
    return library;
}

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
std::string Reason(const SecretLibrary& lib, GError*& error) {
    std::string reason = error && error->message ? error->message : "no reason given";
    if (error) {
        lib.freeError(error);
    }
    error = nullptr;
    return reason;
}

// Whether the default keyring can be used without asking the player anything. Ok when it can.
KeyringResult DefaultKeyringState(const SecretLibrary& lib) {
    GError* error = nullptr;
    // A connection of its own, not the shared one: no main loop runs on this thread to bring the shared
    // one's cached lock state up to date.
    SecretService* service =
        lib.openService(lib.serviceType(), nullptr, SECRET_SERVICE_NONE, nullptr, &error);
    if (!service) {
        return Result(KeyringResult::Status::Absent, Reason(lib, error));
    }
    SecretCollection* collection =
        lib.collectionForAlias(service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error);
    lib.unref(service);
    if (error) {
        return Result(KeyringResult::Status::Failed, Reason(lib, error));
    }
    if (!collection) {
        return Result(KeyringResult::Status::Absent, "the keyring service has no default keyring");
    }
    bool locked = lib.collectionLocked(collection);
    lib.unref(collection);
    return Result(locked ? KeyringResult::Status::Locked : KeyringResult::Status::Ok);
}

// The library, then the default keyring's state, then the request itself.
KeyringResult WithKeyring(const std::function<KeyringResult(const SecretLibrary&)>& request) {
    const SecretLibrary& lib = Library();
    if (!lib.loadError.empty()) {
        return Result(KeyringResult::Status::Absent, lib.loadError);
    }
    KeyringResult state = DefaultKeyringState(lib);
    if (!state.Ok()) {
        return state;
    }
    return request(lib);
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
    if (!shared->done.wait_for(lock, m_timeLimit, [&] { return shared->finished; })) {
        return Result(KeyringResult::Status::Absent, "the keyring service did not answer within " +
                                                         std::to_string(m_timeLimit.count()) + " ms");
    }
    return std::move(shared->result);
}

KeyringResult SecretKeyring::Store(const std::string& account, const std::string& password) {
    // The Secret Service takes names as UTF-8 only: an account is kept under the text it stands for.
    return WithinTimeLimit([account = text::Utf8Text(account), password] {
        return WithKeyring([&](const SecretLibrary& lib) {
            GError* error = nullptr;
            const std::string label = "ORVELIN: " + account;
            if (!lib.store(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), password.c_str(), nullptr,
                           &error, "application", kApplication, "account", account.c_str(), nullptr)) {
                return Result(KeyringResult::Status::Failed, Reason(lib, error));
            }
            return Result(KeyringResult::Status::Ok);
        });
    });
}

KeyringResult SecretKeyring::Lookup(const std::string& account) {
    return WithinTimeLimit([account = text::Utf8Text(account)] {
        return WithKeyring([&](const SecretLibrary& lib) {
            GError* error = nullptr;
            gchar* secret = lib.lookup(Schema(), nullptr, &error, "application", kApplication, "account",
                                       account.c_str(), nullptr);
            if (error) {
                return Result(KeyringResult::Status::Failed, Reason(lib, error));
            }
            if (!secret) {
                return Result(KeyringResult::Status::NotFound);
            }
            KeyringResult found = Result(KeyringResult::Status::Ok);
            found.password = secret;
            lib.freePassword(secret);  // wipes the copy libsecret made
            return found;
        });
    });
}

KeyringResult SecretKeyring::ForgetAll() {
    return WithinTimeLimit([] {
        return WithKeyring([](const SecretLibrary& lib) {
            GError* error = nullptr;
            // False without an error only says there was nothing to remove.
            lib.clear(Schema(), nullptr, &error, "application", kApplication, nullptr);
            if (error) {
                return Result(KeyringResult::Status::Failed, Reason(lib, error));
            }
            return Result(KeyringResult::Status::Ok);
        });
    });
}

}  // namespace platform
