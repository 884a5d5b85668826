#include "framework/accessible_combo.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>

namespace framework {
namespace {

// The toolkit's own combo box interface, but for its name: the list, then the field, as its children;
// its field's text as its value; dropping and closing the list as its action; whether it is dropped.
class AccessibleCombo : public QAccessibleWidget {
public:
    explicit AccessibleCombo(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    int childCount() const override { return Combo()->lineEdit() ? 2 : 1; }

    QAccessibleInterface* child(int index) const override {
        if (index == 0) {
            return QAccessible::queryAccessibleInterface(Combo()->view());
        }
        if (index == 1 && Combo()->lineEdit()) {
            return QAccessible::queryAccessibleInterface(Combo()->lineEdit());
        }
        return nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child->object() == Combo()->view()) {
            return 0;
        }
        if (Combo()->lineEdit() && child->object() == Combo()->lineEdit()) {
            return 1;
        }
        return -1;
    }

    // The field takes the keyboard for the box, which is its focus proxy.
    QAccessibleInterface* focusChild() const override { return Combo()->lineEdit() ? child(1) : nullptr; }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) {
            return Value();
        }
        if (t == QAccessible::Name) {
            const QString name = widget()->accessibleName();
            return name.isEmpty() ? Value() : name;
        }
        return QAccessibleWidget::text(t);
    }

    // It drops a list, and says whether the list is down, as the toolkit's own does.
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = Combo()->view()->isVisible();
        s.editable = Combo()->isEditable();
        return s;
    }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }

    void doAction(const QString& actionName) override {
        if (actionName != showMenuAction() && actionName != pressAction()) {
            return;
        }
        if (Combo()->view()->isVisible()) {
            Combo()->hidePopup();
        } else {
            Combo()->showPopup();
        }
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QComboBox* Combo() const { return static_cast<QComboBox*>(object()); }
    QString Value() const {
        return Combo()->lineEdit() ? Combo()->lineEdit()->text() : Combo()->currentText();
    }
};

QAccessibleInterface* AccessibleComboFactory(const QString& className, QObject* object) {
    if (className != QLatin1String("QComboBox")) {
        return nullptr;
    }
    auto* combo = qobject_cast<QComboBox*>(object);
    return combo ? new AccessibleCombo(combo) : nullptr;
}

}  // namespace

void InstallAccessibleComboNames() {
    // The factories installed last are asked first, before the toolkit's own.
    static const bool installed = (QAccessible::installFactory(AccessibleComboFactory), true);
    (void)installed;
}

}  // namespace framework
