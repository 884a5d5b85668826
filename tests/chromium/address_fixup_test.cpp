/*
 * Checks, one table row at a time, how chromium::FixUpAddress turns typed text into the address to
 * navigate to.
 */
#include "platform/chromium/address_fixup.h"

#include <gtest/gtest.h>

namespace {

struct Address {
    const char* typed;
    const char* navigated;
};

class AddressFixupTest : public testing::TestWithParam<Address> {};

TEST_P(AddressFixupTest, MakesWhatTheAddressBarWould) {
    EXPECT_EQ(chromium::FixUpAddress(GetParam().typed), GetParam().navigated);
}

INSTANTIATE_TEST_SUITE_P(
    Typed, AddressFixupTest,
    testing::Values(Address{"example.com", "http://example.com/"},
                    Address{"example.com:8080", "http://example.com:8080/"},
                    Address{"127.0.0.1:8642", "http://127.0.0.1:8642/"},
                    Address{"localhost:8642", "http://localhost:8642/"},
                    Address{"localhost", "http://localhost/"},
                    Address{"localhost:8642/login?x=1", "http://localhost:8642/login?x=1"},
                    Address{"site.test/path", "http://site.test/path"},
                    Address{"  127.0.0.1:8642  ", "http://127.0.0.1:8642/"},
                    Address{"http://127.0.0.1:8642/a", "http://127.0.0.1:8642/a"},
                    Address{"HTTPS://Example.com", "HTTPS://Example.com"},
                    Address{"about:blank", "about:blank"},
                    Address{"data:text/html,<p>hi</p>", "data:text/html,<p>hi</p>"},
                    Address{"file:///tmp/a.html", "file:///tmp/a.html"},
                    Address{"/tmp/a.html", "file:///tmp/a.html"}, Address{"", "about:blank"}));

}  // namespace
