#include "framework/dialog_font.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <algorithm>

namespace framework {

double DialogPointSize(int templatePointSize, double desktopPointSize) {
    if (desktopPointSize <= kPlainDesktopPointSize) {
        return templatePointSize;
    }
    return std::max<double>(templatePointSize, desktopPointSize);
}

QFont DialogFont(const std::string& templateFontName, int templatePointSize) {
    // The Windows dialog fonts are not installed on Linux; DejaVu Sans is the sans serif that is.
    QString family = templateFontName == "MS Sans Serif" || templateFontName == "MS Shell Dlg"
                         ? QStringLiteral("DejaVu Sans")
                         : QString::fromStdString(templateFontName);
    // A desktop may give its font in pixels; QFontInfo tells that in points.
    QFont desktop = QApplication::font();
    double desktopPointSize =
        desktop.pointSizeF() > 0 ? desktop.pointSizeF() : QFontInfo(desktop).pointSizeF();
    QFont font(family);
    font.setPointSizeF(DialogPointSize(templatePointSize, desktopPointSize));
    font.setStyleHint(QFont::SansSerif);
    return font;
}

DialogBaseUnits BaseUnitsOf(const QFont& font) {
    QFontMetrics metrics(font);
    int alphabet = metrics.horizontalAdvance(QString::fromLatin1(kAlphabet.data(), int(kAlphabet.size())));
    return {AverageCharWidth(alphabet), metrics.height()};
}

}  // namespace framework
