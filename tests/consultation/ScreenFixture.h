#pragma once

#include "../support/QtPrinters.h"

#include <gtest/gtest.h>

#include "db/engine/Connection.h"
#include "db/dataset/Database.h"
#include "db/dataset/Query.h"
#include "db/dataset/Session.h"
#include "embedded/EmbeddedDatabase.h"
#include "gui/Application.h"
#include "gui/Dialogs.h"

#include <QDialog>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

// The shipped-loads screens on a demo database built once per run (about
// 600 loads over the 13 months before 15/12/2025), opened as "Data_Base" with
// the server clock at noon of that day and company 1 current. Records the
// dialogs raised (answered by `answers`, in order) and the errors that reached
// the library's exception event; creates the shared lookup dialogs.
class ScreenFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    static constexpr double kHoje = embedded::kDefaultReferenceDay;  // 15/12/2025

    // Runs a host-dialect statement on the test connection.
    void run(const QString& sql);
    // First column of the first row of a host-dialect query.
    QVariant scalar(const QString& sql);

    // Runs `act` once the next modal loop of `dialog` runs; a dialog that
    // `act` leaves open is closed unconfirmed, so a failing case cannot hang.
    static void whenShown(QDialog& dialog, std::function<void()> act);
    // Runs `act` on the next zero-time timer (to act inside a modal loop of a
    // dialog that does not exist yet).
    static void soon(std::function<void()> act);
    static void savePicture(QWidget& w, const QString& name);
    // Scrolls every horizontal scroll bar inside `w` to its far end.
    static void scrollRight(QWidget& w);

    std::vector<gui::DialogRequest> dialogs;
    std::vector<gui::DialogAnswer> answers;
    QStringList errors;
    db::Connection* m_conn = nullptr;

private:
    db::ConnectionHandle m_handle = nullptr;
    std::unique_ptr<db::Database> m_db;
    static QTemporaryDir* s_dir;
};
