#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionButton>
#include <vector>

#include "framework/caption_button.h"
#include "framework/dialog_font.h"
#include "framework/dialog_template.h"
#include "support/dialog_driver.h"

namespace {

TEST(DialogPointSize, TemplateSizeUnlessTheDesktopsIsLarger) {
    struct Case {
        int templateSize;
        double desktopSize;
        double expected;
    };
    for (const Case& c : std::vector<Case>{{8, 7, 8}, {8, 9, 8}, {8, 10, 10}, {8, 20, 20}, {12, 10, 12}}) {
        EXPECT_EQ(framework::DialogPointSize(c.templateSize, c.desktopSize), c.expected)
            << c.templateSize << " at " << c.desktopSize;
    }
}

struct ShownRect {
    int x, y, width, height;
    double pointSize;
};

struct DialogLayout {
    int id;
    int width, height;
    std::vector<ShownRect> controls;  // in the window's child order
};

// Recorded from the dialogs as they were drawn before the desktop's font size was followed.
const std::vector<DialogLayout> kDefaultLayouts = {
    {100,
     411,
     89,
     {{12, 11, 130, 13, 8}, {145, 11, 145, 13, 7.5}, {312, 11, 88, 23, 8}, {12, 33, 291, 46, 8}}},
    {102,
     436,
     270,
     {{12, 11, 308, 107, 8},
      {336, 21, 88, 23, 8},
      {336, 59, 88, 23, 8},
      {336, 96, 88, 23, 8},
      {33, 33, 65, 13, 8},
      {98, 29, 207, 22, 8},
      {33, 59, 63, 13, 8},
      {98, 54, 207, 23, 8},
      {35, 85, 63, 13, 8},
      {98, 81, 207, 22, 8},
      {12, 122, 191, 137, 8},
      {336, 236, 88, 23, 8},
      {336, 141, 88, 54, 8}}},
    {132,
     326,
     146,
     {{226, 11, 88, 23, 8},
      {12, 11, 137, 16, 8},
      {12, 29, 117, 16, 8},
      {12, 47, 149, 16, 8},
      {240, 98, 74, 13, 8},
      {240, 112, 70, 23, 8},
      {177, 98, 40, 13, 8},
      {165, 112, 70, 23, 8}}},
    {133,
     579,
     263,
     {{457, 229, 88, 23, 8},
      {12, 11, 555, 33, 7.5},
      {84, 102, 67, 13, 8},
      {161, 99, 298, 23, 8},
      {84, 133, 67, 13, 8},
      {161, 132, 298, 23, 8},
      {84, 167, 67, 13, 8},
      {161, 164, 298, 23, 8},
      {84, 202, 67, 13, 8},
      {161, 197, 298, 23, 8},
      {12, 55, 555, 46, 8}}},
};

TEST(DialogAtDefaultFont, EveryDialogKeepsItsSizeControlsAndFonts) {
    for (const DialogLayout& expected : kDefaultLayouts) {
        framework::Dialog dialog(expected.id, nullptr);
        ASSERT_TRUE(dialog.Create());
        QWidget* window = framework::WindowOf(dialog);
        EXPECT_EQ(window->size(), QSize(expected.width, expected.height)) << expected.id;
        QList<QWidget*> children = window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        ASSERT_EQ(size_t(children.size()), expected.controls.size()) << expected.id;
        for (size_t i = 0; i < expected.controls.size(); ++i) {
            const ShownRect& e = expected.controls[i];
            EXPECT_EQ(children[i]->geometry(), QRect(e.x, e.y, e.width, e.height))
                << expected.id << " #" << i;
            EXPECT_EQ(children[i]->font().pointSizeF(), e.pointSize) << expected.id << " #" << i;
        }
    }
}

// The application font set as a desktop sets it (a platform theme such as qt6ct hands Qt the player's
// font, which becomes the application font).
class DialogAtLargeDesktopFont : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        m_saved = QApplication::font();
        QFont large = m_saved;
        large.setPointSize(20);
        QApplication::setFont(large);
    }
    void TearDown() override { QApplication::setFont(m_saved); }

private:
    QFont m_saved;
};

// Where a control draws its text, and the text as drawn; an empty rectangle for controls without text.
QRect TextArea(QWidget* widget, QString* text, int* flags) {
    *flags = Qt::TextShowMnemonic;
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        *text = button->text();
        *flags |= Qt::AlignCenter;
        QStyleOptionButton option;
        option.initFrom(button);
        return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    }
    if (auto* box = qobject_cast<QCheckBox*>(widget)) {
        *text = box->text();
        QStyleOptionButton option;
        option.initFrom(box);
        return box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
    }
    if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        *text = group->title();
        return group->contentsRect();
    }
    if (auto* label = qobject_cast<QLabel*>(widget); label && label->pixmap().isNull()) {
        *text = label->text();
        *flags = Qt::TextWordWrap;
        return label->contentsRect();
    }
    return {};
}

TEST_P(DialogAtLargeDesktopFont, NoTextIsClippedCoveredOrSmallerThanTheDialogFont) {
    framework::Dialog dialog(GetParam(), nullptr);
    ASSERT_TRUE(dialog.Create());
    QWidget* window = framework::WindowOf(dialog);
    EXPECT_EQ(window->font().pointSizeF(), 20.0);
    const QList<QWidget*> controls = window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* widget : controls) {
        QString text;
        int flags = 0;
        QRect area = TextArea(widget, &text, &flags);
        if (text.isEmpty()) {
            continue;
        }
        QRect drawn = QFontMetrics(widget->font()).boundingRect(area, flags, text);
        EXPECT_TRUE(area.contains(drawn)) << text.toStdString() << ": " << drawn.width() << "x"
                                          << drawn.height() << " in " << area.width() << "x" << area.height();
        EXPECT_TRUE(window->rect().contains(widget->geometry())) << text.toStdString();
        if (!qobject_cast<QLabel*>(widget)) {
            continue;
        }
        EXPECT_GE(widget->font().pointSizeF(), 20.0) << text.toStdString();
        // A label's lines lie clear of the other controls, but for a group box that frames it.
        QRect lines = drawn.translated(widget->pos());
        for (QWidget* other : controls) {
            if (!qobject_cast<QGroupBox*>(other)) {
                EXPECT_TRUE(other == widget || !lines.intersects(other->geometry())) << text.toStdString();
            } else if (other->geometry().contains(widget->pos())) {
                EXPECT_TRUE(other->geometry().contains(lines)) << text.toStdString();
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Templates, DialogAtLargeDesktopFont, ::testing::Values(100, 102, 132, 133));

}  // namespace
