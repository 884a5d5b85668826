#pragma once

#include <cstdint>
#include <optional>

#include "platform/chromium/document_state.h"
#include "platform/chromium/page_channel.h"
#include "platform/chromium/page_world.h"

// A handle on the main frame's document (with its loader), asked for once per document shown, as every
// search starts there; it is made in our world (PageWorld), so every call on it and on what it leads to
// runs there. It stays with the page, so its users never release it.
namespace chromium {

class DocumentHandle {
public:
    DocumentHandle(PageChannel& channel, DocumentState& document, PageWorld& world)
        : m_channel(channel), m_document(document), m_world(world) {}

    // Refused at once, as any request is, while the page cannot answer.
    ScriptResult Get(Deadline deadline);

private:
    PageChannel& m_channel;
    DocumentState& m_document;
    PageWorld& m_world;
    std::optional<ScriptResult> m_handle;  // of the document of m_generation
    uint64_t m_generation = 0;
};

}  // namespace chromium
