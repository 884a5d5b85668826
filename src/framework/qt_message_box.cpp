#include "framework/qt_message_box.h"

#include <QApplication>
#include <QClipboard>
#include <QShortcut>
#include <QMessageBox>

namespace framework {
namespace {

QtMessageBox::Answerer& TestAnswerer() {
    static QtMessageBox::Answerer answerer;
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

}  // namespace

void QtMessageBox::SetAnswerer(Answerer answerer) { TestAnswerer() = std::move(answerer); }

void QtMessageBox::Show(const std::string& text, const std::string& caption, platform::MessageIcon icon) {
    if (TestAnswerer()) {
        TestAnswerer()(text, caption, icon);
        return;
    }
    QWidget* owner = QApplication::activeModalWidget();
    if (!owner) owner = QApplication::activeWindow();
    QMessageBox box(ToQt(icon), QString::fromStdString(caption), QString::fromStdString(text),
                    QMessageBox::Ok, owner);
    // Ctrl+C copies the box as a Windows message box does, so a player can paste what it said.
    QShortcut copy(QKeySequence::Copy, &box);
    QObject::connect(&copy, &QShortcut::activated, [&] {
        const QString rule = QStringLiteral("---------------------------\n");
        QGuiApplication::clipboard()->setText(rule + box.windowTitle() + "\n" + rule + box.text() + "\n" + rule +
                                              QStringLiteral("OK\n") + rule);
    });
    box.exec();
    // The owner takes the keyboard back, which a bare X server without a window manager would not do.
    if (owner && owner->isVisible()) owner->activateWindow();
}

}  // namespace framework
