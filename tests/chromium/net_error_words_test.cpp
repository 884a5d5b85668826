/*
 * Looks up browser error names, with and without their "net::" prefix, and checks how the plain
 * words begin; a name that is not known gives an empty text.
 */
#include "platform/chromium/net_error_words.h"

#include <gtest/gtest.h>

// The errors a player meets most are said in plain words, whichever way the browser wrote their names.
TEST(NetErrorWords, CommonErrorsInPlainWords) {
    struct Case {
        const char* error;
        const char* words;
    };
    for (const Case& c :
         {Case{"net::ERR_INTERNET_DISCONNECTED", "this computer is not connected to a network"},
          Case{"net::ERR_NAME_NOT_RESOLVED", "its name could not be looked up"},
          Case{"ERR_CONNECTION_REFUSED", "nothing accepts connections at that address and port"},
          Case{"net::ERR_CERT_DATE_INVALID", "the browser does not trust its certificate"},
          Case{"net::ERR_CERT_AUTHORITY_INVALID", "the browser does not trust its certificate"},
          Case{"net::ERR_SOMETHING_NEW", ""}, Case{"", ""}}) {
        // Empty words need an exact comparison, since any text begins with an empty string.
        if (*c.words == '\0') {
            EXPECT_EQ(chromium::NetErrorInWords(c.error), "") << c.error;
        } else {
            // Searching backwards from position 0 matches only at the start, so more text may
            // follow.
            EXPECT_EQ(chromium::NetErrorInWords(c.error).rfind(c.words, 0), 0u) << c.error;
        }
    }
}
