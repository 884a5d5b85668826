/*
 * Maps resource ids to the menu text, image paths and picture description; an id that a lookup
 * does not know gives an empty result, not an error.
 */
#include "framework/resources.h"
#include "res/resource.h"

namespace framework {

std::string LoadString(int id) {
    switch (id) {
        case res::IDS_ABOUTBOX:
            return "&About ORVELIN...";
        default:
            return {};
    }
}

std::vector<std::string> IconImagePaths(int id) {
    if (id == res::IDR_MAINFRAME) {
        // The ":/" paths name files built into the program through Qt's resource system.
        return {":/res/icon128_32.png", ":/res/icon128_16.png"};
    }
    return {};
}

std::string BitmapPath(int id) {
    if (id == res::IDB_LOGIN_PICTURE) {
        return ":/res/bitmap130.png";
    }
    return {};
}

std::string BitmapDescription(int id) {
    if (id == res::IDB_LOGIN_PICTURE) {
        return "ORVELIN";
    }
    return {};
}

}  // namespace framework
