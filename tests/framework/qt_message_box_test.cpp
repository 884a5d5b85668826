#include "framework/qt_message_box.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>

#include "support/dialog_driver.h"

namespace {

// Acts on the question box once it is up, as the player would.
void WhenAsked(std::function<void(QMessageBox&)> act) {
    // A zero timer fires when events are next processed, which here is after Ask has opened its
    // box; act is captured by copy because WhenAsked returns before that.
    QTimer::singleShot(0, [act] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        act(*box);
    });
}

TEST(QtMessageBoxAsk, EnterAndEscapeSayNoOnlyYesSaysYes) {
    framework::QtMessageBox messages;
    const std::pair<std::function<void(QMessageBox&)>, bool> answers[] = {
        {[](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); }, false},
        {[](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }, false},
        {[](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); }, true},
    };
    // Return gives false, so the default button is No, and Yes needs a deliberate click.
    for (const auto& [act, expected] : answers) {
        WhenAsked(act);
        EXPECT_EQ(messages.Ask("Remove the account \"alice\" from the list?", "ORVELIN"), expected);
    }
}

// A name from a file of the old code page reads in the box as the text the player knows.
TEST(QtMessageBoxAsk, ANameOfTheOldCodePageReadsAsItsText) {
    framework::QtMessageBox messages;
    QString shown;
    WhenAsked([&](QMessageBox& box) {
        shown = box.text();
        box.button(QMessageBox::No)->click();
    });
    EXPECT_FALSE(messages.Ask("Remove the account \"Jos\xe9 \x80\" from the list?", "ORVELIN"));
    EXPECT_EQ(shown, QString::fromUtf8("Remove the account \"José €\" from the list?"));
}

TEST(QtMessageBoxAsk, CtrlCCopiesTheQuestionWithItsButtons) {
    framework::QtMessageBox messages;
    WhenAsked([](QMessageBox& box) {
        box.activateWindow();
        QApplication::setActiveWindow(&box);
        (void)QTest::qWaitForWindowActive(&box);
        QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
        // Copying leaves the box open, so without this click Ask would not return.
        box.button(QMessageBox::No)->click();
    });
    EXPECT_FALSE(messages.Ask("Remove it?", "ORVELIN"));
    const std::string rule = "---------------------------\n";
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
              rule + "ORVELIN\n" + rule + "Remove it?\n" + rule + "Yes   No\n" + rule);
}

// A test's answerers stand in for the player; one that only answers boxes is told the question and
// says No, so no test ever waits on a box.
TEST(QtMessageBoxAsk, AnswerersStandInForThePlayer) {
    framework::QtMessageBox messages;
    {
        testsupport::AnsweredMessageBoxes answered;
        EXPECT_FALSE(messages.Ask("Remove it?", "ORVELIN"));
        EXPECT_EQ(answered.texts, std::vector<std::string>{"Remove it?"});
        framework::QtMessageBox::SetQuestionAnswerer(
            [](const std::string&, const std::string&) { return true; });
        EXPECT_TRUE(messages.Ask("Remove it?", "ORVELIN"));
        // An empty function takes the lambda out again, so that it does not answer for later
        // tests.
        framework::QtMessageBox::SetQuestionAnswerer({});
    }
}

}  // namespace
