#include "framework/resource_picture.h"

#include <QImageReader>

namespace framework {

QPixmap LoadResourcePicture(const std::string& path) {
    // Read as PNG only: a reader left to find the format asks every image plugin of the toolkit whether
    // it reads PNG, which loads each of them (GIF, ICO, JPEG, ...) at the dialog's start.
    QImageReader reader(QString::fromStdString(path), "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImageReader(&reader);
}

}  // namespace framework
