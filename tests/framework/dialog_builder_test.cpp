#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>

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
    EXPECT_GE(base.cx, 5);
    EXPECT_GE(base.cy, 11);
    EXPECT_EQ(window->size(), QSize(framework::DialogUnitsToPixelsX(t->cx, base),
                                    framework::DialogUnitsToPixelsY(t->cy, base)));
    EXPECT_EQ(window->windowTitle().toStdString(), t->caption);
    EXPECT_FALSE(window->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    for (const framework::ControlTemplate& c : t->controls) {
        if (c.id == framework::kNoId) continue;
        QWidget* widget = framework::ControlOf(dialog, c.id);
        ASSERT_NE(widget, nullptr) << c.id;
        framework::PixelRect r = framework::DialogRectToPixels(c.x, c.y, c.cx, c.cy, base);
        QRect g = widget->geometry();
        EXPECT_EQ(QRect(g.x(), g.y(), g.width(), 0), QRect(r.x, r.y, r.width, 0)) << c.id;
        if (!qobject_cast<QComboBox*>(widget)) {  // a combo box's height includes its list
            EXPECT_EQ(g.height(), r.height) << c.id;
        }
        EXPECT_EQ(widget->focusPolicy() == Qt::StrongFocus, bool(c.style & framework::kTabStop)) << c.id;
    }
}

INSTANTIATE_TEST_SUITE_P(Templates, DialogBuilderTest, ::testing::Values(100, 102, 132, 133));

TEST(DialogBuilder, PictureTakesItsBitmapsOwnSize) {
    framework::Dialog dialog(102, nullptr);
    ASSERT_TRUE(dialog.Create());
    bool found = false;
    for (QLabel* label : framework::WindowOf(dialog)->findChildren<QLabel*>()) {
        if (label->pixmap().isNull()) continue;
        found = true;
        EXPECT_EQ(label->size(), QSize(191, 137));
    }
    EXPECT_TRUE(found);
}

}  // namespace
