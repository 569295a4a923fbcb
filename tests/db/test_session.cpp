/*
 * Checks how db::Database components are found by name and tied to connection handles of the
 * default db::Session. Connections are adopted into the session as handles. A Database is bound
 * with setHandle and detached with setHandle(nullptr) or close, and each case closes its handles
 * through the session at the end. Names match without regard to case within one DatabaseNames
 * registry. A Query built with a registry reaches that registry's component, and one built without
 * it reaches the program's.
 */
#include "EngineFixture.h"

#include "db/engine/DatabaseError.h"

namespace {

// The connection has no folder and the velor schema; the session does not own it until it is
// adopted.
std::unique_ptr<db::Connection> memoryConnection()
{
    return db::Connection::open({}, {"velor"});
}

// Lookup ignores case, and a name with no component gives nullptr.
TEST(Session, FindsDatabasesWithoutRegardToCase)
{
    db::Database d;
    d.setDatabaseName("Data_Base");
    EXPECT_EQ(db::findDatabase("data_base"), &d);
    EXPECT_EQ(db::findDatabase("DATA_BASE"), &d);
    EXPECT_EQ(db::findDatabase("outra"), nullptr);
}

// A module finds only its own components by name: queries of a plug-in reach
// the plug-in's "Data_Base" whatever the program registered under that name,
// and the first of a module's same-named components is the one found.
TEST(Session, EachModuleFindsItsOwnComponents)
{
    auto& s = db::Session::defaultSession();
    db::ConnectionHandle hostHandle = s.adoptConnection(memoryConnection());
    db::ConnectionHandle pluginHandle = s.adoptConnection(memoryConnection());
    // Each adopted connection gets a velor.lado table with one row naming its side, so a query's
    // result shows which connection it reached.
    for (auto [handle, who] : {std::pair{hostHandle, "programa"}, std::pair{pluginHandle, "plug-in"}}) {
        s.connection(handle).execute("create table velor.lado (quem varchar2(20))");
        s.connection(handle).execute(QStringLiteral("insert into velor.lado (quem) values ('%1')").arg(who));
    }

    db::Database host;  // this program's
    host.setDatabaseName("Data_Base");
    host.setHandle(hostHandle);
    db::DatabaseNames pluginNames;  // another module's
    {
        db::Database plugin(pluginNames);
        plugin.setDatabaseName("DATA_BASE");
        plugin.setHandle(pluginHandle);
        // Second component of the same name in pluginNames; the lookup below still returns plugin,
        // the first.
        db::Database later(pluginNames);
        later.setDatabaseName("data_base");

        EXPECT_EQ(db::findDatabase(pluginNames, "Data_Base"), &plugin);
        EXPECT_EQ(db::findDatabase("Data_Base"), &host);
        db::Query ofPlugin(pluginNames);
        ofPlugin.sql().setText("select quem from velor.lado");
        ofPlugin.open();
        EXPECT_EQ(ofPlugin.field(0).asString(), "plug-in");
        db::Query ofHost;
        ofHost.sql().setText("select quem from velor.lado");
        ofHost.open();
        EXPECT_EQ(ofHost.field(0).asString(), "programa");

        // Closing the plug-in's component closes its queries only.
        plugin.close();
        EXPECT_FALSE(ofPlugin.active());
        EXPECT_TRUE(ofHost.active());
    }
    // Once plugin and later go out of scope, the registry finds nothing under the name.
    EXPECT_EQ(db::findDatabase(pluginNames, "Data_Base"), nullptr);
    EXPECT_EQ(db::findDatabase("Data_Base"), &host);
    // Host is detached before its handle is closed through the session.
    host.setHandle(nullptr);
    s.closeConnection(hostHandle);
    s.closeConnection(pluginHandle);
}

// A connection the session never adopted is refused by setHandle with this message, and the
// component stays unconnected.
TEST(Session, ForeignHandlesAreRefused)
{
    db::Database d;
    auto foreign = memoryConnection();  // not opened through the session
    try {
        d.setHandle(foreign.get());
        FAIL();
    } catch (const db::DatabaseError& e) {
        EXPECT_EQ(e.message(), "Database handle owned by a different session");
    }
    EXPECT_FALSE(d.connected());
}

TEST(Session, ParameterListChangesOnlyWhileInactiveAndFindsTheFirstLine)
{
    auto& s = db::Session::defaultSession();
    db::ConnectionHandle h = s.adoptConnection(memoryConnection());
    db::Database d;
    // Keys match without case and the first line wins, so two USER NAME lines give A; an absent
    // key gives an empty string.
    d.setParams({"USER NAME=A", "LANGUAGE=3", "user name=B"});
    EXPECT_EQ(d.paramValue("User Name"), "A");
    EXPECT_EQ(d.paramValue("nada"), "");
    d.setHandle(h);
    // While bound to a handle, the parameter list cannot change; it can again after detaching.
    EXPECT_THROW(d.setParams({}), db::DatabaseError);
    d.setHandle(nullptr);
    d.setParams({});
    s.closeConnection(h);
}

TEST(Session, DetachingNeverClosesAnAdoptedConnection)
{
    auto& s = db::Session::defaultSession();
    db::ConnectionHandle h = s.adoptConnection(memoryConnection());
    s.connection(h).exec("CREATE TABLE velor.t(x); INSERT INTO velor.t VALUES(1);");
    {
        db::Database d;
        d.setDatabaseName("Data_Base");
        d.setHandle(h);
        db::Query q;
        q.sql().add("select x from velor.t");
        q.open();
        EXPECT_TRUE(q.active());
        // close closes the data sets and detaches, but the session keeps the adopted handle, which
        // still runs statements afterwards.
        d.close();  // closes its data sets, detaches
        EXPECT_FALSE(q.active());
        EXPECT_FALSE(d.connected());
    }
    EXPECT_TRUE(s.owns(h));
    s.connection(h).exec("SELECT x FROM velor.t");
    s.closeConnection(h);
}

TEST(Session, OwnConnectionRunsAfterConnectAndClosesWithTheComponent)
{
    auto& s = db::Session::defaultSession();
    QStringList seenParams;
    // The factory records the parameter lines it receives and returns a fresh connection.
    s.registerDriver("TESTE", [&](const QStringList& p) {
        seenParams = p;
        return memoryConnection();
    });
    db::Database d;
    d.setDatabaseName("Data_Base");
    d.setDriverName("TESTE");
    d.setParams({"USER NAME=VELOR"});
    int afterConnect = 0;
    d.afterConnect = [&](db::Database&) { ++afterConnect; };
    db::Query q;
    q.sql().add("select 1 x from dual");
    // With a driver name and no handle, opening the query connects the component: the driver gets
    // the params and afterConnect runs once.
    q.open();  // connects by itself
    EXPECT_EQ(afterConnect, 1);
    EXPECT_EQ(seenParams, QStringList({"USER NAME=VELOR"}));
    db::ConnectionHandle own = d.handle();
    d.close();
    // The handle the component opened itself is released from the session by close.
    EXPECT_FALSE(s.owns(own));

    // A failing session set-up leaves the component closed.
    d.afterConnect = [](db::Database&) { throw db::DatabaseError("ORA-01979"); };
    // The throwing afterConnect makes open fail and leaves the component unconnected.
    EXPECT_THROW(d.open(), db::DatabaseError);
    EXPECT_FALSE(d.connected());
}

} // namespace
