#pragma once

#include <functional>
#include <string>

namespace framework {

class Dialog;

// A control of a dialog, bound by the data exchange (DataExchange::Control). Before it is bound, or
// once the dialog's window is gone, setters do nothing and getters give empty values.
class Control {
public:
    bool IsBound() const { return m_dialog != nullptr; }
    int Id() const { return m_id; }
    void SetFocus();

protected:
    friend class DataExchange;
    Dialog* m_dialog = nullptr;
    int m_id = 0;
};

class Button : public Control {
public:
    std::string GetWindowText() const;
    void SetWindowText(const std::string& caption);
    // The text shown while the pointer rests on the button. It is asked for each time it is shown, so it
    // tells how things stand then.
    void SetToolTip(std::function<std::string()> source);
    std::string GetToolTip() const;  // what it would show now; empty without a source
    void ShowToolTip();              // shows it at once below the button, as a resting pointer would
    // Tells a screen reader what a press did, where the keyboard is; it is said until the button loses
    // the keyboard. A caption changed under the keyboard is told without this.
    void Announce(const std::string& text);
};

class Edit : public Control {
public:
    std::string GetWindowText() const;
    void SetWindowText(const std::string& text);
};

class CheckBox : public Control {
public:
    int GetCheck() const;  // 1 ticked, 0 clear
    void SetCheck(int check);
};

constexpr int CB_ERR = -1;

// A combo box with an editable field whose list stays sorted without regard to letter case.
class ComboBox : public Control {
public:
    int AddString(const std::string& text);  // the index the text went to
    // Takes the item out and gives the number left, or CB_ERR for no such item. The field keeps its text;
    // when the item was the selected one, no item is selected.
    int DeleteString(int index);
    void ResetContent();  // empties the list and the field
    // Selects the first item after startAfter (-1: from the top, wrapping round) whose text begins with
    // text, ignoring letter case, and shows it in the field; CB_ERR and nothing changed when none does.
    int SelectString(int startAfter, const std::string& text);
    int GetCurSel() const;
    int SetCurSel(int index);  // -1 clears the selection and the field
    int GetCount() const;
    std::string GetLBText(int index) const;
    std::string GetWindowText() const;  // the field's text
    void SetWindowText(const std::string& text);
    void ShowDropDown(bool show);
    bool GetDroppedState() const;
};

}  // namespace framework
