#pragma once

#include <cstdint>
#include <string>

namespace framework {

class Control;
class Dialog;

// One run of a dialog's data exchange, in one direction. A value that fails validation shows the
// framework's prompt, puts the focus on its control and stops the exchange: UpdateData returns false.
class DataExchange {
public:
    DataExchange(Dialog& dialog, bool saveAndValidate);

    const bool m_bSaveAndValidate;  // true: controls to members

    void Control(int id, framework::Control& control);
    void Text(int id, std::string& value);  // an edit box's text
    void ComboString(int id,
                     std::string& value);  // a combo box's field; to the box: select string, else field text
    void Int(int id, int32_t& value);      // an edit box holding a signed 32-bit integer
    void Check(int id, int32_t& value);    // a check box: 1 ticked, 0 clear

private:
    [[noreturn]] void Fail(int id);
    Dialog& m_dialog;
};

}  // namespace framework
