#include "framework/combo_widget.h"

#include <QAbstractItemView>
#include <QAbstractListModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QValidator>
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "text/ascii_case.h"

namespace framework {
namespace {

// An item's text with its sort key. A text of ASCII only is keyed by its letters lowered, which orders
// exactly as the toolkit's case-insensitive comparison does at the cost of a byte comparison (its first
// eight bytes, zero-padded, as one number decide most); any other text is compared by the toolkit itself.
struct SortedText {
    QString text;
    std::string lowered;
    uint64_t head = 0;
    bool ascii = true;
};

SortedText MakeSortedText(const QString& text) {
    SortedText item{text, std::string(static_cast<size_t>(text.size()), '\0')};
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t c = text[i].unicode();
        if (c >= 0x80) return SortedText{text, {}, 0, false};
        auto lowered = static_cast<unsigned char>(text::FoldCase(static_cast<char>(c)));
        item.lowered[static_cast<size_t>(i)] = static_cast<char>(lowered);
        if (i < 8) item.head |= uint64_t{lowered} << (56 - 8 * i);
    }
    return item;
}

bool SortsBefore(const SortedText& a, const SortedText& b) {
    if (a.ascii && b.ascii) return a.head != b.head ? a.head < b.head : a.lowered < b.lowered;
    return QString::compare(a.text, b.text, Qt::CaseInsensitive) < 0;
}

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

// The list as the toolkit sees it, with each item's sort key beside its text, so a sorted place is found
// without reading texts back through the model. Items added are held back and shown to the toolkit in
// one go: told of one item at a time, its views redo their work for each, and a settings file of
// thousands of accounts took several times as long to come up as a plain list filled with them.
class ComboWidget::Items : public QAbstractListModel {
public:
    explicit Items(QObject* parent) : QAbstractListModel(parent) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_shown.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount() ||
            (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        return m_shown[static_cast<size_t>(index.row())].text;
    }
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override {
        if (parent.isValid() || row < 0 || count <= 0 || row + count > rowCount()) return false;
        beginRemoveRows(parent, row, row + count - 1);
        m_shown.erase(m_shown.begin() + row, m_shown.begin() + row + count);
        endRemoveRows();
        return true;
    }

    const QString& Text(int row) const { return m_shown[static_cast<size_t>(row)].text; }
    bool HasAdded() const { return !m_added.empty(); }

    // Holds the text back; gives its place among all the items, shown and held back, after every one
    // that sorts before it or equal to it.
    int Add(const QString& text) {
        m_added.push_back(MakeSortedText(text));
        const SortedText& item = m_added.back();
        auto id = static_cast<uint32_t>(m_added.size() - 1);
        size_t place =
            m_shown.empty() || !SortsBefore(item, m_shown.back())
                ? m_shown.size()
                : static_cast<size_t>(std::upper_bound(m_shown.begin(), m_shown.end(), item, SortsBefore) -
                                      m_shown.begin());
        // A list read from a file that was written sorted comes in order: each item after the last.
        Held held{item.head, id, item.ascii};
        if (m_runs.empty() || !HeldBefore(item, m_runs.back().back())) {
            if (m_runs.empty() || m_runs.back().size() >= 2 * kRunLength) m_runs.emplace_back();
            m_runs.back().push_back(held);
            return static_cast<int>(place + id);
        }
        // The first run whose last item sorts after the new one takes it.
        auto run = std::upper_bound(
            m_runs.begin(), m_runs.end(), item,
            [this](const SortedText& a, const std::vector<Held>& r) { return HeldBefore(a, r.back()); });
        for (auto earlier = m_runs.begin(); earlier != run; ++earlier) place += earlier->size();
        auto at = std::upper_bound(run->begin(), run->end(), item,
                                   [this](const SortedText& a, const Held& b) { return HeldBefore(a, b); });
        place += static_cast<size_t>(at - run->begin());
        run->insert(at, held);
        if (run->size() > 2 * kRunLength) {
            std::vector<Held> tail(run->begin() + kRunLength, run->end());
            run->resize(kRunLength);
            m_runs.insert(std::next(run), std::move(tail));
        }
        return static_cast<int>(place);
    }

