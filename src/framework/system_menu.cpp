/*
 * Builds a system menu as a plain list of entries in the order they are appended, after Move and
 * Close, and keeps the check marks by entry id.
 */
#include "framework/system_menu.h"

#include "framework/dialog_ids.h"

namespace framework {

SystemMenu::SystemMenu() {
    AppendString(SC_MOVE, "&Move");
    AppendString(SC_CLOSE, "&Close\tAlt+F4");
}

void SystemMenu::AppendSeparator() { m_items.push_back({true, 0, {}}); }

void SystemMenu::AppendString(uint32_t id, const std::string& text) { m_items.push_back({false, id, text}); }

void SystemMenu::AppendCheckItem(uint32_t id, const std::string& text, bool checked) {
    m_items.push_back({false, id, text, true, checked});
}

bool SystemMenu::CheckItem(uint32_t id, bool checked) {
    for (Item& item : m_items) {
        // Separators carry id 0 and are passed over, so a search for 0 cannot hit one; of entries
        // sharing an id, the first gets the mark.
        if (!item.separator && item.id == id) {
            item.checked = checked;
            return true;
        }
    }
    return false;
}

bool SystemMenu::IsChecked(uint32_t id) const {
    for (const Item& item : m_items) {
        if (!item.separator && item.id == id) {
            return item.checked;
        }
    }
    return false;
}

}  // namespace framework
