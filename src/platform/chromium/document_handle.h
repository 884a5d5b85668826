#pragma once

#include <cstdint>
#include <optional>

#include "platform/chromium/document_state.h"
#include "platform/chromium/page_channel.h"

// A handle on the main frame's document (with its loader), asked for once per document shown, as every
// search starts there. It stays with the page, so its users never release it.
namespace chromium {

class DocumentHandle {
public:
    DocumentHandle(PageChannel& channel, DocumentState& document)
        : m_channel(channel), m_document(document) {}

    // Refused at once, as any request is, while the page cannot answer.
    ScriptResult Get(Deadline deadline);

private:
    PageChannel& m_channel;
    DocumentState& m_document;
    std::optional<ScriptResult> m_handle;  // of the document of m_generation
    uint64_t m_generation = 0;
};

}  // namespace chromium
