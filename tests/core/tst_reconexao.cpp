// A workstation whose Firebird server restarts under it: the action that
// meets the broken connection fails and is told, nothing of it saved; the
// next action attaches again and works; a numbered transaction that was
// open is lost, and its commit says so. Locally and through the application
// server, whose own attachment breaks the same way.

#include "appserver/AppServer.h"
#include "platform/ui/Application.h"
#include "platform/ui/Messages.h"
#include "appserver/ServerThread.h"
#include "tests/fixtures/TestDatabase.h"
#include "tests/fixtures/TestServer.h"
#include "data/Datacliente.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace vitaro;
using data::TDatacliente;
using dataset::DataSet;
using test::TestServer;

namespace {

// Runs f; whether it failed (and with what).
template <typename F>
bool falha(F&& f, QString* mensagem = nullptr)
{
    try {
        f();
    } catch (const std::exception& e) {
        if (mensagem) *mensagem = QString::fromUtf8(e.what());
        return true;
    } catch (...) {
        return true;
    }
    return false;
}

}  // namespace

class TstReconexao : public QObject {
    Q_OBJECT

    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<appserver::ServerThread> m_appserver;
    std::unique_ptr<TDatacliente> m_dm;
    QString m_file;  // this row's database in the server's folder
    int m_files = 0;

    QVariant scalar(const QString& sql)
    {
        auto att = firebird::Attachment::attach(m_server->params(m_file));
        auto tra = att->startTransaction(true);
        auto st = att->prepare(*tra, sql);
        auto rs = st->open(*tra);
        const QVariant v = rs->next() ? rs->valueAt(0) : QVariant();
        rs.reset();
        st.reset();
        tra.reset();
        att->detach();
        return v;
    }

    QStringList contatos()
    {
        DataSet* ds = m_dm->TBContatos;
        ds->close();
        ds->open();
        QStringList nomes;
        for (ds->first(); !ds->eof(); ds->next()) nomes << ds->fieldByName(QStringLiteral("NOME"))->asString();
        return nomes;
    }

    void grava(const QString& nome)
    {
        DataSet* ds = m_dm->TBContatos;
        ds->append();
        ds->fieldByName(QStringLiteral("NOME"))->setValue(nome);
        ds->post();
    }

private slots:
    void initTestCase()
    {
        if (!TestServer::available()) QSKIP("no Firebird server program");
        m_server = std::make_unique<TestServer>();
        QVERIFY2(m_server->isValid(), qPrintable(m_server->errorString()));
    }

    void cleanupTestCase() { m_server.reset(); }

    void init()
    {
        m_file = QStringLiteral("r%1.fdb").arg(++m_files);
        // A database of the fixture's, copied into the server's folder
        // (quicker than creating one through the server).
        test::TestDatabase db;
        QVERIFY2(db.isValid(), qPrintable(db.errorString()));
        db.exec(QStringLiteral("INSERT INTO CONTATOS (NOME) VALUES ('ANTES')"));
        db.detach();
        QVERIFY(QFile::copy(db.path(), QDir(m_server->dirPath()).filePath(m_file)));
    }

    void cleanup()
    {
        if (data::Datacliente == m_dm.get()) data::Datacliente = nullptr;
        m_dm.reset();
        m_appserver.reset();
    }

