/*
 * Moves values between a dialog's controls and its variables, in the one direction chosen at
 * construction. Each method finds its widget by id and leaves the value alone if there is none of
 * the right type. A failed validation leaves by exception, so the remaining exchanges of that run
 * are skipped.
 */
#include "framework/data_exchange.h"

#include <QCheckBox>
#include <QLineEdit>

#include "framework/application.h"
#include "framework/byte_text.h"
#include "framework/combo_widget.h"
#include "framework/controls.h"
#include "framework/dialog_impl.h"
#include "framework/integer_text.h"
#include "platform/message_box.h"

namespace framework {
namespace {

template <class W>
W* WidgetOf(Dialog& dialog, int id) {
    return dynamic_cast<W*>(DialogAccess::Of(dialog).ControlWidget(id));
}

}  // namespace

DataExchange::DataExchange(Dialog& dialog, bool saveAndValidate)
    : m_bSaveAndValidate(saveAndValidate), m_dialog(dialog) {}

void DataExchange::Control(int id, framework::Control& control) {
    control.m_dialog = &m_dialog;
    control.m_id = id;
}

void DataExchange::Text(int id, std::string& value) {
    auto* edit = WidgetOf<QLineEdit>(m_dialog, id);
    if (!edit) {
        return;
    }
    if (m_bSaveAndValidate) {
        value = FieldBytes(*edit);
    } else {
        SetFieldBytes(*edit, value);
    }
}

void DataExchange::ComboString(int id, std::string& value) {
    auto* combo = WidgetOf<ComboWidget>(m_dialog, id);
    if (!combo) {
        return;
    }
    // To the box, the search goes by beginning and ignores case: the value "ann" with "Anna"
    // listed selects that item, and the field shows "Anna". Only without a match does the field
    // take the value itself.
    if (m_bSaveAndValidate) {
        value = combo->FieldBytes();
    } else if (combo->SelectBytes(-1, value) < 0) {
        combo->SetFieldBytes(value);
    }
}

void DataExchange::Int(int id, int32_t& value) {
    auto* edit = WidgetOf<QLineEdit>(m_dialog, id);
    if (!edit) {
        return;
    }
    if (!m_bSaveAndValidate) {
        edit->setText(QString::number(value));
        return;
    }
    std::optional<int32_t> parsed = ParseDialogInteger(edit->text().toStdString());
    if (!parsed) {
        Application* app = Application::Current();
        m_dialog.messageBox().Show("Please enter an integer.", app ? app->name() : std::string(),
                                   platform::MessageIcon::Warning);
        // Fail throws, so an empty result is never dereferenced below and value keeps what it
        // held.
        Fail(id);
    }
    value = *parsed;
}

void DataExchange::Check(int id, int32_t& value) {
    auto* box = WidgetOf<QCheckBox>(m_dialog, id);
    if (!box) {
        return;
    }
    if (m_bSaveAndValidate) {
        value = box->isChecked() ? 1 : 0;
    } else {
        box->setChecked(value != 0);
    }
}

void DataExchange::Fail(int id) {
    if (auto* edit = WidgetOf<QLineEdit>(m_dialog, id)) {
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
    } else if (QWidget* widget = DialogAccess::Of(m_dialog).ControlWidget(id)) {
        widget->setFocus(Qt::OtherFocusReason);
    }
    // Values exchanged before this control stay stored; Dialog::UpdateData catches the exception
    // and returns false.
    throw ExchangeStopped{};
}

}  // namespace framework
