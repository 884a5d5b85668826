// Turns a dialog template into widgets.

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QShortcut>
#include <QValidator>
#include <algorithm>
#include <vector>

#include "framework/accessible_combo.h"
#include "framework/accessible_password.h"
#include "framework/caption_button.h"
#include "framework/combo_widget.h"
#include "framework/dialog_font.h"
#include "framework/dialog_impl.h"
#include "framework/resource_picture.h"
#include "framework/resources.h"

namespace framework {
namespace {

// The stand-in font is a little wider than the Windows one for running text; a label whose wrapped text
// would be clipped by its rectangle takes a slightly smaller size instead. At a desktop font larger than
// the template's the player needs that size to read, so the label grows taller instead.
void FitLabelText(QLabel* label, int templatePointSize) {
    QFont font = label->font();
    if (font.pointSizeF() > templatePointSize) {
        label->resize(label->width(), std::max(label->height(), label->heightForWidth(label->width())));
        return;
    }
    while (label->heightForWidth(label->width()) > label->height() && font.pointSizeF() > 6.0) {
        font.setPointSizeF(font.pointSizeF() - 0.5);
        label->setFont(font);
    }
}

// A single-line edit holds no line breaks; a pasted text loses them, as a page's input field drops them
// from its value. Else a password pasted with its line end would reach the site without it but break the
// game preference line it is written into.
class SingleLineValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& position) const override {
        for (qsizetype i = input.size(); i-- > 0;) {
            if (input[i] == QLatin1Char('\r') || input[i] == QLatin1Char('\n')) {
                input.remove(i, 1);
                if (i < position) {
                    --position;
                }
            }
        }
        return Acceptable;
    }
};

QRect ToPixels(const ControlTemplate& c, const DialogBaseUnits& base) {
    PixelRect r = DialogRectToPixels(c.x, c.y, c.cx, c.cy, base);
    return {r.x, r.y, r.width, r.height};
}

QWidget* MakeControl(Dialog::Impl& impl, const ControlTemplate& c, const DialogBaseUnits& base,
                     int templatePointSize, QWidget* window) {
    QString text = QString::fromStdString(c.text);
    QRect rect = ToPixels(c, base);
    switch (c.kind) {
        case ControlKind::PushButton:
        case ControlKind::DefPushButton: {
            auto* button = new CaptionButton(text, c.style & kMultiLine, window);
            button->setDefault(c.kind == ControlKind::DefPushButton);
            button->setGeometry(rect);
            int id = c.id;
            QObject::connect(button, &QPushButton::clicked, window, [&impl, id] { impl.Command(id); });
            return button;
        }
        case ControlKind::AutoCheckBox: {
            auto* box = new QCheckBox(text, window);
            box->setGeometry(rect);
            return box;
        }
        case ControlKind::Edit: {
            auto* edit = new QLineEdit(window);
            edit->setFrame(c.style & kBorder);
            if (c.style & kPassword) {
                edit->setEchoMode(QLineEdit::Password);
            }
            edit->setValidator(new SingleLineValidator(edit));
            edit->setGeometry(rect);
            return edit;
        }
        case ControlKind::ComboBox: {
            auto* combo = new ComboWidget(window, !(c.style & kAutoHScroll));
            // The template's height includes the dropped list; the field takes the height it needs.
            int fieldHeight = std::min(combo->sizeHint().height(), rect.height());
            combo->setGeometry(rect.x(), rect.y(), rect.width(), fieldHeight);
            int itemHeight = combo->fontMetrics().height() + 2;
            combo->setMaxVisibleItems(std::max(1, (rect.height() - fieldHeight) / itemHeight));
            int id = c.id;
            combo->onCloseUp = [&impl, id] { impl.CloseUp(id); };
            combo->onSelChange = [&impl, id] { impl.ComboNotification(impl.selChanges, id); };
            combo->onEditChange = [&impl, id] { impl.ComboNotification(impl.editChanges, id); };
            combo->onDeleteItem = [&impl, id](int index) { impl.DeleteItem(id, index); };
            return combo;
        }
        case ControlKind::Label: {
            auto* label = new QLabel(window);
            label->setTextFormat(Qt::PlainText);
            label->setWordWrap(true);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            label->setText(c.style & kNoPrefix ? text : QString(text).remove(QLatin1Char('&')));
            label->setGeometry(rect);
            FitLabelText(label, templatePointSize);
            return label;
        }
        case ControlKind::GroupBox: {
            auto* group = new QGroupBox(text, window);
            group->setGeometry(rect);
            return group;
        }
        case ControlKind::Picture: {
            auto* picture = new QLabel(window);
            QPixmap pixmap = LoadResourcePicture(BitmapPath(c.imageId));
            picture->setPixmap(pixmap);
            picture->setAccessibleName(QString::fromStdString(BitmapDescription(c.imageId)));
            // A picture control takes its bitmap's own size.
            picture->setGeometry(rect.x(), rect.y(), pixmap.width(), pixmap.height());
            return picture;
        }
    }
    return nullptr;
}

