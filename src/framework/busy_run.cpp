/*
 * Holds back the user's input to a dialog while work runs, through an event filter on the whole
 * application. The filter lives as long as the BusyRun that owns it: its constructor records the
 * title and the stay-on-top flag, and its destructor puts both back. Nothing here processes events
 * itself, so a wish to stop is noticed only when the running work lets events be delivered.
 */
#include "framework/busy_run.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWindow>

#include "framework/byte_text.h"
#include "framework/dialog_impl.h"

namespace framework {

// Both widgets are held by QPointer, which turns null when its object is destroyed, so a dialog
// that goes away during the run is simply skipped from then on.
class BusyRun::Filter : public QObject {
public:
    Filter(QDialog* window, QWidget* cancelButton, std::function<void()> onCancel)
        : m_window(window), m_cancelButton(cancelButton), m_onCancel(std::move(onCancel)) {
        if (m_window) {
            m_caption = m_window->windowTitle();
        }
        KeepAbove(true);
        qApp->installEventFilter(this);
    }
    ~Filter() override {
        qApp->removeEventFilter(this);
        KeepAbove(m_wasAbove);
        if (m_window) {
            m_window->setWindowTitle(m_caption);
        }
    }

    void SetCaption(const QString& caption) {
        if (m_window) {
            m_window->setWindowTitle(caption);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!IsInput(event->type()) || !InDialog(watched)) {
            return false;
        }
        switch (event->type()) {
            case QEvent::KeyPress:
                if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
                    Cancel();
                }
                break;
            case QEvent::Close:
                if (watched == m_window) {
                    Cancel();
                }
                break;
            case QEvent::MouseButtonRelease:
                if (m_cancelButton && watched == m_cancelButton) {
                    Cancel();
                }
                break;
            default:
                break;
        }
        // Swallowed even after a cancel: the Cancel button gets neither press nor release, so its
        // own click does not happen.
        return true;
    }

private:
    static bool IsInput(QEvent::Type type) {
        switch (type) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::Shortcut:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
            case QEvent::ContextMenu:
            case QEvent::Close:
                return true;
            default:
                return false;
        }
    }

    bool InDialog(QObject* watched) const {
        auto* widget = qobject_cast<QWidget*>(watched);
        // isAncestorOf stops at window borders, so a separate window opened over the dialog still
        // takes input.
        return widget && m_window && (widget == m_window || m_window->isAncestorOf(widget));
    }

    // Runs inside event delivery, once for each matching event: two presses of Escape call back
    // twice. The callback must bear repeats and must not destroy the BusyRun.
    void Cancel() {
        if (m_onCancel) {
            m_onCancel();
        }
    }

    // Windows the run opens (the browser) must not hide its progress and its Cancel button. Set on the
    // native window only: changing the widget's flags would hide and re-create the modal dialog.
    void KeepAbove(bool above) {
        QWindow* native = m_window ? m_window->windowHandle() : nullptr;
        if (!native) {
            return;
        }
        if (above) {
            // Read before the flag is changed below, so that a dialog already on top stays there
            // when the destructor passes this value back.
            m_wasAbove = native->flags().testFlag(Qt::WindowStaysOnTopHint);
        }
        native->setFlag(Qt::WindowStaysOnTopHint, above);
    }

    QPointer<QDialog> m_window;
    QPointer<QWidget> m_cancelButton;
    std::function<void()> m_onCancel;
    QString m_caption;
    bool m_wasAbove = false;
};

BusyRun::BusyRun(Dialog& dialog, std::function<void()> onCancel) {
    Dialog::Impl& impl = DialogAccess::Of(dialog);
    m_filter =
        std::make_unique<Filter>(impl.window.data(), impl.ControlWidget(IDCANCEL), std::move(onCancel));
}

// Defined here because unique_ptr needs the complete Filter to delete it.
BusyRun::~BusyRun() = default;

void BusyRun::SetCaption(const std::string& caption) { m_filter->SetCaption(TextFromBytes(caption)); }

}  // namespace framework
