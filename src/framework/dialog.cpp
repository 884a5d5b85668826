// Longer than our other files: the dialog's public operations and the Qt window that carries them
// (Dialog::Impl, DialogWindow) are one piece, as the one depends on the other's every member.

#include "framework/dialog.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QTimer>

#include "files/text_file.h"
#include "framework/application.h"
#include "framework/byte_text.h"
#include "framework/caption_button.h"
#include "framework/data_exchange.h"
#include "framework/dialog_impl.h"
#include "framework/keyboard_move.h"
#include "framework/qt_message_box.h"
#include "framework/resource_picture.h"
#include "framework/resources.h"

namespace framework {
namespace {

std::function<void(Dialog&)>& ModalHook() {
    // One hook serves all dialogs. As a local static it is built on first use, whatever the order
    // of static initialisation.
    static std::function<void(Dialog&)> hook;
    return hook;
}

std::string ApplicationName() {
    Application* app = Application::Current();
    return app ? app->name() : std::string();
}

}  // namespace

// ---- Dialog ----

Dialog::Dialog(int templateId, Dialog* parent) : m_impl(std::make_unique<Impl>(*this, templateId, parent)) {}

// The window holds a reference to the Impl, so it has to be deleted while the Impl is still whole.
Dialog::~Dialog() { m_impl->Destroy(); }

void Dialog::SetModalHook(std::function<void(Dialog&)> hook) { ModalHook() = std::move(hook); }

int Dialog::DoModal() {
    if (!m_impl->window && !m_impl->Build()) {
        return -1;
    }
    // Cleared before InitDialog because OnInitDialog may already call EndDialog. In that case
    // exec() must be skipped: a done() made before the loop starts would not end it.
    m_impl->ended = false;
    m_impl->InitDialog();
    if (!m_impl->ended) {
        if (ModalHook()) {
            // The hook is copied, so setting another one meanwhile does not affect this run. The
            // zero timer fires once the event loop turns, and is dropped if the window goes first.
            auto hook = ModalHook();
            QTimer::singleShot(0, m_impl->window, [this, hook] { hook(*this); });
        }
        m_impl->window->exec();
    }
    // Read before Destroy, which clears the window pointer. The result is kept in the Impl, so it
    // can still be returned afterwards.
    QPointer<QWidget> owner = m_impl->window->parentWidget();
    m_impl->Destroy();
    // The owner takes the keyboard back, as it does when a Windows dialog ends.
    if (owner && owner->isVisible()) {
        owner->activateWindow();
    }
    return m_impl->result;
}

bool Dialog::Create() {
    if (!m_impl->window && !m_impl->Build()) {
        return false;
    }
    // The modeless counterpart of DoModal: the same build and initialisation, but it returns
    // without running a loop of its own.
    m_impl->ended = false;
    m_impl->InitDialog();
    return true;
}

void Dialog::DestroyWindow() { m_impl->Destroy(); }

void Dialog::EndDialog(int result) {
    // Both are recorded even without a window, so DoModal can see that the dialog ended during
    // initialisation. done() is called directly, since accept() and reject() are turned into
    // commands that would lead back here through OnOK or OnCancel.
    m_impl->result = result;
    m_impl->ended = true;
    if (m_impl->window) {
        m_impl->window->done(result);
    }
}

bool Dialog::IsWindowVisible() const { return m_impl->window && m_impl->window->isVisible(); }

int Dialog::ModalResult() const { return m_impl->result; }

bool Dialog::UpdateData(bool saveAndValidate) {
    if (!m_impl->window) {
        return false;
    }
    // When the exchange stops halfway, the values already copied stay copied; false tells the
    // caller not to rely on the full set.
    DataExchange dx(*this, saveAndValidate);
    try {
        DoDataExchange(dx);
    } catch (const ExchangeStopped&) {
        return false;
    }
    return true;
}

// Returning true lets InitDialog focus the first tab stop. An override that sets the focus itself
// returns false to keep it.
bool Dialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

void Dialog::OnOK() {
    // A failed validation leaves the dialog open, with the focus on the control at fault.
    if (!UpdateData(true)) {
        return;
    }
    EndDialog(IDOK);
}

void Dialog::OnCancel() { EndDialog(IDCANCEL); }

void Dialog::DoDataExchange(DataExchange&) {}

void Dialog::OnSysCommand(uint32_t id, intptr_t) {
    if (!m_impl->window) {
        return;
    }
    // The mask drops the low four bits, which Windows keeps for its own use in system commands:
    // 0xF012 compares as 0xF010. For a visible dialog, close() arrives at reject(), so closing
    // runs the IDCANCEL command.
    if ((id & 0xFFF0) == SC_CLOSE) {
        m_impl->window->close();
    }
    if ((id & 0xFFF0) == SC_MOVE) {
        RunKeyboardMove(m_impl->window);
    }
}

void Dialog::OnPaint() {}

IconHandle Dialog::OnQueryDragIcon() { return m_impl->bigIcon; }

SystemMenu* Dialog::GetSystemMenu(bool revert) {
    if (!m_impl->window || !m_impl->dialogTemplate || !(m_impl->dialogTemplate->style & kSysMenu)) {
        return nullptr;
    }
    // Reverting replaces the menu object, so pointers from earlier calls become invalid, as they
    // do after Destroy.
    if (revert || !m_impl->systemMenu) {
        m_impl->systemMenu = std::make_unique<SystemMenu>();
    }
    return m_impl->systemMenu.get();
}

void Dialog::PostCommand(std::function<void()> handler) {
    if (!m_impl->window) {
        return;
    }
    // Runs from the event loop, after the current handler has returned. The window as context
    // cancels the call when it is destroyed, and it is deleted before the Impl, so the raw impl
    // pointer cannot dangle.
    QTimer::singleShot(0, m_impl->window,
                       [impl = m_impl.get(), handler = std::move(handler)] { impl->Dispatch(handler); });
}

void Dialog::SetIcon(IconHandle icon, bool big) {
    (big ? m_impl->bigIcon : m_impl->smallIcon) = icon;
    m_impl->ApplyIcons();
}

IconHandle Dialog::GetIcon(bool big) const { return big ? m_impl->bigIcon : m_impl->smallIcon; }

bool Dialog::IsIconic() const { return m_impl->window && m_impl->window->isMinimized(); }

ClientRect Dialog::GetClientRect() const {
    if (!m_impl->window) {
        return {};
    }
    return {m_impl->window->width(), m_impl->window->height()};
}

int Dialog::TemplateId() const { return m_impl->templateId; }

Dialog* Dialog::parent() const { return m_impl->parent; }

void Dialog::SetMessageBox(platform::MessageBox& messageBox) { m_impl->messageBox = &messageBox; }

platform::MessageBox& Dialog::messageBox() const {
    // The search goes from the dialog's own box up the chain of parents, then to the main window,
    // and last to one shared toolkit box. The test against this keeps the main window from asking
    // itself without end.
    if (m_impl->messageBox) {
        return *m_impl->messageBox;
    }
    if (m_impl->parent) {
        return m_impl->parent->messageBox();
    }
    Application* app = Application::Current();
    if (app && app->m_pMainWnd && app->m_pMainWnd != this) {
        return app->m_pMainWnd->messageBox();
    }
    static QtMessageBox toolkitBox;
    return toolkitBox;
}

// A second mapping for the same id replaces the first, as in the combo maps below.
void Dialog::MapCommand(int id, std::function<void()> handler) { m_impl->commands[id] = std::move(handler); }

void Dialog::MapComboCloseUp(int id, std::function<void()> handler) {
    m_impl->closeUps[id] = std::move(handler);
}

void Dialog::MapComboSelChange(int id, std::function<void()> handler) {
    m_impl->selChanges[id] = std::move(handler);
}

void Dialog::MapComboEditChange(int id, std::function<void()> handler) {
    m_impl->editChanges[id] = std::move(handler);
}

void Dialog::MapComboDeleteItem(int id, std::function<void(int)> handler) {
    m_impl->deleteItems[id] = std::move(handler);
}

// ---- Dialog::Impl ----

void Dialog::Impl::Destroy() {
    // Deleting null does nothing, so repeated calls are harmless. Handlers, icons and the result
    // are kept, which lets DoModal read the result afterwards and the dialog be built again.
    delete window.data();
    window = nullptr;
    controls.clear();
    systemMenu.reset();
}

void Dialog::Impl::InitDialog() {
    // Stays true if OnInitDialog stops on a file error, since Dispatch catches that and the
    // assignment never happens.
    bool focusFirst = true;
    Dispatch([&] { focusFirst = owner.OnInitDialog(); });
    // OnInitDialog may have ended the dialog or destroyed its window; such a dialog is never
    // shown.
    if (ended || !window) {
        return;
    }
    window->show();
    // Without a window manager (a bare X server) nobody else gives the new dialog the keyboard.
    window->activateWindow();
    if (focusFirst) {
        FocusFirstTabStop();
    }
}

void Dialog::Impl::FocusFirstTabStop() {
    // Goes by template order. Controls with kNoId cannot be looked up, and disabled ones cannot
    // take the keyboard, so both are passed over.
    for (const ControlTemplate& c : dialogTemplate->controls) {
        QWidget* widget = c.id != kNoId ? ControlWidget(c.id) : nullptr;
        if ((c.style & kTabStop) && widget && widget->isEnabled()) {
            widget->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

// Handlers run through here so that a file error becomes a message instead of an exception
// escaping into Qt's event loop. The handler is abandoned at the throw; other exceptions pass
// through.
void Dialog::Impl::Dispatch(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const files::FileError& error) {
        owner.messageBox().Show(
            "The file \"" + error.fileName() + "\" could not be read or written:\n" + error.reason(),
            ApplicationName(), platform::MessageIcon::Error);
    }
}

void Dialog::Impl::Command(int id) {
    // A mapped handler comes first, even for IDOK and IDCANCEL: OnOK or OnCancel then runs only if
    // that handler calls it. Other unmapped ids are ignored.
    auto handler = commands.find(id);
    if (handler != commands.end()) {
        Dispatch(handler->second);
    } else if (id == IDOK) {
        Dispatch([this] { owner.OnOK(); });
    } else if (id == IDCANCEL) {
        Dispatch([this] { owner.OnCancel(); });
    }
}

void Dialog::Impl::CloseUp(int id) {
    auto handler = closeUps.find(id);
    if (handler != closeUps.end()) {
        Dispatch(handler->second);
    }
}

void Dialog::Impl::ComboNotification(const std::map<int, std::function<void()>>& map, int id) {
    auto handler = map.find(id);
    if (handler != map.end()) {
        Dispatch(handler->second);
    }
}

void Dialog::Impl::DeleteItem(int id, int index) {
    auto handler = deleteItems.find(id);
    if (handler != deleteItems.end()) {
        Dispatch([&] { handler->second(index); });
    }
}

void Dialog::Impl::Paint(QPainter& p) {
    // Set only while OnPaint runs, because the painter is a local of paintEvent. It is cleared
    // after a file error too, as Dispatch catches that.
    painter = &p;
    Dispatch([this] { owner.OnPaint(); });
    painter = nullptr;
}

void Dialog::Impl::ShowSystemMenu(const QPoint& globalPos) {
    SystemMenu* menu = owner.GetSystemMenu(false);
    if (!menu) {
        return;
    }
    QMenu popup(window);
    for (const SystemMenu::Item& item : menu->items()) {
        if (item.separator) {
            popup.addSeparator();
            continue;
        }
        if ((item.id & 0xFFF0) == SC_MOVE && !KeyboardMoveWorks()) {
            continue;
        }
        QString text = QString::fromStdString(item.text);
        QKeySequence shortcut;
        // The shortcut follows a tab in the item's text: "Close\tAlt+F4" has it at 5, so mid(6)
        // gives "Alt+F4" and the text is cut to "Close".
        if (int tab = text.indexOf(QLatin1Char('\t')); tab >= 0) {
            shortcut = QKeySequence(text.mid(tab + 1));
            text.truncate(tab);
        }
        QAction* action = popup.addAction(text);
        action->setShortcut(shortcut);
        action->setData(item.id);
        action->setCheckable(item.checkable);
        action->setChecked(item.checked);
    }
    // Blocks until the menu closes and gives null when it is dismissed without a choice.
    QAction* chosen = popup.exec(globalPos);
    if (chosen) {
        uint32_t id = chosen->data().toUInt();
        Dispatch([this, id] { owner.OnSysCommand(id, 0); });
    }
}

void Dialog::Impl::ApplyIcons() {
    if (!window) {
        return;
    }
    QIcon icon;
    // Images of both icons go into one QIcon, from which Qt picks by the size it needs.
    for (IconHandle handle : {bigIcon, smallIcon}) {
        for (const std::string& path : IconImagePaths(handle.resourceId)) {
            icon.addPixmap(LoadResourcePicture(path));
        }
    }
    window->setWindowIcon(icon);
}

QWidget* Dialog::Impl::OwnerWidget() const {
    // An explicit parent decides alone: if its window is gone the owner is null, and the main
    // window is not tried.
    if (parent) {
        return DialogAccess::Of(*parent).window;
    }
    Application* app = Application::Current();
    // A dialog made without a parent is owned by the main window, as the framework does on Windows.
    if (app && app->m_pMainWnd && app->m_pMainWnd != &owner) {
        return DialogAccess::Of(*app->m_pMainWnd).window;
    }
    return nullptr;
}

void Dialog::DescribeControl(int id, const std::string& description) {
    // The control must exist by now; before the window is built the lookup finds nothing and the
    // description is not kept.
    QWidget* widget = m_impl->ControlWidget(id);
    if (auto* button = dynamic_cast<CaptionButton*>(widget)) {
        button->SetDescription(TextFromBytes(description));
    } else if (widget) {
        widget->setAccessibleDescription(TextFromBytes(description));
    }
}

QWidget* Dialog::Impl::ControlWidget(int id) const {
    auto found = controls.find(id);
    return found != controls.end() ? found->second.data() : nullptr;
}

// ---- DialogWindow ----

DialogWindow::DialogWindow(Dialog::Impl& impl, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint),
      m_impl(impl) {}

// The toolkit's Enter and Escape, close box and accept/reject all arrive as the two commands.
void DialogWindow::accept() { m_impl.Command(IDOK); }
// Neither command closes the window by itself. It stays open until a handler reaches EndDialog,
// which calls done().
void DialogWindow::reject() { m_impl.Command(IDCANCEL); }

void DialogWindow::paintEvent(QPaintEvent*) {
    // Qt allows painting on a widget only inside its paintEvent, so OnPaint has to finish drawing
    // before this returns.
    QPainter painter(this);
    m_impl.Paint(painter);
}

void DialogWindow::contextMenuEvent(QContextMenuEvent* event) { m_impl.ShowSystemMenu(event->globalPos()); }

void DialogWindow::changeEvent(QEvent* event) {
    // Repaints on minimising and restoring, so an OnPaint that checks IsIconic draws for the new
    // state.
    if (event->type() == QEvent::WindowStateChange) {
        update();
    }
    QDialog::changeEvent(event);
}

}  // namespace framework
