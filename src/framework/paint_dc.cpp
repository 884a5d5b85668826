/*
 * Draws on a dialog with the painter that its Impl holds while OnPaint runs. The constructor
 * copies that painter and the window, and the drawing calls do nothing when the painter is null.
 */
#include "framework/paint_dc.h"

#include <QPainter>
#include <QPixmap>

#include "framework/dialog_impl.h"
#include "framework/resource_picture.h"
#include "framework/resources.h"

namespace framework {

int GetSystemMetrics(int index) {
    switch (index) {
        case SM_CXICON:
        case SM_CYICON:
            return 32;
        default:
            return 0;
    }
}

struct PaintDC::Impl {
    QPainter* painter = nullptr;
    QWidget* window = nullptr;
};

PaintDC::PaintDC(Dialog& dialog) : m_impl(std::make_unique<Impl>()) {
    Dialog::Impl& d = DialogAccess::Of(dialog);
    // Taken once, so a PaintDC must not outlive the OnPaint it was made in.
    m_impl->painter = d.painter;
    m_impl->window = d.window;
}

PaintDC::~PaintDC() = default;

void PaintDC::EraseIconBackground() {
    if (m_impl->painter) {
        m_impl->painter->fillRect(m_impl->window->rect(), m_impl->window->palette().window());
    }
}

void PaintDC::DrawIcon(int x, int y, IconHandle icon) {
    std::vector<std::string> paths = IconImagePaths(icon.resourceId);
    if (!m_impl->painter || paths.empty()) {
        return;
    }
    // The paths come biggest first, so this is the largest image.
    m_impl->painter->drawPixmap(x, y, LoadResourcePicture(paths.front()));
}

}  // namespace framework
