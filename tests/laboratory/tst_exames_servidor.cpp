// Exam requests and results with Acesso=remoto: the request, its blood
// count and its TIPO saved through the application server (run as
// installed, under its own database user), and a result the database
// refuses undoing the TIPO there too.

#include "AppServer.h"
#include "Cadastro.h"
#include "CoreFixture.h"
#include "DataControls.h"
#include "FHemograma.h"
#include "Gerencial.h"
#include "Laboratorio.h"
#include "Messages.h"
#include "PaginaExames.h"
#include "Pages.h"
#include "ServerThread.h"
#include "TestSupport.h"
#include "UDatacliente.h"

#include <QProcess>
#include <QPushButton>
#include <QtTest>

using namespace vitaro;
using laboratory::PaginaExames;
using laboratory::THemograma;
using patients::TCadAss;

// Each test gets a fresh database, application server, remote data module and TCadAss window from
// init, and cleanup destroys them again, so no state carries over between tests.
class TstExamesServidor : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;
    // Serves m_db's file under the server's own database user; the client finds it through url()
    // because init asks for port 0 instead of a fixed one.
    std::unique_ptr<appserver::ServerThread> m_server;
    // Data module in "remoto" mode, connected to m_server and published as core::Datacliente for
    // the window code while a test runs.
    std::unique_ptr<core::TDatacliente> m_dm;
    std::unique_ptr<ui::ScriptedMessages> m_msgs;
    QTemporaryDir m_dir;
    // Not owned by a smart pointer: cleanup closes it with all other windows and then clears the
    // pointer.
    TCadAss* w = nullptr;

    // Writes straight to the database file on its own attachment, bypassing the server, and
    // commits at once so the server sees the row.
    void exec(const QString& sql, const QVector<QVariant>& params = {})
    {
        auto att = m_db->attach();
        auto tra = att->startTransaction();
        att->executeImmediate(*tra, sql, params);
        tra->commit();
    }
    // Returns the first column of the first row, or a null QVariant when nothing matches; the
    // tests read that null as "no value stored".
    QVariant scalar(const QString& sql, const QVector<QVariant>& params = {})
    {
        auto att = m_db->attach();
        auto tra = att->startTransaction(true);
        auto st = att->prepare(*tra, sql);
        for (int i = 0; i < params.size(); ++i) st->setParam(i, params[i]);
        auto rs = st->open(*tra);
        QVariant v = rs->next() ? rs->valueAt(0) : QVariant();
        rs->close();
        return v;
    }
    PaginaExames* pagina() { return qobject_cast<PaginaExames*>(w->paginas()->page(TCadAss::Exames)); }

    // "&Cadastrar / Pesquisar" on the newest request, the result typed in
    // the blood count; `antes` runs before "&Gravar o exame".
    void resultado(const std::function<void()>& antes = {})
    {
        test::ScriptedModals modals;
        // Password "x" matches the SENHA seeded for ANA in init.
        modals.on(QStringLiteral("TFrmPassword"), [](QDialog& d) {
            test::typeText(&d, QStringLiteral("Edit1"), QStringLiteral("x"));
            test::click(&d, QStringLiteral("BitBtn1"));
        });
        modals.on(QStringLiteral("THemograma"), [&](QDialog& d) {
            auto* h = static_cast<THemograma*>(&d);
            // Decimal commas as typed by a user; the expected VCM of 88.89 matches 40 × 10 / 4,5 =
            // 88.888…, rounded.
            for (auto [caixa, valor] : {std::pair{"DBEdit1", "4,5"}, {"DBEdit3", "13,5"}, {"DBEdit4", "40"}}) {
                auto* e = test::find<ui::DBEdit>(h, QString::fromLatin1(caixa));
                test::typeText(e, QString::fromLatin1(valor));
                test::leave(e);
            }
            // Runs after the values are typed and before saving, so a caller can store a competing
            // row in between.
            if (antes) antes();
            test::click(h->Grava);
        });
        modals.on(QStringLiteral("TCadAss"), [&](QDialog&) {
            w->paginas()->setActivePage(TCadAss::Exames);
            w->paginas()->loadCurrent();
            test::click(pagina()->BitBtn6);
        });
        w->mostraCadastro();
        QCOMPARE(modals.shown().size(), 3);
    }

