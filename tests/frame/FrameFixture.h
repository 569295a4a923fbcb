#pragma once

#include "../support/QtPrinters.h"

#include "db/engine/Connection.h"
#include "db/dataset/Database.h"
#include "db/dataset/Query.h"
#include "db/dataset/Session.h"
#include "embedded/EmbeddedDatabase.h"
#include "gui/Dialogs.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// An in-memory embedded database adopted by a "Data_Base" component, and a
// record of every dialog the code under test raised (answered by `answers`,
// in order; a dialog with no answer left gets OK / "Sim" / cancel).
class FrameFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto conn = embedded::openMemoryDatabase();
        m_conn = conn.get();
        m_handle = db::Session::defaultSession().adoptConnection(std::move(conn));
        m_db = std::make_unique<db::Database>();
        m_db->setDatabaseName("Data_Base");
        m_db->setHandle(m_handle);
        gui::setDialogAnswerer([this](const gui::DialogRequest& r) -> std::optional<gui::DialogAnswer> {
            dialogs.push_back(r);
            if (answers.empty())
                return gui::DialogAnswer{};
            auto a = answers.front();
            answers.erase(answers.begin());
            return a;
        });
    }
    void TearDown() override
    {
        gui::setDialogAnswerer({});
        m_db.reset();
        db::Session::defaultSession().closeConnection(m_handle);
    }

    void run(const QString& sql) { m_conn->execute(sql); }

    std::vector<gui::DialogRequest> dialogs;
    std::vector<gui::DialogAnswer> answers;
    db::Connection* m_conn = nullptr;
    db::ConnectionHandle m_handle = nullptr;
    std::unique_ptr<db::Database> m_db;
};
