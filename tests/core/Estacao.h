#pragma once
// A workstation's data module on a test database, as data::Datacliente:
// connected to the database itself, or through the application server run
// as it is installed (its own database user with the rights that
// vitaro-admin appserver-user gives it, and nothing more). Tests that use
// the remote mode link vitaro_appserver_lib and define VITARO_ADMIN_EXE.

#include "tests/fixtures/TestDatabase.h"
#include "data/UDatacliente.h"

#ifdef VITARO_ADMIN_EXE
#include "appserver/AppServer.h"
#include "appserver/ServerThread.h"

#include <QProcess>
#endif

#include <QtTest>

#include <memory>

namespace vitaro::test {

class Estacao {
public:
    ~Estacao() { desliga(); }

    // Replaces the data module of the previous connection, if any. Check
    // dm afterwards: a failure is recorded by QVERIFY and leaves it empty.
    void conecta(TestDatabase& db, bool remoto)
    {
        desliga();
        db.detach();
        if (remoto) {
#ifdef VITARO_ADMIN_EXE
            QProcess admin;
            admin.start(QStringLiteral(VITARO_ADMIN_EXE), {QStringLiteral("appserver-user"), db.path()});
            QVERIFY(admin.waitForFinished(120000));
            QVERIFY2(admin.exitCode() == 0, admin.readAllStandardError().constData());
            appserver::Settings s;
            s.database = db.path();
            s.port = 0;
            s.key = appserver::generateKey();
            servidor = std::make_unique<appserver::ServerThread>(s);
            QVERIFY2(servidor->start(), qPrintable(servidor->errorString()));
            auto novo = std::make_unique<data::TDatacliente>(QStringLiteral("remoto"));
            novo->conectaRemoto(servidor->url(), s.key);
            dm = std::move(novo);
#else
            QFAIL("this test has no application server");
#endif
        } else {
            auto novo = std::make_unique<data::TDatacliente>();
            novo->ConnVitaro.setParams(db.params());
            novo->conectar();
            dm = std::move(novo);
        }
        data::Datacliente = dm.get();
    }

    void desliga()
    {
        if (data::Datacliente == dm.get()) data::Datacliente = nullptr;
        dm.reset();
#ifdef VITARO_ADMIN_EXE
        servidor.reset();
#endif
    }

#ifdef VITARO_ADMIN_EXE
    std::unique_ptr<appserver::ServerThread> servidor;
#endif
    std::unique_ptr<data::TDatacliente> dm;
};

}  // namespace vitaro::test