    // Shows the held-back items: all at once into an empty list, else each stretch that goes in at one
    // place together, an item after the shown items equal to it, as one by one it would have gone.
    void ShowAdded() {
        std::vector<SortedText> added;
        added.reserve(m_added.size());
        for (const auto& run : m_runs)
            for (const Held& held : run) added.push_back(std::move(m_added[held.id]));
        m_added.clear();
        m_runs.clear();
        if (added.empty()) return;
        if (m_shown.empty()) {
            beginInsertRows(QModelIndex(), 0, static_cast<int>(added.size()) - 1);
            m_shown = std::move(added);
            endInsertRows();
            return;
        }
        size_t row = 0;
        for (size_t next = 0; next < added.size();) {
            row = static_cast<size_t>(
                std::upper_bound(m_shown.begin() + row, m_shown.end(), added[next], SortsBefore) -
                m_shown.begin());
            size_t end = next + 1;
            while (end < added.size() && (row == m_shown.size() || SortsBefore(added[end], m_shown[row])))
                ++end;
            beginInsertRows(QModelIndex(), static_cast<int>(row), static_cast<int>(row + end - next) - 1);
            m_shown.insert(m_shown.begin() + row, std::make_move_iterator(added.begin() + next),
                           std::make_move_iterator(added.begin() + end));
            endInsertRows();
            row += end - next;
            next = end;
        }
    }

    void Clear() {
        beginResetModel();
        m_shown.clear();
        m_added.clear();
        m_runs.clear();
        endResetModel();
    }

private:
    // A held-back item in its run, with the head of its key at hand so that most comparisons stay in the run.
    struct Held {
        uint64_t head;
        uint32_t id;
        bool ascii;
    };
    bool HeldBefore(const SortedText& a, const Held& b) const {
        if (a.ascii && b.ascii && a.head != b.head) return a.head < b.head;
        return SortsBefore(a, m_added[b.id]);
    }

    // Held-back items are kept in sorted runs of kRunLength to twice that, so finding a place and
    // making room both stay short however many items there are.
    static constexpr size_t kRunLength = 128;

    std::vector<SortedText> m_shown;        // what the toolkit sees, in order
    std::vector<SortedText> m_added;        // held back, in the order added
    std::vector<std::vector<Held>> m_runs;  // m_added in sorted order
};

ComboWidget::ComboWidget(QWidget* parent, bool limitTextToField) : QComboBox(parent) {
    m_items = new Items(this);
    setModel(m_items);
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setDuplicatesEnabled(true);  // also stops Enter from picking an item that matches the field
    setCompleter(nullptr);
    if (limitTextToField) lineEdit()->setValidator(new FitsFieldValidator(lineEdit()));
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] {
        SelectKeepingField(-1);
        if (onEditChange) onEditChange();
    });
    // A pick with Enter or the mouse in the list, or an arrow key or the wheel in the closed box.
    connect(this, &QComboBox::activated, this, [this] { ReportSelChange(); });
    view()->installEventFilter(this);
    view()->window()->installEventFilter(this);
}

int ComboWidget::AddString(const QString& text) {
    int place = m_items->Add(text);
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
    if (!m_items || !m_items->HasAdded()) return;
    // Adding changes neither the field nor the selection, though Qt selects the first item of an empty list.
    int selected = currentIndex();
    QString field = FieldText();
    m_items->ShowAdded();
    if (selected < 0 && currentIndex() >= 0) setCurrentIndex(-1);
    if (FieldText() != field) SetFieldText(field);
}

int ComboWidget::Count() {
    ShowAdded();
    return count();
}

QString ComboWidget::ItemText(int index) {
    ShowAdded();
    return index >= 0 && index < count() ? m_items->Text(index) : QString();
}

int ComboWidget::CurSel() {
    ShowAdded();
    return currentIndex();
}

void ComboWidget::DeleteString(int index) {
    ShowAdded();
    if (index < 0 || index >= count()) return;
    int selected = currentIndex();
    QString field = FieldText();
    removeItem(index);
    if (selected == index) setCurrentIndex(-1);
    if (FieldText() != field) SetFieldText(field);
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

void ComboWidget::SetCurSel(int index) {
    ShowAdded();
    setCurrentIndex(index);
    SetFieldText(index >= 0 && index < count() ? m_items->Text(index) : QString());
}

QString ComboWidget::FieldText() const { return lineEdit()->text(); }

void ComboWidget::SetFieldText(const QString& text) { lineEdit()->setText(text); }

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
    if (!field.isEmpty())
        for (int i = 0; i < count() && match < 0; ++i)
            if (m_items->Text(i).startsWith(field, Qt::CaseInsensitive)) match = i;
    SelectKeepingField(match);
    QComboBox::showPopup();
    // With nothing selected no item is highlighted, so the first Down reaches the top item.
    if (match < 0) view()->setCurrentIndex(QModelIndex());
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
    if (onSelChange) onSelChange();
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
            if (tab) focusNextPrevChild(key.key() == Qt::Key_Tab && !(key.modifiers() & Qt::ShiftModifier));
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
                    if (onDeleteItem && row < count()) onDeleteItem(row);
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
                if (onCloseUp) onCloseUp();
            },
            Qt::QueuedConnection);
    }
    return QComboBox::eventFilter(watched, event);
}

}  // namespace framework
