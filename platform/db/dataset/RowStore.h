#pragma once

#include <QVariant>

#include <memory>
#include <span>
#include <vector>

namespace db {

// The rows a query has fetched, each `width` values, kept in blocks of many
// rows: a year of loads is some twenty thousand rows, and one allocation per
// row cost as much as reading the row from the engine.
class RowStore {
public:
    void reset(int width)
    {
        m_blocks.clear();
        m_size = 0;
        m_width = width;
    }
    void clear() { reset(m_width); }
    int size() const { return m_size; }
    bool empty() const { return m_size == 0; }

    std::span<QVariant> row(int i)
    {
        return {m_blocks[size_t(i / kBlockRows)].get() + size_t(i % kBlockRows) * size_t(m_width), size_t(m_width)};
    }
    std::span<const QVariant> row(int i) const { return const_cast<RowStore*>(this)->row(i); }
    std::span<QVariant> back() { return row(m_size - 1); }

    // A new last row, of nulls.
    std::span<QVariant> append()
    {
        if (m_size % kBlockRows == 0 && size_t(m_size / kBlockRows) == m_blocks.size())
            m_blocks.push_back(std::make_unique<QVariant[]>(size_t(kBlockRows) * size_t(m_width)));
        ++m_size;
        return back();
    }

private:
    static constexpr int kBlockRows = 256;
    std::vector<std::unique_ptr<QVariant[]>> m_blocks;
    int m_size = 0;
    int m_width = 0;
};

}  // namespace db
