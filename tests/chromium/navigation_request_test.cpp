/*
 * Checks how a navigation's extra headers and post data become a change to the browser's own
 * request. InterceptionFor turns the caller's arguments into a method, a Base64 body and parsed
 * headers, or into nothing when there is nothing to change. ContinueWith then merges that with the
 * headers the browser was about to send.
 */
#include "platform/chromium/navigation_request.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(NavigationRequest, HeadersAreParsedAndAFormBodyIsSentAsOne) {
    // Spaces around names and values go, lines without a colon or a name are skipped, and the last
    // line needs no line break.
    EXPECT_EQ(chromium::ParseHeaders("X-One: 1\r\n  X-Two :two words \r\nno colon\r\n: empty name\nLast:3"),
              (chromium::Headers{{"X-One", "1"}, {"X-Two", "two words"}, {"Last", "3"}}));

    EXPECT_FALSE(chromium::InterceptionFor({}));
    platform::NavigateArguments post;
    post.postData = std::vector<uint8_t>{'a', '=', '1'};
    auto form = chromium::InterceptionFor(post);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->method, "POST");
    EXPECT_EQ(form->postData, "YT0x");
    EXPECT_EQ(form->headers, (chromium::Headers{{"Content-Type", "application/x-www-form-urlencoded"}}));
    // A type the caller gave is kept, whatever its letter case.
    post.headers = "content-type: text/plain\r\n";
    // One header comes back, not two: the form type is added only when no content type was given.
    EXPECT_EQ(chromium::InterceptionFor(post)->headers, (chromium::Headers{{"content-type", "text/plain"}}));
    // Headers alone keep the browser's own method.
    platform::NavigateArguments headed;
    headed.headers = "Referer: http://site/\r\n";
    EXPECT_EQ(chromium::InterceptionFor(headed)->method, "");
}

TEST(NavigationRequest, OursComeFirstAndTheBrowsersOwnFollowUnlessGiven) {
    chromium::Interception interception{
        "POST", "YT0x", {{"Referer", "http://site/"}, {"Content-Type", "a/b"}}};
    // "referer" differs from ours only in case, so it is dropped as a duplicate; "Odd" is dropped
    // too, its value being a number and not a string.
    nlohmann::json sent = {{"referer", "http://other/"}, {"User-Agent", "Chromium"}, {"Odd", 5}};
    nlohmann::json params = chromium::ContinueWith(interception, "r1", sent);
    EXPECT_EQ(params["requestId"], "r1");
    EXPECT_EQ(params["method"], "POST");
    EXPECT_EQ(params["postData"], "YT0x");
    EXPECT_EQ(params["headers"], nlohmann::json::parse(R"([{"name":"Referer","value":"http://site/"},
        {"name":"Content-Type","value":"a/b"},{"name":"User-Agent","value":"Chromium"}])"));
    // An empty method is left out of the parameters instead of being sent as an empty string.
    EXPECT_FALSE(chromium::ContinueWith({"", "", {}}, "r2", sent).contains("method"));
}

TEST(NavigationRequest, Base64PadsTheLastGroup) {
    const struct {
        std::string bytes;
        std::string text;
    } cases[] = {{"", ""},
                 {"f", "Zg=="},
                 {"fo", "Zm8="},
                 {"foo", "Zm9v"},
                 {std::string("\xff\xfe\x00\x01", 4), "//4AAQ=="}};
    // The length 4 is given because the bytes contain a zero, which would otherwise end the string
    // early. Three bytes fill "//4A", and the one left over becomes "AQ==".
    for (const auto& c : cases) {
        EXPECT_EQ(chromium::Base64({c.bytes.begin(), c.bytes.end()}), c.text) << c.text;
    }
}

}  // namespace
