#pragma once

#include <cstdint>

namespace store {

// The five settings, as one value: the dialogs and the settings file exchange it whole, each field by
// its name (designated initialisers where one is made), so that no two can change places unnoticed.
// The defaults are those of a missing settings file.
struct Settings {
    int32_t timingDelay = 1500;  // milliseconds added to the web login's two pauses
    int32_t retries = 30;
    int32_t discoveryMode = 0;  // nonzero: a captured template has networking off
    int32_t expressMode = 0;
    int32_t closeBrowser = 0;  // nonzero: wait for the game, close the browser and capture the template
};

}  // namespace store
