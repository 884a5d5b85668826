#include "framework/system_menu.h"

#include "framework/dialog_ids.h"

namespace framework {

SystemMenu::SystemMenu() {
    AppendString(SC_MOVE, "&Move");
    AppendString(SC_CLOSE, "&Close\tAlt+F4");
}

void SystemMenu::AppendSeparator() { m_items.push_back({true, 0, {}}); }

void SystemMenu::AppendString(uint32_t id, const std::string& text) { m_items.push_back({false, id, text}); }

}  // namespace framework
