#include "framework/caption_button.h"

#include <gtest/gtest.h>

#include <QAccessible>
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
    button.SetToolTipSource([&] { return now; });
    Hover(button);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("first"));
    now = QStringLiteral("what stands now");
    Hover(button);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("what stands now"));
    EXPECT_EQ(button.currentToolTip(), QStringLiteral("what stands now"));
    now.clear();
    Hover(button);
    // An empty text takes the tip down, but the toolkit hides it after a short delay, so this
    // polls for up to two seconds instead of checking at once.
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
    now = QStringLiteral("at once");
    button.ShowToolTipNow();
    EXPECT_EQ(QToolTip::text(), QStringLiteral("at once"));
}

// A screen reader hears the tooltip as the description, as it stands when the caption changes or the
// button or its window takes the keyboard; the name is the caption as given, not its wrapped lines.
TEST(CaptionButton, TheDescriptionFollowsTheTooltip) {
    QWidget window;
    auto* other = new QPushButton(QStringLiteral("other"), &window);
    auto* button = new framework::CaptionButton(QStringLiteral("Express  Login"), true, &window);
    button->setGeometry(0, 30, 50, 50);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(button->text().contains(QLatin1Char('\n')));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Express  Login"));
    EXPECT_EQ(accessible->text(QAccessible::Description), QString());
    QString now = QStringLiteral("Express mode is off");
    button->SetToolTipSource([&] { return now; });
    // Setting the source must fill the description by itself: no hover or focus change comes
    // between.
    EXPECT_EQ(accessible->text(QAccessible::Description), QStringLiteral("Express mode is off"));
    now = QStringLiteral("No template yet");
    button->SetCaption(QStringLiteral("Express  Unavailable"));
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Express  Unavailable"));
    EXPECT_EQ(accessible->text(QAccessible::Description), QStringLiteral("No template yet"));
    now = QStringLiteral("Ready");
    // Focus goes elsewhere first, because setFocus on a widget that already has it sends no focus
    // event to refresh the description.
    other->setFocus();
    button->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(accessible->text(QAccessible::Description), QStringLiteral("Ready"));
    now = QStringLiteral("Back from the settings");
    // Sent to the window, not the button, so the button has to notice its window's activation.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&window, &activate);
    EXPECT_EQ(accessible->text(QAccessible::Description), QStringLiteral("Back from the settings"));
    button->SetToolTipSource({});
    EXPECT_EQ(accessible->text(QAccessible::Description), QString());
}

// A screen reader speaks a changed description of the focus, not a changed name: a caption changed
// under the keyboard, or what a press did, is said before the standing description until the focus goes.
TEST(CaptionButton, WhatChangesUnderTheKeyboardIsSaidUntilTheFocusLeaves) {
    QWidget window;
    auto* other = new QPushButton(QStringLiteral("other"), &window);
    auto* express = new framework::CaptionButton(QStringLiteral("Express  Login"), true, &window);
    auto* add = new framework::CaptionButton(QStringLiteral("ADD"), false, &window);
    express->setGeometry(0, 30, 50, 50);
    add->setGeometry(0, 90, 50, 20);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    express->SetToolTipSource([] { return QStringLiteral("No template yet"); });
    add->SetDescription(QStringLiteral("Saves the character"));
    auto description = [](QWidget* w) {
        return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Description);
    };
    express->SetCaption(QStringLiteral("Express  Unavailable"));  // not under the keyboard: not said
    EXPECT_EQ(description(express), QStringLiteral("No template yet"));
    express->setFocus();
    QApplication::processEvents();
    express->SetCaption(QStringLiteral("&Express  Login"));
    EXPECT_EQ(description(express), QStringLiteral("Express  Login. No template yet"));
    add->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(description(express), QStringLiteral("No template yet"));
    EXPECT_EQ(description(add), QStringLiteral("Saves the character"));
    add->Announce(QStringLiteral("Added"));
    EXPECT_EQ(description(add), QStringLiteral("Added. Saves the character"));
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(description(add), QStringLiteral("Saves the character"));
}

}  // namespace
