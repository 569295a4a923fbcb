#pragma once

#include "../support/QtPrinters.h"
#include "db/Connection.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Session.h"

#include <gtest/gtest.h>
#include <memory>

// An in-memory connection with two schemas, adopted by a database component
// named "Data_Base" so that queries find it as the library's do.
class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto conn = db::Connection::open({}, {"velor", "velor_ven"});
        m_conn = conn.get();
        m_handle = db::Session::defaultSession().adoptConnection(std::move(conn));
        m_db = std::make_unique<db::Database>();
        m_db->setDatabaseName("Data_Base");
        m_db->setHandle(m_handle);
    }
    void TearDown() override
    {
        m_db.reset();
        db::Session::defaultSession().closeConnection(m_handle);
    }

    // First column of the first row of a statement, read as a variant.
    QVariant scalar(const QString& sql)
    {
        db::Query q;
        q.sql().add(sql);
        q.open();
        return q.field(0).value();
    }

    db::SqliteConnection* m_conn = nullptr;
    db::ConnectionHandle m_handle = nullptr;
    std::unique_ptr<db::Database> m_db;
};
