#pragma once

#include <QComboBox>
#include <functional>

namespace framework {

// A drop-down combo box that behaves as the Windows one: the list is sorted without regard to letter
// case and never grows from what is typed; the field and the list's selection are separate (typing
// clears the selection, dropping the list selects the first item that begins with the field's text);
// every close of the list is reported, once the pick (if any) has been taken.
class ComboWidget : public QComboBox {
public:
    explicit ComboWidget(QWidget* parent, bool limitTextToField);

    int AddString(const QString& text);
    void ResetContent();
    int SelectString(int startAfter, const QString& text);
    void SetCurSel(int index);
    QString FieldText() const;
    void SetFieldText(const QString& text);

    void showPopup() override;

    std::function<void()> onCloseUp;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SelectKeepingField(int index);
    static bool IsToggleKey(const QKeyEvent& event);
    static bool IsEnterKey(const QKeyEvent& event);
};

}  // namespace framework
