/*
 * Keeps a list model in case-insensitive order while many items are added cheaply. Add puts an
 * item into m_added and its key into the sorted runs without telling the toolkit; ShowAdded later
 * walks the runs in order and merges the items into m_shown, the part that rowCount, data and
 * removeRows work on. Shown and held-back items are ordered by the same comparison, so the place
 * Add returns is the row the item gets if ShowAdded is the next call.
 */
#include "framework/sorted_items.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "text/ascii_case.h"

namespace framework {
namespace {

SortedText MakeSortedText(const QString& text, std::string bytes) {
    SortedText item{text, std::move(bytes), std::string(static_cast<size_t>(text.size()), '\0')};
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t c = text[i].unicode();
        // One character outside ASCII gives up the byte key for the whole text: lowered stays
        // empty and head 0, so neither may be compared while ascii is false.
        if (c >= 0x80) {
            return SortedText{text, std::move(item.bytes), {}, 0, false};
        }
        auto lowered = static_cast<unsigned char>(text::FoldCase(static_cast<char>(c)));
        item.lowered[static_cast<size_t>(i)] = static_cast<char>(lowered);
        if (i < 8) {
            // The first byte goes to the top, so comparing two heads as numbers compares their
            // bytes from the left: "Ab" gives 0x6162 followed by six zero bytes.
            item.head |= uint64_t{lowered} << (56 - 8 * i);
        }
    }
    return item;
}

bool SortsBefore(const SortedText& a, const SortedText& b) {
    // Equal heads settle nothing: "abcdefgh1" and "abcdefgh2" share one, and lowered decides.
    if (a.ascii && b.ascii) {
        return a.head != b.head ? a.head < b.head : a.lowered < b.lowered;
    }
    return QString::compare(a.text, b.text, Qt::CaseInsensitive) < 0;
}

}  // namespace

QVariant SortedItems::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || (role != Qt::DisplayRole && role != Qt::EditRole)) {
        return {};
    }
    return m_shown[static_cast<size_t>(index.row())].text;
}

bool SortedItems::removeRows(int row, int count, const QModelIndex& parent) {
    if (parent.isValid() || row < 0 || count <= 0 || row + count > rowCount()) {
        return false;
    }
    // The toolkit takes an inclusive range, and must be told before m_shown changes and again
    // after.
    beginRemoveRows(parent, row, row + count - 1);
    m_shown.erase(m_shown.begin() + row, m_shown.begin() + row + count);
    endRemoveRows();
    return true;
}

int SortedItems::Add(const QString& text, std::string bytes) {
    m_added.push_back(MakeSortedText(text, std::move(bytes)));
    const SortedText& item = m_added.back();
    auto id = static_cast<uint32_t>(m_added.size() - 1);
    // Starts as the number of shown items that stay before the new one; the held-back items before
    // it are added below.
    size_t place =
        m_shown.empty() || !SortsBefore(item, m_shown.back())
            ? m_shown.size()
            : static_cast<size_t>(std::upper_bound(m_shown.begin(), m_shown.end(), item, SortsBefore) -
                                  m_shown.begin());
    // A list read from a file that was written sorted comes in order: each item after the last.
    Held held{item.head, id, item.ascii};
    if (m_runs.empty() || !HeldBefore(item, m_runs.back().back())) {
        if (m_runs.empty() || m_runs.back().size() >= 2 * kRunLength) {
            m_runs.emplace_back();
        }
        m_runs.back().push_back(held);
        // It sorts after every other held-back item, and there are id of those.
        return static_cast<int>(place + id);
    }
    // The first run whose last item sorts after the new one takes it.
    auto run = std::upper_bound(
        m_runs.begin(), m_runs.end(), item,
        [this](const SortedText& a, const std::vector<Held>& r) { return HeldBefore(a, r.back()); });
    for (auto earlier = m_runs.begin(); earlier != run; ++earlier) {
        place += earlier->size();
    }
    auto at = std::upper_bound(run->begin(), run->end(), item,
                               [this](const SortedText& a, const Held& b) { return HeldBefore(a, b); });
    place += static_cast<size_t>(at - run->begin());
    run->insert(at, held);
    if (run->size() > 2 * kRunLength) {
        // At 257 entries the run is cut into 128 and 129.
        std::vector<Held> tail(run->begin() + kRunLength, run->end());
        run->resize(kRunLength);
        m_runs.insert(std::next(run), std::move(tail));
    }
    return static_cast<int>(place);
}

void SortedItems::ShowAdded() {
    std::vector<SortedText> added;
    added.reserve(m_added.size());
    for (const auto& run : m_runs) {
        for (const Held& held : run) {
            added.push_back(std::move(m_added[held.id]));
        }
    }
    m_added.clear();
    m_runs.clear();
    if (added.empty()) {
        return;
    }
    if (m_shown.empty()) {
        beginInsertRows(QModelIndex(), 0, static_cast<int>(added.size()) - 1);
        m_shown = std::move(added);
        endInsertRows();
        return;
    }
    size_t row = 0;
    for (size_t next = 0; next < added.size();) {
        // The added items are sorted, so each search starts where the last insertion ended. With b
        // and d shown and a, c, c, e added, rows go in at 0, then at 2 to 3, then at 5.
        row = static_cast<size_t>(
            std::upper_bound(m_shown.begin() + row, m_shown.end(), added[next], SortsBefore) -
            m_shown.begin());
        size_t end = next + 1;
        while (end < added.size() && (row == m_shown.size() || SortsBefore(added[end], m_shown[row]))) {
            ++end;
        }
        beginInsertRows(QModelIndex(), static_cast<int>(row), static_cast<int>(row + end - next) - 1);
        m_shown.insert(m_shown.begin() + row, std::make_move_iterator(added.begin() + next),
                       std::make_move_iterator(added.begin() + end));
        endInsertRows();
        row += end - next;
        next = end;
    }
}

void SortedItems::Clear() {
    beginResetModel();
    m_shown.clear();
    m_added.clear();
    m_runs.clear();
    endResetModel();
}

bool SortedItems::HeldBefore(const SortedText& a, const Held& b) const {
    if (a.ascii && b.ascii && a.head != b.head) {
        return a.head < b.head;
    }
    // The full key is needed when the heads tie or a text is not ASCII. The id stays good because
    // m_added only grows until ShowAdded or Clear empties it together with the runs.
    return SortsBefore(a, m_added[b.id]);
}

}  // namespace framework
