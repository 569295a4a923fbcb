/*
 * Builds one demo database per suite in a temporary folder and, before each case, opens a fresh
 * connection to it as the default session's "Data_Base", with a fixed clock and company 1 set.
 * SetUp also sends every dialog request into `dialogs`, answering from the front of `answers`;
 * once that runs out, save-file dialogs get Cancel and all others get Ok. Exceptions that reach
 * the application's handler are collected in `errors`. TearDown removes both hooks before it
 * closes the connection.
 */
#include "ScreenFixture.h"

#include "lookup/SharedLookups.h"

#include <QScrollBar>
#include <QTest>
#include <QWidget>

QTemporaryDir* ScreenFixture::s_dir = nullptr;

void ScreenFixture::SetUpTestSuite()
{
    // The folder is allocated here and deleted in TearDownTestSuite, so the database outlives
    // every case of the suite.
    s_dir = new QTemporaryDir;
    ASSERT_TRUE(s_dir->isValid());
    embedded::DemoOptions options;
    options.referenceDay = kHoje;
    embedded::createDatabase(s_dir->filePath("demo"), 600, options);
    lookup::createSharedLookups();
}

void ScreenFixture::TearDownTestSuite()
{
    lookup::freeSharedLookups();
    delete s_dir;
    s_dir = nullptr;
}

void ScreenFixture::SetUp()
{
    auto conn = embedded::openDatabase(s_dir->filePath("demo"), "VELOR", "");
    m_conn = conn.get();
    // The clock returns the reference day plus half a day, so the server time is noon of that day
    // in every case.
    m_conn->setClock([] { return kHoje + 0.5; });
    m_handle = db::Session::defaultSession().adoptConnection(std::move(conn));
    m_db = std::make_unique<db::Database>();
    m_db->setDatabaseName("Data_Base");
    m_db->setHandle(m_handle);
    run("begin velor.pkg_velor.set_empresa(1); end;");
    gui::setDialogAnswerer([this](const gui::DialogRequest& r) -> std::optional<gui::DialogAnswer> {
        dialogs.push_back(r);
        if (answers.empty())
            return gui::DialogAnswer{r.kind == gui::DialogRequest::SaveFile ? gui::Answer::Cancel : gui::Answer::Ok, {}};
        auto a = answers.front();
        answers.erase(answers.begin());
        return a;
    });
    gui::LibraryApplication::instance().setOnException(
        [this](QObject*, const std::exception& e) { errors << QString::fromUtf8(e.what()); });
}

void ScreenFixture::TearDown()
{
    gui::LibraryApplication::instance().setOnException({});
    gui::setDialogAnswerer({});
    m_db.reset();
    db::Session::defaultSession().closeConnection(m_handle);
}

void ScreenFixture::run(const QString& sql)
{
    db::Query q;
    q.sql().setText(sql);
    q.execSQL();
}

QVariant ScreenFixture::scalar(const QString& sql)
{
    db::Query q;
    q.sql().setText(sql);
    q.open();
    return q.isEmpty() ? QVariant() : q.field(0).value();
}

void ScreenFixture::whenShown(QDialog& dialog, std::function<void()> act)
{
    // The timer fires only once an event loop runs, which is the dialog's modal loop when exec
    // follows this call; with the dialog as context, the callback is dropped if the dialog is
    // destroyed first.
    QTimer::singleShot(0, &dialog, [&dialog, act] {
        act();
        if (dialog.isVisible()) {
            ADD_FAILURE() << "the dialog was left open";
            dialog.reject();
        }
    });
}

void ScreenFixture::soon(std::function<void()> act)
{
    QTimer::singleShot(0, act);
}

void ScreenFixture::savePicture(QWidget& w, const QString& name)
{
    const QString path = qEnvironmentVariable("VELOR_TEST_OUT") + u'/' + name;
    EXPECT_TRUE(w.grab().save(path)) << path.toStdString();
}

void ScreenFixture::scrollRight(QWidget& w)
{
    for (QScrollBar* bar : w.findChildren<QScrollBar*>())
        if (bar->orientation() == Qt::Horizontal)
            bar->setValue(bar->maximum());
    // The short wait lets the event loop process the scroll before the caller goes on.
    QTest::qWait(20);
}
