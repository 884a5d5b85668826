#pragma once

#include <QPushButton>

namespace framework {

// A push button whose caption is kept as given; a multi-line button shows it wrapped at spaces to fit
// its width, as a Windows button with the multi-line style does.
class CaptionButton : public QPushButton {
public:
    CaptionButton(const QString& caption, bool multiLine, QWidget* parent);
    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Rewrap();
    QString m_caption;
    bool m_multiLine;
};

}  // namespace framework
