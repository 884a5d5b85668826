#include "framework/caption_button.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

namespace {

// The pointer resting on the button: the toolkit asks for its tooltip.
void Hover(QWidget& button) {
    QHelpEvent rest(QEvent::ToolTip, QPoint(2, 2), button.mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(&button, &rest);
}

TEST(CaptionButton, TheTooltipIsAskedForEachTimeThePointerRestsOnIt) {
    framework::CaptionButton button(QStringLiteral("Express  Login"), true, nullptr);
    button.resize(80, 50);
    button.show();
    QString now = QStringLiteral("first");
    button.setToolTipSource([&] { return now; });
    Hover(button);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("first"));
    now = QStringLiteral("what stands now");
    Hover(button);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("what stands now"));
    EXPECT_EQ(button.currentToolTip(), QStringLiteral("what stands now"));
    now.clear();
    Hover(button);
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
    now = QStringLiteral("at once");
    button.showToolTipNow();
    EXPECT_EQ(QToolTip::text(), QStringLiteral("at once"));
}

}  // namespace
