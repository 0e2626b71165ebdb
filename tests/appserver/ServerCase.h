#pragma once
// What the application server suites that give each case a server of its
// own on one test database share: the database, the case's key and server
// (with what the suite changes in every case's settings, then what the case
// changes), a client of that server, and the statements other attachments
// run.
//
//   class TstX : public QObject, protected test::ServerCase {
//       ...
//   public:
//       TstX() : ServerCase([](appserver::Settings& s) { s.workers = 4; }) {}
//   };

#include "appserver/AppServer.h"
#include "appserver/ServerThread.h"
#include "platform/remote/SoapConnection.h"
#include "tests/fixtures/AppServerSettings.h"
#include "tests/fixtures/Queries.h"
#include "tests/fixtures/TestDatabase.h"

#include <QString>
#include <QtTest>

#include <functional>
#include <memory>
#include <utility>

namespace vitaro::test {

class ServerCase {
protected:
    using Adjust = std::function<void(appserver::Settings&)>;

    explicit ServerCase(Adjust suite = {}) : m_suite(std::move(suite)) {}

    // Made once for the suite (making a database takes a while).
    void openDatabase()
    {
        m_db = std::make_unique<TestDatabase>();
        QVERIFY2(m_db->isValid(), qPrintable(m_db->errorString()));
    }

    // The case's server, on a new key.
    void startServer(const Adjust& adjust = {})
    {
        appserver::Settings s = ownerServerSettings(m_db->path(), m_key);
        if (m_suite) m_suite(s);
        if (adjust) adjust(s);
        m_server = std::make_unique<appserver::ServerThread>(s);
        QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
    }

    // A workstation's connection to the case's server.
    std::unique_ptr<remote::SoapConnection> client()
    {
        auto c = std::make_unique<remote::SoapConnection>();
        c->setUrl(m_server->url());
        c->setKey(m_key);
        c->connectToServer();
        return c;
    }

    // Statements of other attachments whose text holds `marker` running
    // now, as the monitoring tables show them.
    int running(const QString& marker)
    {
        return selectValue(m_db->attachment(),
                           QStringLiteral("SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$STATE = 1 "
                                          "AND MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND MON$SQL_TEXT CONTAINING ?"),
                           {marker})
            .toInt();
    }

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<appserver::ServerThread> m_server;
    QString m_key;

private:
    Adjust m_suite;
};

}  // namespace vitaro::test
