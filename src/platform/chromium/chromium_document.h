#pragma once

#include <memory>

#include "platform/document.h"

// The document model over the live page of a Chromium page session.
namespace chromium {

class PageLibrary;
class ScriptPage;

// The document the page shows now; its searches and element lists call the page functions of the library.
std::unique_ptr<platform::Document> MakeDocument(std::shared_ptr<ScriptPage> page,
                                                 std::shared_ptr<PageLibrary> library);

}  // namespace chromium
