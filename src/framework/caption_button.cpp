/*
 * Keeps a button's caption apart from the text it paints and from what it tells a screen reader. A
 * new caption or size lays the painted text out afresh from the stored caption, while the
 * accessible description is put together again from the announcement and the standing text. The
 * tooltip source is called for that too, not only on hovering, so whatever it refers to must live
 * as long as the button.
 */
#include "framework/caption_button.h"

#include <QHelpEvent>
#include <QRegularExpression>
#include <QToolTip>

namespace framework {

CaptionButton::CaptionButton(const QString& caption, bool multiLine, QWidget* parent)
    : QPushButton(parent), m_multiLine(multiLine) {
    SetCaption(caption);
}

void CaptionButton::SetCaption(const QString& caption) {
    // Compared before the stored caption is overwritten; setting the same caption again announces
    // nothing new.
    const bool changed = caption != m_caption;
    m_caption = caption;
    if (changed && hasFocus()) {
        m_announcement = QString(caption).remove(QLatin1Char('&'));
    }
    // Named by the caption as given, not by its wrapped lines.
    setAccessibleName(QString(caption).remove(QLatin1Char('&')));
    Rewrap();
    RefreshDescription();
}

void CaptionButton::SetToolTipSource(std::function<QString()> source) {
    m_toolTipSource = std::move(source);
    RefreshDescription();
}

void CaptionButton::SetDescription(const QString& description) {
    m_description = description;
    RefreshDescription();
}

void CaptionButton::Announce(const QString& text) {
    m_announcement = text;
    RefreshDescription();
}

void CaptionButton::RefreshDescription() {
    // A tooltip source displaces m_description even when it returns an empty text. An announcement
    // "Stop" before a standing "Ends the run" gives "Stop. Ends the run"; if either is empty, the
    // other stands without the separator.
    const QString standing = m_toolTipSource ? currentToolTip() : m_description;
    QString description = m_announcement;
    if (!standing.isEmpty()) {
        description = description.isEmpty() ? standing : description + QStringLiteral(". ") + standing;
    }
    if (description != accessibleDescription()) {
        setAccessibleDescription(description);
    }
}

bool CaptionButton::event(QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        // Must come before the refresh below, which would otherwise keep the old announcement in
        // the description.
        m_announcement.clear();
    }
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut ||
        event->type() == QEvent::WindowActivate) {
        RefreshDescription();
    }
    if (event->type() == QEvent::ToolTip && m_toolTipSource) {
        const QString text = m_toolTipSource();
        if (text.isEmpty()) {
            QToolTip::hideText();
        } else {
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text, this);
        }
        return true;
    }
    return QPushButton::event(event);
}

void CaptionButton::ShowToolTipNow() {
    const QString text = currentToolTip();
    if (!text.isEmpty()) {
        QToolTip::showText(mapToGlobal(QPoint(0, height())), text, this);
    }
}

void CaptionButton::resizeEvent(QResizeEvent* event) {
    QPushButton::resizeEvent(event);
    Rewrap();
}

void CaptionButton::Rewrap() {
    if (!m_multiLine) {
        setText(m_caption);
        return;
    }
    int room = width() - 8;
    if (fontMetrics().horizontalAdvance(QString(m_caption).remove(QLatin1Char('&'))) <= room) {
        setText(m_caption);
        return;
    }
    QStringList words = m_caption.split(QRegularExpression(QStringLiteral(" +")), Qt::SkipEmptyParts);
    QStringList lines;
    QString line;
    for (const QString& word : words) {
        QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        // With a width of 100 the room is 92: if "one two" measures 60 and "one two three" 95,
        // "one two" becomes a line and "three" starts the next. A single word wider than the room
        // stays whole on its own line, as an empty line is never pushed.
        if (!line.isEmpty() &&
            fontMetrics().horizontalAdvance(QString(candidate).remove(QLatin1Char('&'))) > room) {
            lines << line;
            line = word;
        } else {
            line = candidate;
        }
    }
    if (!line.isEmpty()) {
        lines << line;
    }
    setText(lines.join(QLatin1Char('\n')));
}

}  // namespace framework
