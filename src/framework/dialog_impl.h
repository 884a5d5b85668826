#pragma once

// The Qt side of a dialog; only the framework includes this.

#include <QDialog>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>

#include "framework/dialog.h"
#include "framework/dialog_template.h"

class QPainter;

namespace framework {

class DialogWindow;

// Thrown by a data exchange that stops at a value that failed; UpdateData catches it.
struct ExchangeStopped {};

struct Dialog::Impl {
    Impl(Dialog& owner, int templateId, Dialog* parent)
        : owner(owner), templateId(templateId), parent(parent) {}

    bool Build();
    void Destroy();
    void Command(int id);
    void CloseUp(int id);
    void ComboNotification(const std::map<int, std::function<void()>>& map, int id);
    void DeleteItem(int id, int index);
    void Paint(QPainter& painter);
    // Runs a handler; a file error that escapes it is reported and the handler is left there.
    void Dispatch(const std::function<void()>& handler);
    void InitDialog();
    void FocusFirstTabStop();
    void ShowSystemMenu(const QPoint& globalPos);
    void ApplyIcons();
    QWidget* OwnerWidget() const;
    QWidget* ControlWidget(int id) const;

    Dialog& owner;
    int templateId;
    Dialog* parent;
    const DialogTemplate* dialogTemplate = nullptr;
    std::map<int, std::function<void()>> commands;
    std::map<int, std::function<void()>> closeUps;
    std::map<int, std::function<void()>> selChanges;
    std::map<int, std::function<void()>> editChanges;
    std::map<int, std::function<void(int)>> deleteItems;
    std::unique_ptr<SystemMenu> systemMenu;
    platform::MessageBox* messageBox = nullptr;
    IconHandle bigIcon;
    IconHandle smallIcon;
    QPointer<DialogWindow> window;
    std::map<int, QPointer<QWidget>> controls;
    QPainter* painter = nullptr;  // set while OnPaint runs
    int result = 0;
    bool ended = false;
};

// Framework-internal access to a dialog's Qt side.
struct DialogAccess {
    static Dialog::Impl& Of(Dialog& dialog) { return *dialog.m_impl; }
    static const Dialog::Impl& Of(const Dialog& dialog) { return *dialog.m_impl; }
};

class DialogWindow : public QDialog {
public:
    DialogWindow(Dialog::Impl& impl, QWidget* owner);

    void accept() override;
    void reject() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    Dialog::Impl& m_impl;
};

}  // namespace framework
