#pragma once
// A workstation for the window tests of the core: a fresh database, the data
// module connected to it (as data::Datacliente), a Vitaro.ini of its own and
// the clock fixed. Rows are written and read on the database fixture's own
// attachment, as another workstation would.

#include "platform/system/Clock.h"
#include "platform/ui/FormManager.h"
#include "core/Gerencial.h"
#include "platform/system/IniFile.h"
#include "tests/fixtures/TestDatabase.h"
#include "data/UDatacliente.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace vitaro::test {

class CoreFixture {
public:
    CoreFixture()
    {
        db = std::make_unique<TestDatabase>();
        if (!db->isValid()) return;
        dm = std::make_unique<data::TDatacliente>();
        dm->ConnVitaro.setParams(db->params());
        dm->conectar();
        data::Datacliente = dm.get();
        system::setConfigFilePath(iniPath());
        system::setFixedNow(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
    }

    ~CoreFixture()
    {
        closeAllWindows();
        data::Datacliente = nullptr;
        dm.reset();
        db.reset();
        system::setFixedNow({});
    }

    bool isValid() const { return db && db->isValid(); }
    QString errorString() const { return db ? db->errorString() : QString(); }

    QString iniPath() const { return dir.path() + QStringLiteral("/Vitaro.ini"); }
    void writeIni(const QString& text)
    {
        QFile f(iniPath());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }
    QString iniText() const
    {
        QFile f(iniPath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    void exec(const QString& sql, const QVector<QVariant>& params = {}) { db->exec(sql, params); }
    QVariant scalar(const QString& sql, const QVector<QVariant>& params = {}) { return db->scalar(sql, params); }

    // A staff account; flags in the order ADMINISTRADOR, CADASTRO,
    // RELATORIOS, VIAGENS, MEDICAMENTOS ("" stores NULL).
    void addUser(int codigo, const QString& nome, const QVariant& senha, const QVariant& expiracao = {},
                 const QStringList& flags = {})
    {
        QVector<QVariant> p{codigo, nome, senha, expiracao};
        for (int i = 0; i < 5; ++i) {
            const QString f = i < flags.size() ? flags[i] : QString();
            p << (f.isEmpty() ? QVariant() : QVariant(f));
        }
        exec(QStringLiteral("INSERT INTO FUNCIONARIOS (CODIGO, NOME, SENHA, EXPIRACAO, ADMINISTRADOR, CADASTRO, "
                            "RELATORIOS, VIAGENS, MEDICAMENTOS) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             p);
    }

    void addSite(int codigo, const QString& nome)
    {
        exec(QStringLiteral("INSERT INTO PADRAO (CODIGO, NOME) VALUES (?, ?)"), {codigo, nome});
    }

    // Frees every window left by a test.
    static void closeAllWindows()
    {
        QList<QPointer<QWidget>> windows;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog) windows << w;
        }
        for (const QPointer<QWidget>& w : windows) delete w.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The workstation leaves the database: its windows close and its data
    // module goes (the test then connects another one, as through the
    // application server, which must have the database to itself).
    void desligaEstacao()
    {
        closeAllWindows();
        core::F_Menu = nullptr;
        data::Datacliente = nullptr;
        dm.reset();
    }

    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    QTemporaryDir dir;
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<data::TDatacliente> dm;
};

}  // namespace vitaro::test
