#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "platform/chromium/document_state.h"
#include "platform/chromium/page_channel.h"

// The world our expressions run in, in the main frame's document: an isolated world, which shares the
// document's nodes and events with the page's own scripts but none of their globals or prototypes, so
// that a page that replaces a built-in (a getter, the selector engine, dispatchEvent) changes nothing of
// what we read or do. A handle made there keeps its calls there. Each document needs a world of its own,
// made at its first expression.
namespace chromium {

class PageWorld {
public:
    PageWorld(PageChannel& channel, DocumentState& document, std::string frameId)
        : m_channel(channel), m_document(document), m_frameId(std::move(frameId)) {}

    // Fails at once, as any request does, while the page cannot answer.
    ScriptResult Evaluate(const std::string& expression, ResultAs resultAs, bool awaitPromise,
                          Deadline deadline);

private:
    PageChannel& m_channel;
    DocumentState& m_document;
    std::string m_frameId;
    std::optional<int64_t> m_context;  // in the document of m_generation
    uint64_t m_generation = 0;
};

}  // namespace chromium
