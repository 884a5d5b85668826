#include "framework/qt_message_box.h"

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QShortcut>

#include "framework/byte_text.h"

namespace framework {
namespace {

QtMessageBox::Answerer& TestAnswerer() {
    static QtMessageBox::Answerer answerer;
    return answerer;
}

QtMessageBox::QuestionAnswerer& TestQuestionAnswerer() {
    static QtMessageBox::QuestionAnswerer answerer;
    return answerer;
}

QMessageBox::Icon ToQt(platform::MessageIcon icon) {
    switch (icon) {
        case platform::MessageIcon::Information:
            return QMessageBox::Information;
        case platform::MessageIcon::Warning:
            return QMessageBox::Warning;
        case platform::MessageIcon::Error:
            return QMessageBox::Critical;
        case platform::MessageIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

QWidget* BoxOwner() {
    QWidget* owner = QApplication::activeModalWidget();
    return owner ? owner : QApplication::activeWindow();
}

// Runs the box. Ctrl+C copies it as a Windows message box does, so a player can paste what it said. A
// screen reader reads the box's text from its label once; a description saying it again is read twice.
int RunBox(QMessageBox& box, QWidget* owner, const QString& buttons) {
    QShortcut copy(QKeySequence::Copy, &box);
    QObject::connect(&copy, &QShortcut::activated, [&] {
        const QString rule = QStringLiteral("---------------------------\n");
        QGuiApplication::clipboard()->setText(rule + box.windowTitle() + "\n" + rule + box.text() + "\n" +
                                              rule + buttons + "\n" + rule);
    });
    int result = box.exec();
    // The owner takes the keyboard back, which a bare X server without a window manager would not do.
    if (owner && owner->isVisible()) {
        owner->activateWindow();
    }
    return result;
}

}  // namespace

void QtMessageBox::SetAnswerer(Answerer answerer) { TestAnswerer() = std::move(answerer); }

void QtMessageBox::SetQuestionAnswerer(QuestionAnswerer answerer) {
    TestQuestionAnswerer() = std::move(answerer);
}

void QtMessageBox::Show(const std::string& text, const std::string& caption, platform::MessageIcon icon) {
    if (TestAnswerer()) {
        TestAnswerer()(text, caption, icon);
        return;
    }
    QWidget* owner = BoxOwner();
    QMessageBox box(ToQt(icon), TextFromBytes(caption), TextFromBytes(text), QMessageBox::Ok, owner);
    RunBox(box, owner, QStringLiteral("OK"));
}

bool QtMessageBox::Ask(const std::string& text, const std::string& caption) {
    if (TestQuestionAnswerer()) {
        return TestQuestionAnswerer()(text, caption);
    }
    if (TestAnswerer()) {
        TestAnswerer()(text, caption, platform::MessageIcon::None);
        return false;
    }
    QWidget* owner = BoxOwner();
    QMessageBox box(QMessageBox::Question, TextFromBytes(caption), TextFromBytes(text),
                    QMessageBox::Yes | QMessageBox::No, owner);
    // What the question takes away is the player's; Enter alone keeps it.
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return RunBox(box, owner, QStringLiteral("Yes   No")) == QMessageBox::Yes;
}

}  // namespace framework