// What a screen reader says for a control that a label names: the label's text as it shows, without the
// colon that only leads the eye to the field ("Username :" names the field "Username").
QString NameFromLabel(const QLabel& label) {
    QString name = label.text();
    while (!name.isEmpty() && (name.back() == QLatin1Char(':') || name.back().isSpace())) {
        name.chop(1);
    }
    return name;
}

// As on Windows, the label right before a control in the template names it, when the control shows no
// caption of its own; the label is its buddy, which screen readers read as "labelled by".
void NameAfterLabel(QLabel* label, QWidget* control, const ControlTemplate& c) {
    if (!label || (c.kind != ControlKind::Edit && c.kind != ControlKind::ComboBox)) {
        return;
    }
    const QString name = NameFromLabel(*label);
    control->setAccessibleName(name);
    if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit()) {
        combo->lineEdit()->setAccessibleName(name);
    }
    label->setBuddy(control);
}

// A label grown taller for a large font would cover what lies beneath it: everything below its place in
// the template moves down by as much, a group box around it grows with it, and so does the window.
int MakeRoomBelow(QWidget* window, QWidget* label, int templateBottom) {
    int growth = label->geometry().bottom() + 1 - templateBottom;
    if (growth <= 0) {
        return 0;
    }
    const QList<QWidget*> controls = window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    bool covers = std::any_of(controls.begin(), controls.end(), [&](QWidget* w) {
        return w != label && w->y() >= templateBottom && w->x() < label->x() + label->width() &&
               label->x() < w->x() + w->width();
    });
    if (!covers) {
        return 0;
    }
    for (QWidget* w : controls) {
        if (w == label) {
            continue;
        }
        if (w->y() >= templateBottom) {
            w->move(w->x(), w->y() + growth);
        } else if (qobject_cast<QGroupBox*>(w) && w->geometry().contains(label->pos())) {
            w->resize(w->width(), w->height() + growth);
        }
    }
    return growth;
}

}  // namespace

bool Dialog::Impl::Build() {
    // Every dialog's controls are built after these.
    InstallAccessibleComboNames();
    InstallAccessiblePasswords();
    dialogTemplate = FindDialogTemplate(templateId);
    if (!dialogTemplate) {
        return false;
    }
    const DialogTemplate& t = *dialogTemplate;
    window = new DialogWindow(*this, OwnerWidget());
    window->setWindowTitle(QString::fromStdString(t.caption));
    QFont font = DialogFont(t.fontName, t.fontPointSize);
    window->setFont(font);
    DialogBaseUnits base = BaseUnitsOf(font);
    window->setFixedSize(DialogUnitsToPixelsX(t.cx, base), DialogUnitsToPixelsY(t.cy, base));

    QWidget* previousTabStop = nullptr;
    QLabel* previousLabel = nullptr;
    std::vector<std::pair<QWidget*, int>> grownLabels;  // with their height as the template gives it
    for (const ControlTemplate& c : t.controls) {
        QWidget* widget = MakeControl(*this, c, base, t.fontPointSize, window);
        NameAfterLabel(previousLabel, widget, c);
        previousLabel = c.kind == ControlKind::Label ? static_cast<QLabel*>(widget) : nullptr;
        if (int templateHeight = ToPixels(c, base).height();
            previousLabel && widget->height() > templateHeight) {
            grownLabels.emplace_back(widget, templateHeight);
        }
        if (c.id != kNoId) {
            controls[c.id] = widget;
        }
        if (c.style & kTabStop) {
            widget->setFocusPolicy(Qt::StrongFocus);
            if (previousTabStop) {
                QWidget::setTabOrder(previousTabStop, widget);
            }
            previousTabStop = widget;
        } else if (widget->focusPolicy() != Qt::NoFocus) {
            widget->setFocusPolicy(Qt::ClickFocus);
        }
        // Group boxes frame other controls and must not cover them.
        if (c.kind == ControlKind::GroupBox) {
            widget->lower();
        }
    }
    // Top down; a label that one above it moved down is measured where it now is.
    std::sort(grownLabels.begin(), grownLabels.end(),
              [](auto& a, auto& b) { return a.first->y() < b.first->y(); });
    for (auto& [label, templateHeight] : grownLabels) {
        int growth = MakeRoomBelow(window, label, label->y() + templateHeight);
        window->setFixedSize(window->width(), window->height() + growth);
    }
    auto* menuKey = new QShortcut(QKeySequence(Qt::AltModifier | Qt::Key_Space), window);
    QObject::connect(menuKey, &QShortcut::activated, window,
                     [this] { ShowSystemMenu(window->mapToGlobal(QPoint(0, 0))); });
    ApplyIcons();
    return true;
}

}  // namespace framework
