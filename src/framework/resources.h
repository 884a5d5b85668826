#pragma once

#include <string>
#include <vector>

// The program's string table and pictures; defined with the resources in res/.
namespace framework {

// Empty for an unknown id.
std::string LoadString(int id);

// Resource paths of an icon's images, the biggest first; empty for an unknown id.
std::vector<std::string> IconImagePaths(int id);

// Resource path of a bitmap; empty for an unknown id.
std::string BitmapPath(int id);

// What a bitmap shows, said by a screen reader for the picture; empty for an unknown id.
std::string BitmapDescription(int id);

}  // namespace framework
