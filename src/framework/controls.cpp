/*
 * Passes each call on a dialog's control to the Qt widget behind it. The widget is looked up again
 * by dialog and id on every call, so no widget pointer is held here between calls. When the lookup
 * fails, setters do nothing and getters return an empty string, 0 or CB_ERR. Captions and tooltips
 * are converted between bytes and QString here, while edit fields and combo boxes take and give
 * bytes through helpers, which can return the bytes a text was set from.
 */
#include "framework/controls.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QLineEdit>

#include "framework/byte_text.h"
#include "framework/caption_button.h"
#include "framework/combo_widget.h"
#include "framework/dialog_impl.h"

namespace framework {
namespace {

template <class W>
W* WidgetOf(Dialog* dialog, int id) {
    // An unbound control has no dialog. Once bound, the pointer is not cleared here, so the Dialog
    // object must outlive every call made through the control.
    if (!dialog) {
        return nullptr;
    }
    // A missing control and one of another widget class both come out as nullptr, because
    // dynamic_cast passes null through.
    return dynamic_cast<W*>(DialogAccess::Of(*dialog).ControlWidget(id));
}

}  // namespace

void Control::SetFocus() {
    if (auto* widget = WidgetOf<QWidget>(m_dialog, m_id)) {
        widget->setFocus(Qt::OtherFocusReason);
    }
}

std::string Button::GetWindowText() const {
    auto* button = WidgetOf<CaptionButton>(m_dialog, m_id);
    return button ? BytesFromText(button->Caption()) : std::string();
}

void Button::SetWindowText(const std::string& caption) {
    if (auto* button = WidgetOf<CaptionButton>(m_dialog, m_id)) {
        button->SetCaption(TextFromBytes(caption));
    }
}

void Button::SetToolTip(std::function<std::string()> source) {
    auto* button = WidgetOf<CaptionButton>(m_dialog, m_id);
    if (!button) {
        return;
    }
    // An empty source is handed on as empty. Wrapped in the lambda below it would count as a
    // source, and calling it would throw std::bad_function_call.
    if (!source) {
        button->SetToolTipSource({});
        return;
    }
    // The source moves into the closure, so whatever it refers to must live as long as the button
    // keeps it.
    button->SetToolTipSource([source = std::move(source)] { return TextFromBytes(source()); });
}

std::string Button::GetToolTip() const {
    auto* button = WidgetOf<CaptionButton>(m_dialog, m_id);
    return button ? BytesFromText(button->currentToolTip()) : std::string();
}

void Button::Announce(const std::string& text) {
    if (auto* button = WidgetOf<CaptionButton>(m_dialog, m_id)) {
        button->Announce(TextFromBytes(text));
    }
}

void Button::ShowToolTip() {
    if (auto* button = WidgetOf<CaptionButton>(m_dialog, m_id)) {
        button->ShowToolTipNow();
    }
}

std::string Edit::GetWindowText() const {
    auto* edit = WidgetOf<QLineEdit>(m_dialog, m_id);
    return edit ? FieldBytes(*edit) : std::string();
}

void Edit::SetWindowText(const std::string& text) {
    if (auto* edit = WidgetOf<QLineEdit>(m_dialog, m_id)) {
        SetFieldBytes(*edit, text);
    }
}

int CheckBox::GetCheck() const {
    auto* box = WidgetOf<QCheckBox>(m_dialog, m_id);
    return box && box->isChecked() ? 1 : 0;
}

void CheckBox::SetCheck(int check) {
    if (auto* box = WidgetOf<QCheckBox>(m_dialog, m_id)) {
        box->setChecked(check != 0);
    }
}

int ComboBox::AddString(const std::string& text) {
    auto* combo = WidgetOf<ComboWidget>(m_dialog, m_id);
    return combo ? combo->AddString(text) : CB_ERR;
}

int ComboBox::DeleteString(int index) {
    auto* combo = WidgetOf<ComboWidget>(m_dialog, m_id);
    // The range is checked here because the widget ignores a bad index silently, and the count
    // returned below would then look like success. Deleting index 2 of 3 items returns 2.
    if (!combo || index < 0 || index >= combo->Count()) {
        return CB_ERR;
    }
    combo->DeleteString(index);
    return combo->Count();
}

void ComboBox::ResetContent() {
    if (auto* combo = WidgetOf<ComboWidget>(m_dialog, m_id)) {
        combo->ResetContent();
    }
}

int ComboBox::SelectString(int startAfter, const std::string& text) {
    auto* combo = WidgetOf<ComboWidget>(m_dialog, m_id);
    // The search wraps: with 3 items and startAfter 1 it tries 2, 0, then 1. The widget's -1 for
    // no match equals CB_ERR.
    return combo ? combo->SelectBytes(startAfter, text) : CB_ERR;
}

int ComboBox::GetCurSel() const {
    auto* combo = WidgetOf<ComboWidget>(m_dialog, m_id);
    return combo ? combo->CurSel() : CB_ERR;
}

int ComboBox::SetCurSel(int index) {
    auto* combo = WidgetOf<ComboWidget>(m_dialog, m_id);
    if (!combo) {
        return CB_ERR;
    }
    // An index past the end clears the selection and the field: with 3 items, index 3 becomes -1,
    // which is also what the caller gets back.
    if (index >= combo->Count()) {
        index = -1;
    }
    combo->SetCurSel(index);
    return index;
}

int ComboBox::GetCount() const {
    auto* combo = WidgetOf<ComboWidget>(m_dialog, m_id);
    return combo ? combo->Count() : 0;
}

std::string ComboBox::GetLBText(int index) const {
    auto* combo = WidgetOf<ComboWidget>(m_dialog, m_id);
    if (!combo || index < 0 || index >= combo->Count()) {
        return {};
    }
    return combo->ItemBytes(index);
}

std::string ComboBox::GetWindowText() const {
    auto* combo = WidgetOf<ComboWidget>(m_dialog, m_id);
    return combo ? combo->FieldBytes() : std::string();
}

void ComboBox::SetWindowText(const std::string& text) {
    if (auto* combo = WidgetOf<ComboWidget>(m_dialog, m_id)) {
        combo->SetFieldBytes(text);
    }
}

void ComboBox::ShowDropDown(bool show) {
    auto* combo = WidgetOf<ComboWidget>(m_dialog, m_id);
    if (!combo) {
        return;
    }
    if (show) {
        combo->showPopup();
    } else {
        combo->hidePopup();
    }
}

bool ComboBox::GetDroppedState() const {
    auto* combo = WidgetOf<ComboWidget>(m_dialog, m_id);
    // The view sits inside the popup window, so it counts as visible only while the list is
    // dropped.
    return combo && combo->view()->isVisible();
}

}  // namespace framework
