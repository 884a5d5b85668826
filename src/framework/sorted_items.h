#pragma once

#include <QAbstractListModel>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace framework {

// An item's text with its sort key and the bytes it was shown from. A text of ASCII only is keyed by its
// letters lowered, which orders exactly as the toolkit's case-insensitive comparison does at the cost of a
// byte comparison (its first eight bytes, zero-padded, as one number decide most); any other text is compared
// by the toolkit itself.
struct SortedText {
    QString text;
    std::string bytes;
    std::string lowered;
    uint64_t head = 0;
    bool ascii = true;
};

// The list as the toolkit sees it, with each item's sort key beside its text, so a sorted place is found
// without reading texts back through the model. Items added are held back and shown to the toolkit in
// one go: told of one item at a time, its views redo their work for each, and a settings file of
// thousands of accounts took several times as long to come up as a plain list filled with them.
class SortedItems : public QAbstractListModel {
public:
    explicit SortedItems(QObject* parent) : QAbstractListModel(parent) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_shown.size());
    }
    QVariant data(const QModelIndex& index, int role) const override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

    const QString& Text(int row) const { return m_shown[static_cast<size_t>(row)].text; }
    const std::string& Bytes(int row) const { return m_shown[static_cast<size_t>(row)].bytes; }
    bool HasAdded() const { return !m_added.empty(); }

    // Holds the text back; gives its place among all the items, shown and held back, after every one
    // that sorts before it or equal to it.
    int Add(const QString& text, std::string bytes);

    // Shows the held-back items: all at once into an empty list, else each stretch that goes in at one
    // place together, an item after the shown items equal to it, as one by one it would have gone.
    void ShowAdded();

    void Clear();

private:
    // A held-back item in its run, with the head of its key at hand so that most comparisons stay in the run.
    struct Held {
        uint64_t head;
        uint32_t id;
        bool ascii;
    };
    bool HeldBefore(const SortedText& a, const Held& b) const;

    // Held-back items are kept in sorted runs of kRunLength to twice that, so finding a place and
    // making room both stay short however many items there are.
    static constexpr size_t kRunLength = 128;

    std::vector<SortedText> m_shown;        // what the toolkit sees, in order
    std::vector<SortedText> m_added;        // held back, in the order added
    std::vector<std::vector<Held>> m_runs;  // m_added in sorted order
};

}  // namespace framework
