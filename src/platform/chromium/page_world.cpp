#include "platform/chromium/page_world.h"

#include "platform/chromium/page_calls.h"

namespace chromium {

ScriptResult PageWorld::Evaluate(const std::string& expression, ResultAs resultAs, bool awaitPromise,
                                 Deadline deadline) {
    for (bool again : {false, true}) {
        m_channel.Pump();
        const uint64_t generation = m_document.Generation();
        if (!m_context || m_generation != generation) {
            m_context.reset();
            Reply made = m_channel.Call(IsolatedWorldRequest(m_frameId), deadline);
            std::optional<int64_t> context = ReadIsolatedWorld(made);
            if (!context) {
                return ScriptResult::Failed(made.Ok() ? ReplyStatus::ScriptFailed : made.status);
            }
            m_context = context;
            m_generation = generation;
        }
        ScriptResult result =
            m_channel.CallScript(EvaluateRequest(expression, resultAs, awaitPromise, m_context), deadline);
        // The world went with a document whose successor has not been heard of yet; nothing ran, so a
        // world of the document there now is asked instead.
        if (result.status != ReplyStatus::Stale || again) {
            return result;
        }
        m_context.reset();
    }
    return ScriptResult::Failed(ReplyStatus::Stale);
}

}  // namespace chromium
