#pragma once

namespace app {

struct IconOrigin {
    int x;
    int y;
};

// Where the minimised dialog draws its icon: centred, rounding as signed division truncates.
constexpr IconOrigin CentredIconOrigin(int clientWidth, int clientHeight, int iconWidth, int iconHeight) {
    return {(clientWidth - iconWidth + 1) / 2, (clientHeight - iconHeight + 1) / 2};
}

}  // namespace app
