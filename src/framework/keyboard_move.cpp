/*
 * Moves a window from the keyboard inside a nested event loop. While that loop runs, an
 * application-wide event filter takes key and mouse button events before the widgets see them and
 * turns them into steps or the end of the move. RunKeyboardMove blocks until the loop quits,
 * though painting and timers go on.
 */
#include "framework/keyboard_move.h"

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace framework {
namespace {

class KeyboardMove : public QObject {
public:
    explicit KeyboardMove(QWidget* window) : m_window(window), m_start(window->pos()) {}

    void Run() {
        // Installed on the application, so it sees events for every widget, whichever has the
        // focus.
        qApp->installEventFilter(this);
        m_loop.exec();
        qApp->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress:
                Key(*static_cast<QKeyEvent*>(event));
                return true;
            case QEvent::KeyRelease:
            // Swallowed as well, so that no shortcut fires during the move.
            case QEvent::ShortcutOverride:
            case QEvent::Shortcut:
                return true;
            case QEvent::MouseButtonPress:
                End();
                return true;
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
                return true;
            default:
                return false;
        }
    }

private:
    void Key(const QKeyEvent& key) {
        // The QPointer is null once the window is destroyed; the next key press then ends the
        // loop.
        if (!m_window) {
            return End();
        }
        const int step = key.modifiers().testFlag(Qt::ControlModifier) ? 1 : 8;
        switch (key.key()) {
            case Qt::Key_Left:
                return m_window->move(m_window->pos() + QPoint(-step, 0));
            case Qt::Key_Right:
                return m_window->move(m_window->pos() + QPoint(step, 0));
            case Qt::Key_Up:
                return m_window->move(m_window->pos() + QPoint(0, -step));
            case Qt::Key_Down:
                return m_window->move(m_window->pos() + QPoint(0, step));
            case Qt::Key_Return:
            case Qt::Key_Enter:
                return End();
            case Qt::Key_Escape:
                // pos() and move() both count the window frame, so the two match.
                m_window->move(m_start);
                return End();
            default:
                return;
        }
    }

    void End() { m_loop.quit(); }

    QPointer<QWidget> m_window;
    QPoint m_start;
    QEventLoop m_loop;
};

}  // namespace

void RunKeyboardMove(QWidget* window) {
    if (!window || !KeyboardMoveWorks()) {
        return;
    }
    KeyboardMove(window).Run();
}

bool KeyboardMoveWorks() { return !QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

}  // namespace framework
