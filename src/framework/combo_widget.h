#pragma once

#include <QComboBox>
#include <functional>
#include <string>

namespace framework {

class SortedItems;

// A drop-down combo box that behaves as the Windows one: the list is sorted without regard to letter
// case and never grows from what is typed; the field and the list's selection are separate (typing
// clears the selection, dropping the list selects the first item that begins with the field's text);
// every close of the list is reported, once the pick (if any) has been taken. The player's own changes are
// reported too: an item chosen (in the list, or with the arrow keys in the closed box) and a field edited.
// Shift+Delete on the highlighted item of the dropped list closes the list and asks for the item to go,
// as a browser forgets a remembered entry; whether it goes is the dialog's to decide.
class ComboWidget : public QComboBox {
public:
    explicit ComboWidget(QWidget* parent, bool limitTextToField);

    // The index the text went to, after every item that sorts before it or equal to it. The item is shown
    // from its bytes and gives them back.
    int AddString(const std::string& bytes);
    // Takes the item out, leaving the field's text as it is; a selected item leaves no item selected.
    void DeleteString(int index);
    void ResetContent();
    int SelectString(int startAfter, const QString& text);
    // The same search for the text the bytes show as; of items that show exactly as the one found, the one
    // with these very bytes, so a name in the old code page and its UTF-8 twin each find their own.
    int SelectBytes(int startAfter, const std::string& bytes);
    void SetCurSel(int index);
    QString FieldText() const;
    void SetFieldText(const QString& text);
    // The field's bytes: the selected item's while the field shows it, those it was set from while it
    // shows them, else an item's that the field shows exactly (what is typed to look like a listed name is
    // that name), else what the field shows.
    std::string FieldBytes();
    void SetFieldBytes(const std::string& bytes);
    int Count();
    QString ItemText(int index);
    std::string ItemBytes(int index);
    int CurSel();

    void showPopup() override;

    std::function<void()> onCloseUp;
    std::function<void()> onSelChange;
    std::function<void()> onEditChange;
    std::function<void(int index)> onDeleteItem;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Puts the items added since into the list the toolkit sees; every read of the list comes after it.
    void ShowAdded();
    void SelectKeepingField(int index);
    static bool IsToggleKey(const QKeyEvent& event);
    static bool IsEnterKey(const QKeyEvent& event);
    static bool IsDeleteItemKey(const QKeyEvent& event);
    void ReportSelChange();

    SortedItems* m_items = nullptr;
    bool m_showAddedPosted = false;
};

}  // namespace framework
