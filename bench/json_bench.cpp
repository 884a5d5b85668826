// The browser's replies as the connection reads them: ReadJson (simdjson) against the general parser, on
// a reply shaped like the markup of the 10,000-element page (one long string) and on one of many small
// values. Prints the median of 51 reads of each.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/chromium/json_reader.h"

namespace {

template <typename Read>
double MedianMs(Read read) {
    std::vector<double> times;
    for (int run = 0; run < 51; ++run) {
        auto start = std::chrono::steady_clock::now();
        read();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main() {
    std::string markup;
    for (int row = 0; markup.size() < 600000; ++row) {
        markup += "<div class=\"row\"><span title=\"r" + std::to_string(row) + "\">text \"" +
                  std::to_string(row) + "\" &amp; more</span></div>\n";
    }
    std::string big = R"({"id":12,"sessionId":"S","result":{"result":{"type":"string","value":)" +
                      nlohmann::json(markup).dump() + "}}}";
    std::string many = R"({"id":13,"result":{"result":{"type":"object","value":[)";
    for (int value = 0; value < 10000; ++value) {
        many += (value > 0 ? "," : "") + std::string("\"name") + std::to_string(value) + "\"";
    }
    many += "]}}}";
    std::printf("%-28s %10s %12s %14s\n", "reply", "bytes", "ReadJson ms", "nlohmann ms");
    for (const auto& [name, text] :
         {std::pair<const char*, const std::string&>{"one long string", big},
          std::pair<const char*, const std::string&>{"10,000 short strings", many}}) {
        nlohmann::json value;
        double ours = MedianMs([&] { chromium::ReadJson(text, value); });
        double general = MedianMs([&] { value = nlohmann::json::parse(text); });
        std::printf("%-28s %10zu %12.2f %14.2f\n", name, text.size(), ours, general);
    }
    return 0;
}