    void serverRestarts_data()
    {
        QTest::addColumn<bool>("remoto");
        QTest::addColumn<QString>("primeira");  // the action that meets the broken connection
        for (bool remoto : {false, true}) {
            const char* modo = remoto ? "remote" : "local";
            for (const char* acao : {"consulta", "gravacao", "transacao"})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(modo), QLatin1String(acao))))
                    << remoto << QString::fromLatin1(acao);
        }
    }

    void serverRestarts()
    {
        QFETCH(bool, remoto);
        QFETCH(QString, primeira);
        if (remoto) {
            appserver::Settings s;
            s.database = m_server->databaseName(m_file);
            s.user = QStringLiteral("SYSDBA");
            s.password = m_server->password();
            s.allowAdministrator = true;
            s.port = 0;
            s.key = appserver::generateKey();
            m_appserver = std::make_unique<appserver::ServerThread>(s);
            QVERIFY2(m_appserver->start(), qPrintable(m_appserver->errorString()));
            m_dm = std::make_unique<TDatacliente>(QStringLiteral("remoto"));
            m_dm->conectaRemoto(m_appserver->url(), s.key);
        } else {
            m_dm = std::make_unique<TDatacliente>();
            m_dm->ConnVitaro.setParams(m_server->params(m_file));
            m_dm->conectar();
        }
        data::Datacliente = m_dm.get();
        ui::ScriptedMessages msgs;
        QCOMPARE(contatos(), QStringList{"ANTES"});

        // A numbered transaction open across the restart, with a row in it.
        auto dp = m_dm->criaProvider(QStringLiteral("DPSelect"));
        DataSet q(nullptr, QStringLiteral("QExec"));
        q.setProvider(dp.get());
        m_dm->IniciaTransacao(q);
        q.setCommandText(QStringLiteral("INSERT INTO CONTATOS (NOME) VALUES ('NA TRANSACAO')"));
        q.execute();

        QVERIFY(m_server->stop());
        QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));

        // The first action meets the broken connection: told, nothing saved.
        QString said;
        if (primeira == QLatin1String("consulta")) {
            QVERIFY(falha([&] { contatos(); }, &said));
        } else if (primeira == QLatin1String("gravacao")) {
            grava(QStringLiteral("DURANTE"));
            QCOMPARE(msgs.shown().size(), 1);
            said = msgs.last();
            QVERIFY2(said.startsWith(QStringLiteral("Erro ao inserir o registro!!! ")), qPrintable(said));
            // The contact typed is still being inserted, for saving again;
            // here the user drops it.
            QCOMPARE(m_dm->TBContatos->state(), dataset::DataSetState::Insert);
            QCOMPARE(m_dm->TBContatos->fieldByName(QStringLiteral("NOME"))->asString(), QStringLiteral("DURANTE"));
            m_dm->TBContatos->cancel();
            QVERIFY(m_dm->TBContatos->locate(QStringLiteral("NOME"), QStringLiteral("ANTES")));
            QVERIFY(!m_dm->TBContatos->locate(QStringLiteral("NOME"), QStringLiteral("DURANTE")));
        } else {
            q.setCommandText(QStringLiteral("INSERT INTO CONTATOS (NOME) VALUES ('OUTRA')"));
            QVERIFY(falha([&] { q.execute(); }, &said));
            QVERIFY2(said.contains(QStringLiteral("foi perdida")), qPrintable(said));
        }
        QVERIFY2(!said.isEmpty(), "the failed action is told");
        msgs.clear();

        // The next action attaches again.
        QCOMPARE(contatos(), QStringList{"ANTES"});
        grava(QStringLiteral("DEPOIS"));
        QVERIFY2(msgs.shown().isEmpty(), qPrintable(msgs.texts().join(QLatin1String(" / "))));
        QCOMPARE(contatos(), (QStringList{"ANTES", "DEPOIS"}));

        // The transaction open across the restart is lost, and its commit
        // says so; nothing of it was saved.
        QVERIFY(!m_dm->FinalizaTransacao(q));
        QCOMPARE(msgs.shown().size(), 1);
        QVERIFY2(msgs.last().contains(QStringLiteral("A transação %1 não está ativa: a conexão com o banco de dados foi "
                                                     "perdida e nada dela foi gravado")
                                          .arg(q.tag)),
                 qPrintable(msgs.last()));
        QCOMPARE(scalar(QStringLiteral("SELECT LIST(NOME) FROM (SELECT NOME FROM CONTATOS ORDER BY CODIGO)")).toString(),
                 QStringLiteral("ANTES,DEPOIS"));

        // Numbered transactions work again.
        QVERIFY(m_dm->emTransacao(q, [&] {
            q.setCommandText(QStringLiteral("INSERT INTO CONTATOS (NOME) VALUES ('NOVA')"));
            q.execute();
        }));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM CONTATOS")).toInt(), 3);
    }
};

int main(int argc, char** argv)
{
    // The desktop's application: the data module's notices are its boxes.
    ui::Application app(argc, argv);
    TstReconexao t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_reconexao.moc"