private slots:
    void initTestCase() { laboratory::registraJanelas(); }

    void init()
    {
        m_db = std::make_unique<test::TestDatabase>();
        QVERIFY2(m_db->isValid(), qPrintable(m_db->errorString()));
        exec(QStringLiteral("INSERT INTO PADRAO (CODIGO, NOME) VALUES (1, 'Posto Central')"));
        exec(QStringLiteral("INSERT INTO FUNCIONARIOS (CODIGO, NOME, SENHA, EXAMES) VALUES (1, 'ANA', 'x', 'Y')"));
        exec(QStringLiteral("INSERT INTO PACIENTES (CODIGO, NOME) VALUES ('7', 'MARIA')"));
        exec(QStringLiteral("INSERT INTO CORPOCLINICO (CODIGO, NOME) VALUES (1, 'DR. ALVES')"));
        // Detached so the admin tool can open the file; it gets up to 120000 ms (two minutes) to
        // create the server's user.
        m_db->detach();
        QProcess admin;
        admin.start(QStringLiteral(VITARO_ADMIN_EXE), {QStringLiteral("appserver-user"), m_db->path()});
        QVERIFY(admin.waitForFinished(120000));
        QVERIFY2(admin.exitCode() == 0, admin.readAllStandardError().constData());
        appserver::Settings s;
        s.database = m_db->path();
        s.port = 0;
        s.key = appserver::generateKey();
        m_server = std::make_unique<appserver::ServerThread>(s);
        QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
        m_dm = std::make_unique<core::TDatacliente>(QStringLiteral("remoto"));
        m_dm->conectaRemoto(m_server->url(), s.key);
        core::Datacliente = m_dm.get();
        QFile ini(m_dir.filePath(QStringLiteral("Vitaro.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Unidade=1 matches the PADRAO row seeded above.
        ini.write("[Vitaro]\nUnidade=1\nAcesso=remoto\n");
        ini.close();
        sys::setConfigFilePath(ini.fileName());
        // The tables are positioned on the seeded unit, employee and patient 7, which the window
        // then works on.
        m_dm->TBPadrao->open();
        QVERIFY(m_dm->TBPadrao->locate(QStringLiteral("CODIGO"), 1));
        m_dm->TBFuncionarios->open();
        QVERIFY(m_dm->TBFuncionarios->locate(QStringLiteral("CODIGO"), 1));
        m_dm->TBPacientes->open();
        QVERIFY(m_dm->TBPacientes->locate(QStringLiteral("CODIGO"), QStringLiteral("7")));
        m_msgs = std::make_unique<ui::ScriptedMessages>();
        w = new TCadAss;
    }

    void cleanup()
    {
        // Order matters: windows close while the data module still exists, and the global pointer
        // is cleared before the module is destroyed; the server goes before the database it
        // serves.
        m_msgs.reset();
        test::CoreFixture::closeAllWindows();
        w = nullptr;
        core::Datacliente = nullptr;
        m_dm.reset();
        m_server.reset();
        m_db.reset();
    }

    void requestResultAndTipoThroughTheServer()
    {
        // The request, typed on the page.
        w->show();
        w->paginas()->setActivePage(TCadAss::Exames);
        w->paginas()->loadCurrent();
        PaginaExames* p = pagina();
        test::click(p->NovoExame);
        test::pick(p, QStringLiteral("DBComboBox2"), QStringLiteral("Hematologia"));
        p->DBLookupComboBox5->pick(0);
        test::click(p->GravaExame);
        QVERIFY2(m_msgs->texts().isEmpty(), qPrintable(m_msgs->texts().join(QLatin1Char('\n'))));
        // No WHERE needed: this test creates exactly one request.
        const int exame = scalar(QStringLiteral("SELECT SEQUENCIAL FROM EXAMESECONSULTAS")).toInt();
        QVERIFY(exame > 0);
        QCOMPARE(p->DBText2->text(), QString::number(exame));
        // Closed here because resultado opens the register again through mostraCadastro.
        w->close();

        resultado();
        QVERIFY2(m_msgs->texts().isEmpty(), qPrintable(m_msgs->texts().join(QLatin1Char('\n'))));
        // TIPO becomes 2 only once the blood count is stored.
        QCOMPARE(scalar(QStringLiteral("SELECT TIPO FROM EXAMESECONSULTAS WHERE SEQUENCIAL = ?"), {exame}).toInt(), 2);
        QCOMPARE(scalar(QStringLiteral("SELECT VCM FROM HEMOGRAMA WHERE EXAMENUM = ?"), {exame}).value<Decimal>().toString(),
                 QStringLiteral("88.89"));
        QCOMPARE(scalar(QStringLiteral("SELECT MEDICO FROM HEMOGRAMA WHERE EXAMENUM = ?"), {exame}).toString(),
                 QStringLiteral("DR. ALVES"));
    }

    // Another workstation stores the result first: the refusal is told and
    // the request keeps no TIPO on the server either.
    void refusedResultLeavesNoTipo()
    {
        // Inserted directly with no TIPO, so TIPO starts out null.
        exec(QStringLiteral("INSERT INTO EXAMESECONSULTAS (DATA, DESCRICAO, PACIENTE, CATEGORIA) VALUES "
                            "('2024-03-01', 'Hematologia', '7', 'E')"));
        const int exame = scalar(QStringLiteral("SELECT SEQUENCIAL FROM EXAMESECONSULTAS")).toInt();
        resultado([&] { exec(QStringLiteral("INSERT INTO HEMOGRAMA (EXAMENUM) VALUES (?)"), {exame}); });
        // Exactly one message is expected: the insert error, with the database's text appended.
        QCOMPARE(m_msgs->shown().size(), 1);
        QVERIFY(m_msgs->last().startsWith(QStringLiteral("Erro ao inserir o registro!!! ")));
        QVERIFY(scalar(QStringLiteral("SELECT TIPO FROM EXAMESECONSULTAS WHERE SEQUENCIAL = ?"), {exame}).isNull());
        QVERIFY(scalar(QStringLiteral("SELECT VCM FROM HEMOGRAMA WHERE EXAMENUM = ?"), {exame}).isNull());
        // The list holds what the server holds.
        QVERIFY(m_dm->TBExameConsulta->fieldByName(QStringLiteral("TIPO"))->isNull());
    }
};

VITARO_UI_TEST_MAIN(TstExamesServidor)
#include "tst_exames_servidor.moc"
