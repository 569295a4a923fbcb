#pragma once

#include "EngineFixture.h"

#include "db/engine/DatabaseError.h"

// Statements as the host database answers them: the printed result of each
// (dates marked as dates), its names and its errors.

template <typename Base>
class FidelityOf : public Base {
protected:
    using Base::m_conn;
    void SetUp() override
    {
        Base::SetUp();
        // 15/12/2026 10:30:00, with the session's conventions of the host.
        m_conn->setClock([] { return 46371.4375; });
        this->setDateSettings("DD/MM/YYYY", "BRAZILIAN PORTUGUESE");
        this->createTables("CREATE TABLE velor_ven.carga(codigo INTEGER PRIMARY KEY, nome VARCHAR2(40) NOT NULL, "
                           "peso REAL, data DATE);"
                           "INSERT INTO velor_ven.carga VALUES(1, 'Frango', 10.5, 46371.5), (2, 'Boi', 20, 46372),"
                           "(3, 'Suíno', NULL, NULL);");
    }

    // Every row of a statement, cells as `velor sql` prints them, dates
    // marked "date".
    QString printed(const QString& sql)
    {
        db::Query q;
        q.sql().setText(sql);
        q.open();
        QStringList rows;
        for (; !q.eof(); q.next()) {
            QStringList cells;
            for (int i = 0; i < q.fieldCount(); ++i) {
                db::Field& f = q.field(i);
                const QString text = f.isNull() ? QStringLiteral("<null>") : f.asString();
                cells << (f.dataType() == db::DataType::DateTime ? QStringLiteral("date ") + text : text);
            }
            rows << cells.join(" | ");
        }
        return rows.join("; ");
    }

    // The error text of a statement that must fail.
    QString failure(const QString& sql)
    {
        try {
            if (sql.trimmed().startsWith("select", Qt::CaseInsensitive))
                printed(sql);
            else
                m_conn->execute(sql);
        } catch (const db::DatabaseError& e) {
            return e.message();
        }
        return "<no error>";
    }
};

using Fidelity = FidelityOf<EngineTest>;

struct Printed {
    const char* sql;
    const char* expect;
};

using PrintedResult = FidelityOf<EngineCases<Printed>>;

struct Failing {
    const char* sql;
    const char* expect;  // start of the error text
};

using HostError = FidelityOf<EngineCases<Failing>>;
