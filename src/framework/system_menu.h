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
        bool checkable = false;  // shown with a check mark that tells checked
        bool checked = false;
    };

    SystemMenu();
    void AppendSeparator();
    void AppendString(uint32_t id, const std::string& text);
    // An entry that shows a check mark while it is checked. Choosing it only sends its id: the dialog
    // decides and sets the mark with CheckItem.
    void AppendCheckItem(uint32_t id, const std::string& text, bool checked);
    // False when no entry has that id.
    bool CheckItem(uint32_t id, bool checked);
    bool IsChecked(uint32_t id) const;
    const std::vector<Item>& items() const { return m_items; }

private:
    std::vector<Item> m_items;
};

}  // namespace framework
