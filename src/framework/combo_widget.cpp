#include "framework/combo_widget.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QValidator>

#include "framework/byte_text.h"
#include "framework/sorted_items.h"

namespace framework {
namespace {

// Without horizontal auto-scroll a Windows edit field takes only what fits in it.
class FitsFieldValidator : public QValidator {
public:
    explicit FitsFieldValidator(QLineEdit* edit) : QValidator(edit), m_edit(edit) {}
    State validate(QString& input, int&) const override {
        int room =
            m_edit->contentsRect().width() - m_edit->textMargins().left() - m_edit->textMargins().right() - 4;
        return m_edit->fontMetrics().horizontalAdvance(input) <= room ? Acceptable : Invalid;
    }

private:
    QLineEdit* m_edit;
};

}  // namespace

ComboWidget::ComboWidget(QWidget* parent, bool limitTextToField) : QComboBox(parent) {
    m_items = new SortedItems(this);
    setModel(m_items);
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setDuplicatesEnabled(true);  // also stops Enter from picking an item that matches the field
    setCompleter(nullptr);
    if (limitTextToField) {
        lineEdit()->setValidator(new FitsFieldValidator(lineEdit()));
    }
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] {
        SelectKeepingField(-1);
        if (onEditChange) {
            onEditChange();
        }
    });
    // A pick with Enter or the mouse in the list, or an arrow key or the wheel in the closed box.
    connect(this, &QComboBox::activated, this, [this] { ReportSelChange(); });
    view()->installEventFilter(this);
    view()->window()->installEventFilter(this);
}

int ComboWidget::AddString(const std::string& bytes) {
    int place = m_items->Add(TextFromBytes(bytes), bytes);
    // Shown at the next read of the list or, at the latest, when the event loop next turns.
    if (!m_showAddedPosted) {
        m_showAddedPosted = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_showAddedPosted = false;
                ShowAdded();
            },
            Qt::QueuedConnection);
    }
    return place;
}

void ComboWidget::ShowAdded() {
    if (!m_items || !m_items->HasAdded()) {
        return;
    }
    // Adding changes neither the field nor the selection, though Qt selects the first item of an empty list.
    int selected = currentIndex();
    QString field = FieldText();
    m_items->ShowAdded();
    if (selected < 0 && currentIndex() >= 0) {
        setCurrentIndex(-1);
    }
    if (FieldText() != field) {
        SetFieldText(field);
    }
}

int ComboWidget::Count() {
    ShowAdded();
    return count();
}

QString ComboWidget::ItemText(int index) {
    ShowAdded();
    return index >= 0 && index < count() ? m_items->Text(index) : QString();
}

std::string ComboWidget::ItemBytes(int index) {
    ShowAdded();
    return index >= 0 && index < count() ? m_items->Bytes(index) : std::string();
}

int ComboWidget::CurSel() {
    ShowAdded();
    return currentIndex();
}

void ComboWidget::DeleteString(int index) {
    ShowAdded();
    if (index < 0 || index >= count()) {
        return;
    }
    int selected = currentIndex();
    QString field = FieldText();
    removeItem(index);
    if (selected == index) {
        setCurrentIndex(-1);
    }
    if (FieldText() != field) {
        SetFieldText(field);
    }
}

void ComboWidget::ResetContent() {
    m_items->Clear();
    SetFieldText(QString());
}

int ComboWidget::SelectString(int startAfter, const QString& text) {
    ShowAdded();
    int n = count();
    for (int step = 1; step <= n; ++step) {
        int index = ((startAfter < 0 ? -1 : startAfter) + step) % n;
        if (m_items->Text(index).startsWith(text, Qt::CaseInsensitive)) {
            SetCurSel(index);
            return index;
        }
    }
    return -1;
}

int ComboWidget::SelectBytes(int startAfter, const std::string& bytes) {
    int found = SelectString(startAfter, TextFromBytes(bytes));
    if (found < 0 || m_items->Bytes(found) == bytes) {
        return found;
    }
    for (int i = 0; i < count(); ++i) {
        if (m_items->Text(i) == m_items->Text(found) && m_items->Bytes(i) == bytes) {
            SetCurSel(i);
            return i;
        }
    }
    return found;
}

void ComboWidget::SetCurSel(int index) {
    ShowAdded();
    setCurrentIndex(index);
    SetFieldText(index >= 0 && index < count() ? m_items->Text(index) : QString());
}

