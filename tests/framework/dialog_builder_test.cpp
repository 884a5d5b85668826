/*
 * Creates dialogs from their templates and compares the resulting Qt widgets with the template
 * data. The parameterised tests run once for each template id given at the instantiation and check
 * size, position, tab stops and texts. Expected pixels come from the framework's dialog unit
 * conversion, fed with the base units of the window's own font, so they follow whatever font is in
 * use. The last test covers pictures, whose expected size is that of the bitmap.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

#include "framework/caption_button.h"
#include "framework/dialog_font.h"
#include "framework/dialog_template.h"
#include "support/dialog_driver.h"

namespace {

class DialogBuilderTest : public ::testing::TestWithParam<int> {};

// Every control sits where its template puts it, converted with the dialog font's base units.
TEST_P(DialogBuilderTest, ControlsAndClientAreaFollowTheTemplateInDialogUnits) {
    const framework::DialogTemplate* t = framework::FindDialogTemplate(GetParam());
    ASSERT_NE(t, nullptr);
    framework::Dialog dialog(t->id, nullptr);
    ASSERT_TRUE(dialog.Create());
    QDialog* window = framework::WindowOf(dialog);
    framework::DialogBaseUnits base = framework::BaseUnitsOf(window->font());
    // Only lower bounds, since font metrics can differ between machines. They catch a uselessly
    // small base, which would shrink the expected rectangles along with the actual ones and let
    // the comparisons pass.
    EXPECT_GE(base.cx, 5);
    EXPECT_GE(base.cy, 11);
    // QWidget::size() leaves out the window frame, so the template's extent is compared with the
    // client area alone.
    EXPECT_EQ(window->size(), QSize(framework::DialogUnitsToPixelsX(t->cx, base),
                                    framework::DialogUnitsToPixelsY(t->cy, base)));
    EXPECT_EQ(window->windowTitle().toStdString(), t->caption);
    EXPECT_FALSE(window->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    for (const framework::ControlTemplate& c : t->controls) {
        // Without an id a control cannot be looked up here; its text is still checked by the test
        // that walks the child widgets.
        if (c.id == framework::kNoId) {
            continue;
        }
        QWidget* widget = framework::ControlOf(dialog, c.id);
        ASSERT_NE(widget, nullptr) << c.id;
        framework::PixelRect r = framework::DialogRectToPixels(c.x, c.y, c.cx, c.cy, base);
        QRect g = widget->geometry();
        // The height is set to 0 on both sides, so this compares position and width only; the
        // height has its own check below.
        EXPECT_EQ(QRect(g.x(), g.y(), g.width(), 0), QRect(r.x, r.y, r.width, 0)) << c.id;
        if (!qobject_cast<QComboBox*>(widget)) {  // a combo box's height includes its list
            EXPECT_EQ(g.height(), r.height) << c.id;
        }
        // Checked in both directions: a tab stop must have strong focus, and a control without
        // that style must not.
        EXPECT_EQ(widget->focusPolicy() == Qt::StrongFocus, bool(c.style & framework::kTabStop)) << c.id;
    }
}

// What a widget shows as its text: a button's caption as given (a multi-line one may wrap it).
std::string ShownText(QWidget* widget) {
    if (auto* button = dynamic_cast<framework::CaptionButton*>(widget)) {
        return button->Caption().toStdString();
    }
    if (auto* box = qobject_cast<QCheckBox*>(widget)) {
        return box->text().toStdString();
    }
    if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        return group->title().toStdString();
    }
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        return label->text().toStdString();
    }
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        return combo->currentText().toStdString();
    }
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        return edit->text().toStdString();
    }
    // An unexpected kind of widget still yields an entry, so it shows up as a mismatch instead of
    // being left out.
    return "?";
}

TEST_P(DialogBuilderTest, EveryControlShowsItsTemplateText) {
    const framework::DialogTemplate* t = framework::FindDialogTemplate(GetParam());
    ASSERT_NE(t, nullptr);
    framework::Dialog dialog(t->id, nullptr);
    ASSERT_TRUE(dialog.Create());
    std::vector<std::string> shown, expected;
    // Direct children only: the line edit inside an editable combo box would otherwise be listed
    // as a control of its own.
    for (QWidget* w : framework::WindowOf(dialog)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        shown.push_back(ShownText(w));
    }
    for (const framework::ControlTemplate& c : t->controls) {
        expected.push_back(c.text);
    }
    // Sorting makes the comparison independent of the order of the children. Duplicates still
    // count: a text that two controls share must appear twice on both sides.
    std::sort(shown.begin(), shown.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(shown, expected);
}

INSTANTIATE_TEST_SUITE_P(Templates, DialogBuilderTest, ::testing::Values(100, 102, 132, 133));

TEST(DialogBuilder, PictureTakesItsBitmapsOwnSize) {
    framework::Dialog dialog(102, nullptr);
    ASSERT_TRUE(dialog.Create());
    // Without this flag the test would pass when no label has a picture, as the loop would then
    // check nothing.
    bool found = false;
    for (QLabel* label : framework::WindowOf(dialog)->findChildren<QLabel*>()) {
        if (label->pixmap().isNull()) {
            continue;
        }
        found = true;
        // Pixels of the bitmap, compared directly with no conversion from dialog units.
        EXPECT_EQ(label->size(), QSize(191, 137));
    }
    EXPECT_TRUE(found);
}

}  // namespace
