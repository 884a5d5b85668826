/*
 * Feeds chunks of bytes to the frame parser and compares the messages it hands back with those put
 * in, where a NUL byte ends each message. After every Feed, Next is called until it returns false,
 * because one chunk may complete several messages or none. Small tabled streams also check how
 * many bytes stay buffered; a long generated one checks content and order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/chromium/pipe_transport.h"

namespace {

struct Framing {
    const char* name;
    std::vector<std::string> reads;  // the chunks as the pipe delivers them
    std::vector<std::string> messages;
    // Counted without any NUL: after {"id":1 it is 7.
    std::size_t leftOver;  // bytes of an unfinished message still held
};

class FrameParserTest : public testing::TestWithParam<Framing> {};

TEST_P(FrameParserTest, CutsTheStreamAtEachNul) {
    chromium::FrameParser parser;
    std::vector<std::string> got;
    for (const std::string& read : GetParam().reads) {
        parser.Feed(read.data(), read.size());
        std::string message;
        while (parser.Next(message)) {
            got.push_back(message);
        }
    }
    EXPECT_EQ(got, GetParam().messages);
    EXPECT_EQ(parser.Buffered(), GetParam().leftOver);
}

using namespace std::string_literals;

// The s suffix keeps the NUL bytes: a string made from a plain literal would end at the first one.
// A NUL with nothing before it yields an empty message, as in nul_alone.
INSTANTIATE_TEST_SUITE_P(
    Reads, FrameParserTest,
    testing::Values(
        Framing{"one", {"{\"id\":1}\0"s}, {"{\"id\":1}"}, 0},
        Framing{"merged",
                {"{\"id\":1}\0{\"id\":2}\0{\"id\":3}\0"s},
                {"{\"id\":1}", "{\"id\":2}", "{\"id\":3}"},
                0},
        Framing{"split", {"{\"i", "d\":", "1}", "\0"s}, {"{\"id\":1}"}, 0},
        Framing{"split_and_merged", {"{\"a\":1}\0{\"b\""s, ":2}\0{\"c"s}, {"{\"a\":1}", "{\"b\":2}"}, 3},
        Framing{"nul_alone", {"x"s, "\0"s, "\0"s}, {"x", ""}, 0},
        Framing{"unfinished", {"{\"id\":1"s}, {}, 7},
        Framing{"byte_by_byte", {"a"s, "b"s, "\0"s, "c"s, "\0"s}, {"ab", "c"}, 0}),
    [](const testing::TestParamInfo<Framing>& info) { return info.param.name; });

TEST(FrameParser, KeepsLongStreamsWhole) {
    // Many messages fed in odd-sized chunks: every one comes out intact and in order.
    std::string stream;
    std::vector<std::string> sent;
    for (int i = 0; i < 2000; ++i) {
        // The padding runs from 0 to 96 characters, so message ends fall at shifting places within
        // the 333-byte chunks.
        sent.push_back("{\"id\":" + std::to_string(i) + ",\"pad\":\"" + std::string(i % 97, 'x') + "\"}");
        stream += sent.back();
        stream.push_back('\0');
    }
    chromium::FrameParser parser;
    std::vector<std::string> got;
    for (std::size_t at = 0; at < stream.size(); at += 333) {
        std::string chunk = stream.substr(at, 333);
        parser.Feed(chunk.data(), chunk.size());
        std::string message;
        while (parser.Next(message)) {
            got.push_back(message);
        }
    }
    EXPECT_EQ(got, sent);
}

}  // namespace
