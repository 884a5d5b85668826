#include "framework/accessible_password.h"

#include <QAccessibleWidget>
#include <QLineEdit>

namespace framework {
namespace {

bool IsPassword(QObject* object) {
    auto* edit = qobject_cast<QLineEdit*>(object);
    return edit && edit->echoMode() != QLineEdit::Normal;
}

// A field with no text to read: its name, its states, where its caret is, and nothing of what it holds.
class AccessiblePassword : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit AccessiblePassword(QLineEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Value ? QString() : QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = !Edit()->isReadOnly();
        s.passwordEdit = true;
        s.selectableText = true;
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int, int) const override { return {}; }
    int characterCount() const override { return 0; }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        return {};
    }

private:
    QLineEdit* Edit() const { return static_cast<QLineEdit*>(object()); }
};

QAccessibleInterface* AccessiblePasswordFactory(const QString& className, QObject* object) {
    if (className != QLatin1String("QLineEdit") || !IsPassword(object)) {
        return nullptr;
    }
    return new AccessiblePassword(static_cast<QLineEdit*>(object));
}

QAccessible::UpdateHandler& PreviousHandler() {
    static QAccessible::UpdateHandler previous = nullptr;
    return previous;
}

// The toolkit's events of a text's change carry the text itself, typed or removed; a password's go no
// further.
void WithholdPasswordText(QAccessibleEvent* event) {
    switch (event->type()) {
        case QAccessible::TextInserted:
        case QAccessible::TextRemoved:
        case QAccessible::TextUpdated:
        case QAccessible::ValueChanged:
            if (IsPassword(event->object())) {
                return;
            }
            break;
        default:
            break;
    }
    if (PreviousHandler()) {
        PreviousHandler()(event);
        return;
    }
    // Without a handler of ours in the way, the toolkit hands the event to the platform's bridge.
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(WithholdPasswordText);
}

}  // namespace

void InstallAccessiblePasswords() {
    // The factories installed last are asked first, before the toolkit's own.
    static const bool installed =
        (QAccessible::installFactory(AccessiblePasswordFactory),
         PreviousHandler() = QAccessible::installUpdateHandler(WithholdPasswordText), true);
    (void)installed;
}

}  // namespace framework
