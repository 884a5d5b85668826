#pragma once

#include <QPushButton>
#include <functional>

namespace framework {

// A push button whose caption is kept as given; a multi-line button shows it wrapped at spaces to fit
// its width, as a Windows button with the multi-line style does.
class CaptionButton : public QPushButton {
public:
    CaptionButton(const QString& caption, bool multiLine, QWidget* parent);
    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);
    // The tooltip, asked for each time it is about to show; none while it is unset.
    void setToolTipSource(std::function<QString()> source) { m_toolTipSource = std::move(source); }
    QString currentToolTip() const { return m_toolTipSource ? m_toolTipSource() : QString(); }
    void showToolTipNow();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Rewrap();
    QString m_caption;
    bool m_multiLine;
    std::function<QString()> m_toolTipSource;
};

}  // namespace framework
