#pragma once

#include <memory>

#include "platform/document.h"

// The document model over the live page of a page session, Chromium's or Firefox's (script_page.h).
namespace chromium {

class ScriptPage;

// The document the page shows now.
std::unique_ptr<platform::Document> MakeDocument(std::shared_ptr<ScriptPage> page);

}  // namespace chromium