QString ComboWidget::FieldText() const { return lineEdit()->text(); }

void ComboWidget::SetFieldText(const QString& text) { lineEdit()->setText(text); }

std::string ComboWidget::FieldBytes() {
    ShowAdded();
    const QString field = FieldText();
    const int selected = currentIndex();
    if (selected >= 0 && selected < count() && m_items->Text(selected) == field) {
        return m_items->Bytes(selected);
    }
    const std::string setFrom = FieldSetFrom(*lineEdit());
    if (TextFromBytes(setFrom) == field) {
        return setFrom;
    }
    for (int i = 0; i < count(); ++i) {
        if (m_items->Text(i) == field) {
            return m_items->Bytes(i);
        }
    }
    return BytesFromText(field);
}

void ComboWidget::SetFieldBytes(const std::string& bytes) { framework::SetFieldBytes(*lineEdit(), bytes); }

void ComboWidget::SelectKeepingField(int index) {
    ShowAdded();
    QString field = FieldText();
    int cursor = lineEdit()->cursorPosition();
    setCurrentIndex(index);
    if (FieldText() != field) {
        SetFieldText(field);
        lineEdit()->setCursorPosition(cursor);
    }
}

void ComboWidget::showPopup() {
    ShowAdded();
    int match = -1;
    QString field = FieldText();
    if (!field.isEmpty()) {
        for (int i = 0; i < count() && match < 0; ++i) {
            if (m_items->Text(i).startsWith(field, Qt::CaseInsensitive)) {
                match = i;
            }
        }
    }
    SelectKeepingField(match);
    QComboBox::showPopup();
    // With nothing selected no item is highlighted, so the first Down reaches the top item.
    if (match < 0) {
        view()->setCurrentIndex(QModelIndex());
    }
}

bool ComboWidget::IsToggleKey(const QKeyEvent& event) {
    bool alt = event.modifiers() & Qt::AltModifier;
    return event.key() == Qt::Key_F4 || (alt && (event.key() == Qt::Key_Down || event.key() == Qt::Key_Up));
}

bool ComboWidget::IsEnterKey(const QKeyEvent& event) {
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

bool ComboWidget::IsDeleteItemKey(const QKeyEvent& event) {
    return event.key() == Qt::Key_Delete && (event.modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier;
}

void ComboWidget::ReportSelChange() {
    if (onSelChange) {
        onSelChange();
    }
}

bool ComboWidget::event(QEvent* event) {
    ShowAdded();  // whatever the toolkit does with an event may read the list
    return QComboBox::event(event);
}

void ComboWidget::keyPressEvent(QKeyEvent* event) {
    if (IsToggleKey(*event)) {
        showPopup();
        return;
    }
    QComboBox::keyPressEvent(event);
}

bool ComboWidget::eventFilter(QObject* watched, QEvent* event) {
    ShowAdded();
    if (watched == view() && event->type() == QEvent::KeyPress) {
        const auto& key = *static_cast<QKeyEvent*>(event);
        bool tab = key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab;
        // The toggle keys, Tab, and Enter with nothing highlighted close the list keeping the highlighted
        // item, as moving through a Windows list does; Tab then goes on to the next control.
        if (IsToggleKey(key) || tab || (IsEnterKey(key) && !view()->currentIndex().isValid())) {
            QModelIndex highlighted = view()->currentIndex();
            hidePopup();
            if (highlighted.isValid()) {
                SetCurSel(highlighted.row());
                ReportSelChange();
            }
            if (tab) {
                focusNextPrevChild(key.key() == Qt::Key_Tab && !(key.modifiers() & Qt::ShiftModifier));
            }
            return true;
        }
        if (IsDeleteItemKey(key) && view()->currentIndex().isValid()) {
            int row = view()->currentIndex().row();
            // The list closes first, so the question that follows has the keyboard; the request comes
            // after the close-up.
            hidePopup();
            QMetaObject::invokeMethod(
                this,
                [this, row] {
                    if (onDeleteItem && row < count()) {
                        onDeleteItem(row);
                    }
                },
                Qt::QueuedConnection);
            return true;
        }
    }
    if (watched == view()->window() && event->type() == QEvent::Hide) {
        // Reported after the event that closed the list is done, so a pick is already in place.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (onCloseUp) {
                    onCloseUp();
                }
            },
            Qt::QueuedConnection);
    }
    return QComboBox::eventFilter(watched, event);
}

}  // namespace framework
