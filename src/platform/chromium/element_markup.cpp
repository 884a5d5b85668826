/*
 * Cuts the HTML of single elements out of one markup text. Parse checks a reply made of a count,
 * one entry per element, a bar and the markup, and turns the entries into byte offsets. Known,
 * Outer and Inner then work on those offsets alone. A reply that fails a check leaves the object
 * empty, so Known is false for every index.
 */
#include "platform/chromium/element_markup.h"

#include <charconv>
#include <utility>

namespace chromium {

namespace {

// Reads "a,b,c,d" up to the end of an entry.
bool ReadNumbers(const char*& at, const char* end, int64_t (&numbers)[4]) {
    // On failure the position and some of the numbers may already have changed, so the caller has
    // to give up the whole reply.
    for (int i = 0; i < 4; ++i) {
        auto [next, error] = std::from_chars(at, end, numbers[i]);
        if (error != std::errc()) {
            return false;
        }
        at = next;
        if (i < 3) {
            if (at == end || *at != ',') {
                return false;
            }
            ++at;
        }
    }
    return true;
}

// The byte offset in UTF-8 text of each UTF-16 offset, for text that is not plain ASCII.
std::vector<uint32_t> ByteOffsets(std::string_view text) {
    std::vector<uint32_t> offsets;
    offsets.reserve(text.size() + 1);
    std::size_t at = 0;
    while (at < text.size()) {
        auto lead = static_cast<unsigned char>(text[at]);
        // The lead byte alone gives the length of the character, which relies on the text being
        // well-formed UTF-8.
        std::size_t size = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        offsets.push_back(static_cast<uint32_t>(at));
        if (size == 4) {
            // A character beyond the basic plane is two UTF-16 units.
            offsets.push_back(static_cast<uint32_t>(at));
        }
        at += size;
    }
    // The closing entry lets an end offset equal the length of the text. Characters of 1, 2, 4 and
    // 1 bytes give 0, 1, 3, 3, 7, 8: five units and the end.
    offsets.push_back(static_cast<uint32_t>(text.size()));
    return offsets;
}

bool IsAscii(std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Works on local copies and fills the members only once the whole header has been accepted.
bool ElementMarkup::Parse(std::string reply, int32_t length) {
    m_markup.clear();
    m_places.clear();
    std::size_t bar = reply.find('|');
    if (bar == std::string::npos || length < 0) {
        return false;
    }
    const char* at = reply.data();
    const char* headerEnd = reply.data() + bar;
    int64_t count = -1;
    auto [afterCount, error] = std::from_chars(at, headerEnd, count);
    if (error != std::errc() || count != length) {
        return false;
    }
    at = afterCount;

    std::string_view markup(reply.data() + bar + 1, reply.size() - bar - 1);
    std::vector<uint32_t> bytes;
    bool ascii = IsAscii(markup);
    if (!ascii) {
        bytes = ByteOffsets(markup);
    }
    // The offset table has one entry more than there are units. Plain ASCII needs no table, as
    // unit and byte offsets are the same.
    const int64_t units =
        ascii ? static_cast<int64_t>(markup.size()) : static_cast<int64_t>(bytes.size()) - 1;
    auto byteAt = [&](int64_t unit) {
        return ascii ? static_cast<uint32_t>(unit) : bytes[static_cast<std::size_t>(unit)];
    };

    std::vector<Place> places;
    places.reserve(static_cast<std::size_t>(length));
    int64_t previousStart = 0;
    int64_t entry[4] = {0, 0, 0, 0};
    bool haveEntry = false;
    for (int32_t i = 0; i < length; ++i) {
        // Entries are separated by one space; an empty one repeats the entry before it.
        if (at == headerEnd || *at != ' ') {
            return false;
        }
        ++at;
        if (at < headerEnd && *at == '.') {
            ++at;
            places.push_back({kUnknown, kUnknown, kUnknown, kUnknown});
            // An empty entry may not repeat across an unknown element. The previous start is kept,
            // so the next distance counts from the last element that had a place.
            haveEntry = false;
            continue;
        }
        if (at < headerEnd && *at != ' ') {
            if (!ReadNumbers(at, headerEnd, entry)) {
                return false;
            }
            haveEntry = true;
        } else if (!haveEntry) {
            return false;
        }
        // For "<html><p>a</p></html>" the entry 0,6,8,7 gives outer 0 to 21 and inner 6 to 14; the
        // next, 6,3,1,4, starts at 6 and gives inner 9 to 10 and outer end 14.
        int64_t outerStart = previousStart + entry[0];
        int64_t innerStart = outerStart + entry[1];
        int64_t innerEnd = innerStart + entry[2];
        int64_t outerEnd = innerEnd + entry[3];
        // Only the distance may be negative, as long as the start is not. With the three lengths
        // at least zero, the four offsets rise in order, so checking the first and last bounds
        // them all.
        if (entry[1] < 0 || entry[2] < 0 || entry[3] < 0 || outerStart < 0 || outerEnd > units) {
            return false;
        }
        places.push_back({byteAt(outerStart), byteAt(innerStart), byteAt(innerEnd), byteAt(outerEnd)});
        previousStart = outerStart;
    }
    if (at != headerEnd) {
        return false;
    }
    // The offsets count from just after the bar, so the header has to go before they fit the
    // stored text.
    reply.erase(0, bar + 1);
    m_markup = std::move(reply);
    m_places = std::move(places);
    return true;
}

bool ElementMarkup::Known(int32_t index) const {
    return index >= 0 && static_cast<std::size_t>(index) < m_places.size() &&
           m_places[static_cast<std::size_t>(index)].outerStart != kUnknown;
}

// Call only when Known is true, as the index is not checked here. The view points into the stored
// markup and ends with the next Parse or assignment.
std::string_view ElementMarkup::Outer(int32_t index) const {
    const Place& place = m_places[static_cast<std::size_t>(index)];
    return std::string_view(m_markup).substr(place.outerStart, place.outerEnd - place.outerStart);
}

std::string_view ElementMarkup::Inner(int32_t index) const {
    const Place& place = m_places[static_cast<std::size_t>(index)];
    return std::string_view(m_markup).substr(place.innerStart, place.innerEnd - place.innerStart);
}

}  // namespace chromium
