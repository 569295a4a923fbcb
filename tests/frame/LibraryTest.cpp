/*
 * Tests the frame library's start-up and session sync. DBSync reads hand-off rows from
 * velor.velor_session into the library module's parameters and language, and deletes them. A
 * connection handle from another session is rejected. ExibirConsulta shows a modal screen only
 * when the server clock is within three hours of the local one. Two freight print exports reject a
 * missing screen reference. The Library fixture points DataModule_Library's Database1 at the test
 * connection and detaches it in TearDown.
 */
#include "FrameFixture.h"

#include "core/U_Datamodule_Library.h"
#include "frame/U_Library.h"

#include "db/engine/DatabaseError.h"
#include "db/engine/DayCount.h"

#include <QDateTime>
#include <QDialog>
#include <QPointer>

namespace {

class Library : public FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        frame::LibraryStart();  // once per process; later calls do nothing
        ASSERT_NE(DataModule_Library, nullptr);
        // The module's component and the fixture's share the name: both run
        // on this test's connection.
        module().setHandle(m_handle);
    }
    void TearDown() override
    {
        // Detaching first keeps the module from holding the handle that the base TearDown closes.
        module().setHandle(nullptr);
        FrameFixture::TearDown();
    }

    // n_value sets the order in which DBSync applies the rows.
    void handOff(const QString& name, const QString& value, int order)
    {
        db::Query q;
        q.sql().add("insert into velor.velor_session (name, c_value, n_value) values (:n, :v, :o)");
        q.paramByName("n").setAsString(name);
        q.paramByName("v").setAsString(value);
        q.paramByName("o").setAsFloat(order);
        q.execSQL();
    }

    QStringList sessionNames()
    {
        db::Query q;
        q.sql().add("select name from velor.velor_session order by name");
        q.open();
        QStringList names;
        for (q.first(); !q.eof(); q.next())
            names << q.field(0).asString();
        return names;
    }

    db::Database& module() { return DataModule_Library->Database1; }
};

TEST_F(Library, DBSyncTakesTheHandOffRowsInOrderAndConsumesThem)
{
    // Rows starting with "*BDE*" become "NAME=value" parameters in n_value order, with duplicates
    // kept, so the first USER NAME wins a lookup. LANGUAGE sets the active language. Those rows
    // are deleted; the rest stay.
    handOff("*BDE*USER NAME", "VELOR", 2);
    handOff("*BDE*LANGUAGE", "3", 1);
    handOff("*BDE*DEFAULT COMPANY", "7", 3);
    handOff("*BDE*USER NAME", "OUTRO", 4);
    handOff("X*BDE*FORA", "fica", 0);  // the prefix only counts at the start
    handOff("?BDE*NAO", "fica", 0);    // and its asterisks are not wildcards
    frame::DBSync(nullptr, m_handle, nullptr);

    EXPECT_EQ(module().params(),
              QStringList({"LANGUAGE=3", "USER NAME=VELOR", "DEFAULT COMPANY=7", "USER NAME=OUTRO"}));
    EXPECT_EQ(module().paramValue("USER NAME"), "VELOR");
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main.activeLanguage(), 3);
    EXPECT_EQ(sessionNames(), QStringList({"?BDE*NAO", "X*BDE*FORA"}));
    EXPECT_EQ(module().handle(), m_handle);
    EXPECT_EQ(frame::libraryState(), frame::LibraryState::Synced);

    // A second DBSync without new rows: empty list, language 1.
    frame::DBSync(nullptr, m_handle, nullptr);
    EXPECT_TRUE(module().params().isEmpty());
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main.activeLanguage(), 1);
}

TEST_F(Library, LanguageThatIsNotAWholeNumberGivesPortuguese)
{
    // Each row is consumed by its DBSync, so every iteration sees only its own value.
    for (const QString value : {"x", "2.5", ""}) {
        handOff("*BDE*LANGUAGE", value, 1);
        frame::DBSync(nullptr, m_handle, nullptr);
        EXPECT_EQ(DataModule_Library->siLangDispatcher_Main.activeLanguage(), 1) << value.toStdString();
    }
}

TEST_F(Library, ForeignHandleFailsWithTheSessionMessage)
{
    // This connection was never adopted by the default session.
    auto foreign = embedded::openMemoryDatabase();
    try {
        frame::DBSync(nullptr, foreign.get(), nullptr);
        FAIL();
    } catch (const db::DatabaseError& e) {
        EXPECT_EQ(e.message(), "Database handle owned by a different session");
    }
}

// A screen that records how it was shown instead of running a modal loop.
class ProbeScreen : public QDialog {
public:
    explicit ProbeScreen(int* execs) : m_execs(execs) {}
    // Counts the modal show and returns Rejected at once instead of running a modal loop.
    int exec() override
    {
        ++*m_execs;
        return QDialog::Rejected;
    }

private:
    int* m_execs;
};

struct ClockCase {
    double serverMinusLocalHours;
    bool modal;
    bool opens;
};

class ClockCheck : public Library, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(ClockCheck, ModalScreenOpensOnlyWithinThreeHours)
{
    // Hours become a fraction of a day, so the server clock reads local time plus the offset.
    const double offset = GetParam().serverMinusLocalHours / 24.0;
    m_conn->setClock([offset] { return db::toDayCount(QDateTime::currentDateTime()) + offset; });
    int execs = 0;
    auto* screen = new ProbeScreen(&execs);
    QPointer<QDialog> alive(screen);
    frame::ExibirConsulta(screen, GetParam().modal);
    if (GetParam().modal) {
        EXPECT_EQ(execs, GetParam().opens ? 1 : 0);
        // In modal mode the screen is freed whether it opened or was refused; in non-modal mode it
        // stays alive and shown, and the test deletes it.
        EXPECT_TRUE(alive.isNull());  // freed in both cases
        if (!GetParam().opens) {
            ASSERT_EQ(dialogs.size(), 1u);
            EXPECT_EQ(dialogs[0].text, "Data/hora do servidor é muito diferente do computador local.");
        } else {
            EXPECT_TRUE(dialogs.empty());
        }
    } else {
        EXPECT_TRUE(screen->isVisible());
        EXPECT_TRUE(dialogs.empty());
        delete screen;
    }
}

// Server 10:00: local 12:59 opens; 13:01 and 06:59 do not.
INSTANTIATE_TEST_SUITE_P(Clocks, ClockCheck,
                         ::testing::Values(ClockCase{-(2 + 59 / 60.0), true, true},
                                           ClockCase{-(3 + 1 / 60.0), true, false},
                                           ClockCase{3 + 1 / 60.0, true, false}, ClockCase{0, true, true},
                                           ClockCase{24, false, true}));

TEST_F(Library, FeatureExportsFailClearlyWithoutWhatTheyNeed)
{
    // A null reference, or a variable that holds no screen: the same clear error.
    void* noScreen = nullptr;
    // Both a null reference and one pointing at a null screen give the same error, in both
    // exports.
    for (void* ref : {static_cast<void*>(nullptr), static_cast<void*>(&noScreen)}) {
        for (auto* print : {&frame::ex_impressao_frete_ctrc_varzelo, &frame::ex_Impressao_Frete_CTRC_Tombelha}) {
            try {
                print(ref);
                ADD_FAILURE() << "no error";
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "Referência à tela de fretes não informada.");
            }
        }
    }
}

} // namespace
