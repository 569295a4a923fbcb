#pragma once

#include "../support/QtPrinters.h"

#include "db/engine/Connection.h"
#include "db/dataset/Database.h"
#include "db/dataset/Session.h"
#include "embedded/EmbeddedDatabase.h"

#include <gtest/gtest.h>

#include <memory>

// Day 09/12/2025 as a day count: every load of the fixture is dated on it or
// beside it.
inline constexpr double kDia = 46000;

// An in-memory embedded database adopted as "Data_Base", in Portuguese date
// language, holding the hand-built loads of LoadsFixture.cpp.
class LoadsFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void run(const QString& sqliteSql) { m_conn->exec(sqliteSql); }

    db::Connection* m_conn = nullptr;
    db::ConnectionHandle m_handle = nullptr;
    std::unique_ptr<db::Database> m_db;
};
