#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace framework {

// A window's system menu: the standard entries plus whatever the dialog appends. The framework shows
// it on Alt+Space or a right click on the dialog's background and sends the chosen entry's id to
// OnSysCommand.
class SystemMenu {
public:
    struct Item {
        bool separator = false;
        uint32_t id = 0;
        std::string text;
    };

    SystemMenu();
    void AppendSeparator();
    void AppendString(uint32_t id, const std::string& text);
    const std::vector<Item>& items() const { return m_items; }

private:
    std::vector<Item> m_items;
};

}  // namespace framework
