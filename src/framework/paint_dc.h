#pragma once

#include <memory>

#include "framework/dialog.h"

namespace framework {

constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;
int GetSystemMetrics(int index);

// Painting on a dialog during its OnPaint; outside of it every call does nothing.
class PaintDC {
public:
    explicit PaintDC(Dialog& dialog);
    ~PaintDC();
    PaintDC(const PaintDC&) = delete;
    PaintDC& operator=(const PaintDC&) = delete;

    void EraseIconBackground();
    void DrawIcon(int x, int y, IconHandle icon);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace framework
