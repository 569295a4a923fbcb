#pragma once

#include <QString>

namespace db {
class Query;
}

namespace report {

// The rows a report's detail band runs over.
class DataPipeline {
public:
    virtual ~DataPipeline() = default;
    // Bracket one run of the report over the rows.
    virtual void begin() {}
    virtual void end() {}
    virtual void first() = 0;
    virtual bool eof() const = 0;
    virtual void next() = 0;
    // Display text of a field of the current row; empty for an unknown field.
    virtual QString text(const QString& field) = 0;
};

// A pipeline over a query (a closed one has no rows). The query's current
// row is back where it was after each run.
class QueryPipeline : public DataPipeline {
public:
    explicit QueryPipeline(db::Query& query) : m_query(query) {}

    void begin() override;
    void end() override;
    void first() override;
    bool eof() const override;
    void next() override;
    QString text(const QString& field) override;

private:
    db::Query& m_query;
    int m_savedRow = -1;
};

} // namespace report
