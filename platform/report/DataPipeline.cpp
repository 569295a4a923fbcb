/*
 * Adapts a query to the report's row loop. begin saves the current row and end restores it. A
 * closed query reads as having no rows, and field texts come from the query's named fields.
 */
#include "DataPipeline.h"

#include "db/dataset/Query.h"

namespace report {

void QueryPipeline::begin()
{
    // -1 means no row was saved, so end leaves the position alone.
    m_savedRow = m_query.active() ? m_query.recNo() : -1;
}

void QueryPipeline::end()
{
    if (m_query.active() && m_savedRow >= 0)
        m_query.setRecNo(m_savedRow);
}

void QueryPipeline::first()
{
    if (m_query.active())
        m_query.first();
}

bool QueryPipeline::eof() const
{
    return !m_query.active() || m_query.eof();
}

void QueryPipeline::next()
{
    // There is no active check here; the report loop calls next only after eof returned false.
    m_query.next();
}

QString QueryPipeline::text(const QString& field)
{
    db::Field* f = m_query.findField(field);
    return f ? f->asString() : QString();
}

} // namespace report
