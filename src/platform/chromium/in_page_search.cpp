/*
 * Turns a search and its actions into one call of a page function. Each SearchInPage overload
 * builds the match flags, the patterns and the action list, and Search sends them and interprets
 * the reply. False ends the search, while no value is returned only when the script itself failed.
 */
#include "platform/chromium/in_page_search.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "platform/chromium/page_library.h"
#include "platform/chromium/page_scripts.h"
#include "platform/chromium/request_limits.h"
#include "platform/chromium/script_page.h"

namespace chromium {

namespace {

// JSON strings must be valid UTF-8, so a pattern goes as a list of byte values, which can carry
// any bytes. The two bytes of "é" in UTF-8 become [195, 169]; without the cast they could come out
// negative.
nlohmann::json Bytes(const std::string& text) {
    nlohmann::json list = nlohmann::json::array();
    for (char c : text) {
        list.push_back(static_cast<unsigned char>(c));
    }
    return list;
}

// Gives a pair of name and value, with null as the value for actions that take none.
nlohmann::json Action(ElementAction action, nlohmann::json value = nullptr) {
    return {ActionName(action), std::move(value)};
}

// The library's search of that name with the finder's arguments, then the actions.
std::optional<bool> Search(const SearchedDocument& document, const char* name, nlohmann::json arguments,
                           nlohmann::json actions, bool clicks) {
    // The document is no longer the one to search, so this is a plain false and not a missing
    // value, which would send the caller to walk the elements.
    if (document.page.Generation() != document.generation) {
        return false;
    }
    FunctionCall call{name, document.objectId, std::move(arguments)};
    // The actions go last, after however many arguments the search has.
    call.arguments.push_back(std::move(actions));
    call.awaitPromise = true;
    call.userGesture = true;
    uint64_t startsBefore = document.page.NavigationStarts();
    ScriptResult result = document.library.Call(std::move(call), document.generation, RequestDeadline());
    // Other outcomes, failed ones included, are left to ActionDone.
    if (result.status == ReplyStatus::ScriptFailed) {
        return std::nullopt;
    }
    return document.page.ActionDone(result, clicks, startsBefore);
}

}  // namespace

std::optional<bool> SearchInPage(const SearchedDocument& document, const platform::InputSearch& search) {
    nlohmann::json actions = nlohmann::json::array();
    // In the order the walk does them.
    if (search.setChecked) {
        actions.push_back(Action(ElementAction::SetChecked, search.checkedValue));
    }
    if (search.setValue) {
        actions.push_back(Action(ElementAction::SetValue, search.newValue));
    }
    if (search.select) {
        actions.push_back(Action(ElementAction::Select));
    }
    if (search.click) {
        actions.push_back(Action(ElementAction::Click));
    }
    // Flags and patterns are matched by position: type, name, value in both lists. Changing the
    // order in one means changing it in the other and in the page function.
    return Search(document, scripts::name::kSearchInput,
                  {nlohmann::json::array({search.matchType, search.matchName, search.matchValue}),
                   nlohmann::json::array(
                       {Bytes(search.typePattern), Bytes(search.namePattern), Bytes(search.valuePattern)})},
                  std::move(actions), search.click);
}

std::optional<bool> SearchInPage(const SearchedDocument& document, const platform::ElementSearch& search) {
    nlohmann::json actions = nlohmann::json::array();
    if (search.click) {
        actions.push_back(Action(ElementAction::Click));
    }
    // The first two lists share the order tag, outer HTML, inner HTML, title. The third holds the
    // comparison options for the whole search.
    return Search(document, scripts::name::kSearchElement,
                  {nlohmann::json::array(
                       {search.matchTag, search.matchOuterHTML, search.matchInnerHTML, search.matchTitle}),
                   nlohmann::json::array({Bytes(search.tagPattern), Bytes(search.outerHTMLPattern),
                                          Bytes(search.innerHTMLPattern), Bytes(search.titlePattern)}),
                   nlohmann::json::array({search.exact, search.wildcard, search.keepCase})},
                  std::move(actions), search.click);
}

}  // namespace chromium
