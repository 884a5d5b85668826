#include "platform/chromium/page_library.h"

#include <utility>

#include "platform/chromium/page_scripts.h"
#include "platform/chromium/script_page.h"

namespace chromium {

// A library of a document that has gone is refused, which nobody waits for.
PageLibrary::~PageLibrary() { m_page->Release(m_handle); }

ScriptResult PageLibrary::Call(FunctionCall call, uint64_t generation, Deadline deadline) {
    for (bool again : {false, true}) {
        if (m_handle.empty() || m_generation != generation) {
            ScriptResult installed = Install(call.thisObject, generation, deadline);
            if (!installed.Ok()) {
                return installed;
            }
        }
        call.library = m_handle;
        ScriptResult result = m_page->CallFunction(call, deadline);
        // Stale is said before the function runs, so asking again cannot do an action twice; when the
        // object itself has gone, the installation says so.
        if (result.status != ReplyStatus::Stale || again) {
            return result;
        }
        m_handle.clear();
    }
    return ScriptResult::Failed(ReplyStatus::Stale);
}

bool PageLibrary::Post(FunctionCall call, uint64_t generation, Deadline sendBy,
                       std::function<void(const ScriptResult&)> onResult) {
    if (m_handle.empty() || m_generation != generation) {
        return false;
    }
    call.library = m_handle;
    return m_page->PostFunction(call, sendBy, std::move(onResult));
}

ScriptResult PageLibrary::Install(const std::string& objectId, uint64_t generation, Deadline deadline) {
    m_handle.clear();
    FunctionCall install{scripts::kLibrary, objectId};
    install.resultAs = ResultAs::Object;
    ScriptResult library = m_page->CallFunction(install, deadline);
    if (library.Ok() && library.objectId.empty()) {
        library.status = ReplyStatus::ScriptFailed;
    }
    if (library.Ok()) {
        m_handle = library.objectId;
        m_generation = generation;
    }
    return library;
}

}  // namespace chromium
