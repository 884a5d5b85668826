#pragma once

#include <QPushButton>
#include <functional>

namespace framework {

// A push button whose caption is kept as given; a multi-line button shows it wrapped at spaces to fit
// its width, as a Windows button with the multi-line style does.
class CaptionButton : public QPushButton {
public:
    CaptionButton(const QString& caption, bool multiLine, QWidget* parent);
    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption);
    // The tooltip, asked for each time it is about to show; none while it is unset. A screen reader hears it
    // as the button's description, asked again whenever the caption changes or the button or its window
    // takes the keyboard, which is when a screen reader reads it.
    void SetToolTipSource(std::function<QString()> source);
    QString currentToolTip() const { return m_toolTipSource ? m_toolTipSource() : QString(); }
    void ShowToolTipNow();
    // What a screen reader hears after its name while it has no tooltip.
    void SetDescription(const QString& description);
    // Says text to a screen reader through the description, before what it says otherwise, until the
    // button loses the keyboard: a screen reader speaks a changed description of the focus, not a changed
    // name. A caption changed under the keyboard is said so.
    void Announce(const QString& text);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Rewrap();
    void RefreshDescription();
    QString m_caption;
    bool m_multiLine;
    std::function<QString()> m_toolTipSource;
    QString m_description;
    QString m_announcement;
};

}  // namespace framework
