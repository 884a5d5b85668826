#pragma once

// Helpers for tests that drive real dialogs on the offscreen platform.

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/dialog.h"
#include "framework/dialog_test_access.h"
#include "framework/qt_message_box.h"

namespace testsupport {

// Scripts every modal dialog that opens while it lives: the function for the dialog's template runs
// inside its modal loop and must end it. A dialog with no script is cancelled at once.
class ModalScript {
public:
    using Step = std::function<void(framework::Dialog&)>;
    explicit ModalScript(std::map<int, Step> steps) : m_steps(std::move(steps)) {
        framework::Dialog::SetModalHook([this](framework::Dialog& dialog) {
            opened.push_back(dialog.TemplateId());
            auto step = m_steps.find(dialog.TemplateId());
            if (step != m_steps.end()) {
                step->second(dialog);
            } else {
                dialog.EndDialog(framework::IDCANCEL);
            }
        });
    }
    ~ModalScript() { framework::Dialog::SetModalHook({}); }
    std::vector<int> opened;  // template ids, in the order the dialogs opened

private:
    std::map<int, Step> m_steps;
};

inline QDialog* Activate(framework::Dialog& dialog) {
    QDialog* window = framework::WindowOf(dialog);
    window->activateWindow();
    QApplication::setActiveWindow(window);
    (void)QTest::qWaitForWindowActive(window);
    return window;
}

inline QComboBox* ComboOf(framework::Dialog& dialog, int id) {
    return qobject_cast<QComboBox*>(framework::ControlOf(dialog, id));
}

inline QLineEdit* EditOf(framework::Dialog& dialog, int id) {
    if (auto* combo = ComboOf(dialog, id)) {
        return combo->lineEdit();
    }
    return qobject_cast<QLineEdit*>(framework::ControlOf(dialog, id));
}

// A key pressed where the focus is, as the user would press it.
inline void PressKey(framework::Dialog& dialog, Qt::Key key,
                     Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::activePopupWidget();
    if (target && target->focusWidget()) {
        target = target->focusWidget();
    }
    if (!target) {
        target = framework::WindowOf(dialog)->focusWidget();
    }
    if (!target) {
        target = framework::WindowOf(dialog);
    }
    QTest::keyClick(target, key, modifiers);
}

inline void TypeInto(framework::Dialog& dialog, int id, const std::string& text) {
    QLineEdit* edit = EditOf(dialog, id);
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromStdString(text));
}

// The id of the control that has the focus, or 0 for none of the dialog's controls.
inline int FocusedId(framework::Dialog& dialog, const std::vector<int>& ids) {
    QWidget* focus = framework::WindowOf(dialog)->focusWidget();
    for (int id : ids) {
        QWidget* control = framework::ControlOf(dialog, id);
        if (control && (control == focus || control->isAncestorOf(focus))) {
            return id;
        }
    }
    return 0;
}

// Lets queued notifications (a combo box's close-up) arrive.
inline void Settle() {
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
    }
}

// Answers every toolkit message box for the test's lifetime and keeps what they said.
class AnsweredMessageBoxes {
public:
    AnsweredMessageBoxes() {
        framework::QtMessageBox::SetAnswerer([this](const std::string& text, const std::string&,
                                                    platform::MessageIcon) { texts.push_back(text); });
    }
    ~AnsweredMessageBoxes() { framework::QtMessageBox::SetAnswerer({}); }
    std::vector<std::string> texts;
};

}  // namespace testsupport
