#pragma once

#include <QPixmap>
#include <string>

namespace framework {

// One of the program's own pictures (IconImagePaths, BitmapPath), which are all PNG files. A null
// pixmap when it cannot be read.
QPixmap LoadResourcePicture(const std::string& path);

}  // namespace framework
