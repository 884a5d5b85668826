#include "framework/dialog_font.h"

#include <QFontMetrics>

namespace framework {

QFont DialogFont(const std::string& templateFontName, int pointSize) {
    // The Windows dialog fonts are not installed on Linux; DejaVu Sans is the sans serif that is.
    QString family = templateFontName == "MS Sans Serif" || templateFontName == "MS Shell Dlg"
                         ? QStringLiteral("DejaVu Sans")
                         : QString::fromStdString(templateFontName);
    QFont font(family, pointSize);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

DialogBaseUnits BaseUnitsOf(const QFont& font) {
    QFontMetrics metrics(font);
    int alphabet = metrics.horizontalAdvance(QString::fromLatin1(kAlphabet.data(), int(kAlphabet.size())));
    return {AverageCharWidth(alphabet), metrics.height()};
}

}  // namespace framework
