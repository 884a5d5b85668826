/*
 * Caches one handle on the shown document, keyed by the document generation, and asks the page
 * again once that count has moved.
 */
#include "platform/chromium/document_handle.h"

namespace chromium {

ScriptResult DocumentHandle::Get(Deadline deadline) {
    m_channel.Pump();
    const uint64_t generation = m_document.Generation();
    if (ReplyStatus refusal = m_channel.Refusal(); refusal != ReplyStatus::Ok) {
        return ScriptResult::Failed(refusal);
    }
    if (m_handle && m_generation == generation) {
        return *m_handle;
    }
    m_handle.reset();
    ScriptResult object = m_world.Evaluate("document", ResultAs::Node, false, deadline);
    // Kept only when no navigation came between the question and its answer.
    m_channel.Pump();
    // If the count went from 4 to 5 meanwhile, the caller still gets this answer, but the next
    // call asks afresh.
    if (object.Ok() && !object.objectId.empty() && m_document.Generation() == generation) {
        m_handle = object;
        m_generation = generation;
    }
    return object;
}

}  // namespace chromium
