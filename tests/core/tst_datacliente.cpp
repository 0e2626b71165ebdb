// The data module against a real database: every chain opens, changes are
// applied at once, refused changes are reported and undone, numbered
// transactions commit only their own work.

#include "platform/ui/Application.h"
#include "platform/system/Clock.h"
#include "platform/ui/DesktopNotices.h"
#include "platform/firebird/Firebird.h"
#include "platform/ui/Messages.h"
#include "tests/fixtures/TestDatabase.h"
#include "data/Datacliente.h"
#include "platform/system/UserNotices.h"

#include <QApplication>
#include <QtTest>

using namespace vitaro;
using data::TDatacliente;
using dataset::DataSet;

// Each test gets a fresh TestDatabase and a new data module connected to it. Statements run
// through the fixture use a separate attachment, so they stand in for another workstation and see
// only committed work.
class TstDatacliente : public QObject {
    Q_OBJECT

private:
    // cleanup resets m_dm before m_db, so the data module, which holds a connection to this
    // database, goes first.
    std::unique_ptr<test::TestDatabase> m_db;
    std::unique_ptr<TDatacliente> m_dm;

    // Runs a statement on the fixture's attachment, as another workstation
    // would.
    void elsewhere(const QString& sql, const QVector<QVariant>& params = {}) { m_db->exec(sql, params); }
    // Reads through the fixture's attachment; the checks below rely on it seeing only what the
    // data module has committed.
    QVariant scalar(const QString& sql, const QVector<QVariant>& params = {}) { return m_db->scalar(sql, params); }

    // A commit trigger that refuses ("Commit recusado") the commit of a
    // transaction that asks it to (recusaOCommit); the data module attaches
    // again, since database triggers are read when a connection attaches.
    void recusaCommits()
    {
        // The exception text is what the failed-commit tests look for in the messages.
        elsewhere("CREATE EXCEPTION E_RECUSA 'Commit recusado'");
        // The trigger raises only when the committing transaction set RECUSA to '1', so every
        // other commit goes through.
        elsewhere("CREATE TRIGGER T_RECUSA ON TRANSACTION COMMIT AS BEGIN "
                  "IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'RECUSA') = '1') THEN EXCEPTION E_RECUSA; END");
        m_dm->ConnVitaro.close();
        m_dm->ConnVitaro.open();
    }
    // The transaction of q asks for its commit to be refused.
    static void recusaOCommit(DataSet& q)
    {
        // A USER_TRANSACTION context variable lasts only as long as the transaction that set it.
        // So only q's current transaction gets refused, and q must already be inside the
        // transaction started by IniciaTransacao.
        q.setCommandText("SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'RECUSA', '1') FROM RDB$DATABASE");
        q.execute();
    }

private slots:
    void init()
    {
        m_db = std::make_unique<test::TestDatabase>();
        QVERIFY2(m_db->isValid(), qPrintable(m_db->errorString()));
        m_dm = std::make_unique<TDatacliente>();
        m_dm->ConnVitaro.setParams(m_db->params());
        // The module connects with the fixture's parameters before each test; some tests rely on
        // datasets it leaves open, such as TBAuxFluxo.
        m_dm->conectar();
    }

    void cleanup()
    {
        m_dm.reset();
        m_db.reset();
        // Clears the time fixed by auditColumnsAreFilledOverWhatTheWindowSet, so later tests are
        // not affected by it.
        system::setFixedNow({});
    }

    void everyChainOpensWithItsText()
    {
        // Adding or removing a dataset in the module changes this count.
        QCOMPARE(m_dm->chains().size(), 36);
        for (DataSet* ds : m_dm->chains()) {
            // Each parameter gets a value of its declared type: date parameters a date, all others
            // 1. This is only so that the text runs; the rows returned do not matter.
            for (int i = 0; i < ds->params().count(); ++i) {
                auto& p = ds->params().at(i);
                if (p.declaredType() == dataset::FieldType::Date) p.setValue(QDate(2024, 3, 5));
                else p.setValue(1);
            }
            // Both firebird and dataset errors become a failure that names the chain, so a broken
            // SQL text is found at once.
            try {
                ds->open();
            } catch (const firebird::Error& e) {
                QFAIL(qPrintable(ds->objectName() + QStringLiteral(": ") + e.message()));
            } catch (const dataset::DataSetError& e) {
                QFAIL(qPrintable(ds->objectName() + QStringLiteral(": ") + e.message()));
            }
            QVERIFY2(ds->isActive(), qPrintable(ds->objectName()));
            QVERIFY2(ds->fieldCount() > 0, qPrintable(ds->objectName()));
            ds->close();
        }
        // The entry formats belong to the fields.
        QCOMPARE(m_dm->TBPacientes->fieldByName("NASCIMENTO")->def().editMask, QStringLiteral("!99/99/0000;1;_"));
        QCOMPARE(m_dm->TBVisaCad->fieldByName("CEP")->def().editMask, QStringLiteral("00000\\-999;0;_"));
        QVERIFY(m_dm->TBExamConv->fieldByName("VALOR")->def().currency);
        QVERIFY(m_dm->TBPacientes->fieldByName("CODIGO")->def().required);
    }

    void keyGivenByTheDatabaseIsInTheCachedRow()
    {
        DataSet* ds = m_dm->TBClasses;
        ds->open();
        ds->append();
        ds->fieldByName("SECAO")->setValue(QStringLiteral("Analgésicos"));
        ds->post();
        // changeCount 0 right after post shows the insert was applied at once rather than kept
        // pending.
        QCOMPARE(ds->changeCount(), 0);
        // The key was given by the database and copied back into the cached row; the edit and
        // delete below use it to find the row.
        const int key = ds->fieldByName("CODIGO")->asInteger();
        QVERIFY(key > 0);
        QCOMPARE(scalar("SELECT SECAO FROM CLASSES WHERE CODIGO = ?", {key}).toString(), QStringLiteral("Analgésicos"));
        // The new row can be changed and deleted at once.
        ds->edit();
        ds->fieldByName("SECAO")->setValue(QStringLiteral("Antibióticos"));
        ds->post();
        QCOMPARE(scalar("SELECT SECAO FROM CLASSES WHERE CODIGO = ?", {key}).toString(), QStringLiteral("Antibióticos"));
        ds->deleteRecord();
        QVERIFY(scalar("SELECT COUNT(*) FROM CLASSES").toInt() == 0);
    }

    void rowDeletedElsewhereIsReportedAndReappears()
    {
        // Another attachment inserts the row before open and deletes it after, so the cache still
        // holds a row the database no longer has.
        elsewhere("INSERT INTO CLASSES (CODIGO, SECAO) VALUES (5, 'Vitaminas')");
        DataSet* ds = m_dm->TBClasses;
        ds->open();
        QCOMPARE(ds->recordCount(), 1);
        elsewhere("DELETE FROM CLASSES WHERE CODIGO = 5");

        ui::ScriptedMessages msgs;
        // The delete finds no row in the database. It is reported as one error box, and the row is
        // put back in the cache as it was.
        ds->deleteRecord();
        QCOMPARE(msgs.shown().size(), 1);
        QVERIFY(msgs.last().startsWith(QStringLiteral("Erro ao apagar o registro!!! \r\n"
                                                      "Anote a mensagem abaixo e a envie para a Corvel:\r\n")));
        QCOMPARE(msgs.shown().first().kind, ui::MsgKind::Error);
        // After the refusal the row is restored, nothing is pending, and the state is Browse
        // again.
        QCOMPARE(ds->recordCount(), 1);
        QCOMPARE(ds->fieldByName("SECAO")->asString(), QStringLiteral("Vitaminas"));
        QCOMPARE(ds->changeCount(), 0);
        QCOMPARE(ds->state(), dataset::DataSetState::Browse);
    }

    // Each row inserts one record, then another attachment changes a column the chain uses to find
    // the row when updating. Editing a different field then matches no row and is refused.
    void updateRefusedWhenAWhereColumnChangedElsewhere_data()
    {
        QTest::addColumn<QString>("chain");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("otherChange");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("newValue");
        QTest::addColumn<QString>("oldValue");
        QTest::newRow("service description changed")
            << "TBExamConv"
            << "INSERT INTO EXAMECONSULTACONVENIOS (ESTABELECIMENTO, EXAMECONSULTA, DESCRICAO, VALOR) VALUES (1, 1, 'Raio X', 10)"
            << "UPDATE EXAMECONSULTACONVENIOS SET DESCRICAO = 'Raio-X' WHERE EXAMECONSULTA = 1"
            << "VALOR" << "12,5" << "10";
        QTest::newRow("patient colour changed")
            << "TBPacientes"
            << "INSERT INTO PACIENTES (CODIGO, NOME, COR, SEXO) VALUES ('7', 'ANA', 'PARDA', 'FEMININO')"
            << "UPDATE PACIENTES SET COR = 'BRANCA' WHERE CODIGO = '7'"
            << "NOME" << "ANA MARIA" << "ANA";
        QTest::newRow("trip sector changed")
            << "TBAgendamento"
            << "INSERT INTO AGENDAMENTO (SEQUENCIAL, HORACONSULTA, SETOR, PACIENTE) VALUES (3, '08:00', 4, 'JOAO')"
            << "UPDATE AGENDAMENTO SET SETOR = 5 WHERE SEQUENCIAL = 3"
            << "HORACONSULTA" << "09:30" << "08:00";
    }

    void updateRefusedWhenAWhereColumnChangedElsewhere()
    {
        QFETCH(QString, chain);
        QFETCH(QString, setup);
        QFETCH(QString, otherChange);
        QFETCH(QString, field);
        QFETCH(QString, newValue);
        QFETCH(QString, oldValue);
        // The referral places of the trip's sector, before and after.
        for (int setor : {4, 5}) elsewhere("INSERT INTO LOCAISENCAMINHAMENTOS (CODIGO, NOME) VALUES (?, 'LOCAL')", {setor});
        elsewhere(setup);
        DataSet* ds = m_dm->findChild<DataSet*>(chain);
        QVERIFY(ds);
        // Parameters are cleared and the text replaced by a plain SELECT of the provider's table,
        // so the single setup row is read whatever the chain's own filter.
        ds->params().reconcile({});
        ds->setCommandText(QStringLiteral("SELECT * FROM %1").arg(m_dm->providerOf(ds)->table()));
        ds->open();
        QCOMPARE(ds->recordCount(), 1);
        elsewhere(otherChange);

        ui::ScriptedMessages msgs;
        ds->edit();
        ds->fieldByName(field)->setAsString(newValue);
        // The post is refused with one message; the typed value stays in the buffer and nothing is
        // queued.
        ds->post();
        QCOMPARE(msgs.shown().size(), 1);
        QVERIFY(msgs.last().startsWith(QStringLiteral("Erro ao editar o registro!!! \r\n")));
        // Still being edited with what was typed, nothing of it pending;
        // cancelled, the row as it was read.
        QCOMPARE(ds->state(), dataset::DataSetState::Edit);
        QCOMPARE(ds->fieldByName(field)->asString(), newValue);
        QCOMPARE(ds->changeCount(), 0);
        // Cancel brings back the value as first read, for example "10" for VALOR after "12,5" was
        // refused.
        ds->cancel();
        QCOMPARE(ds->fieldByName(field)->asString(), oldValue);
        QCOMPARE(ds->changeCount(), 0);
    }

    // A registry's row without its name is not posted: the message names
    // the field, the row stays being inserted and nothing reaches the
    // database. The medicine's code, typed by the user, likewise.
    void registryRowsNeedTheirName_data()
    {
        QTest::addColumn<QString>("chain");
        QTest::addColumn<QString>("field");
        // TBMedicamentos appears twice, once for NOME and once for CODIGO. Each row is named from
        // chain and field, for example "TBClasses SECAO".
        for (const auto& [chain, field] : {std::pair{"TBPacientes", "NOME"}, {"TBFuncionarios", "NOME"},
                                           {"TBClasses", "SECAO"}, {"TBCorpoClinico", "NOME"},
                                           {"TBTipoConsulta", "NOME"}, {"TBLocalEncaminhamento", "NOME"},
                                           {"TBConvenios", "NOME"}, {"TBExamConv", "DESCRICAO"},
                                           {"TBFornecedores", "NOME"}, {"TBMedicamentos", "NOME"},
                                           {"TBMedicamentos", "CODIGO"}, {"TBMaterialdeConsumo", "NOME"},
                                           {"TBContatos", "NOME"}, {"TBVisaCad", "ESTABELECIMENTO"}})
            QTest::addRow("%s %s", chain, field) << QString::fromLatin1(chain) << QString::fromLatin1(field);
    }

    void registryRowsNeedTheirName()
    {
        QFETCH(QString, chain);
        QFETCH(QString, field);
        DataSet* ds = m_dm->findChild<DataSet*>(chain);
        QVERIFY(ds);
        // Parameters are filled as in everyChainOpensWithItsText, only so that the chain can open.
        for (int i = 0; i < ds->params().count(); ++i) {
            auto& p = ds->params().at(i);
            if (p.declaredType() == dataset::FieldType::Date) p.setValue(QDate(2024, 3, 5));
            else p.setValue(1);
        }
        ds->open();
        ds->append();
        // Everything the chain's rules ask but the field under test.
        for (const char* outro : {"CODIGO", "NOME"}) {
            if (field == QLatin1String(outro)) continue;
            dataset::Field* f = ds->findField(QString::fromLatin1(outro));
            if (f && f->def().required) f->setValue(f->isText() ? QVariant(QStringLiteral("1")) : QVariant(1));
        }
        // Two spaces count as not filled, so a blank value is refused the same as a missing one.
        ds->fieldByName(field)->setValue(QStringLiteral("  "));
        QString campo;
        // The error carries the field's name. If post does not throw, campo stays empty and the
        // comparison below fails.
        try {
            ds->post();
        } catch (const dataset::DataSetError& e) {
            campo = e.field();
            QVERIFY2(e.message().endsWith(QStringLiteral("' deve ser preenchido.")), qPrintable(e.message()));
        }
        QCOMPARE(campo, field);
        // The row stays in Insert; after cancel the table is still empty, so nothing reached the
        // database.
        QCOMPARE(ds->state(), dataset::DataSetState::Insert);
        ds->cancel();
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(m_dm->providerOf(ds)->table())).toInt(), 0);
    }

    // A value the database refuses for a column of the record being saved
    // is told naming the field as the window calls it; the record stays
    // being inserted with what was typed.
    void columnRefusedByTheDatabaseIsNamed()
    {
        DataSet* ds = m_dm->TBMedicamentos;
        ds->open();
        // With the client-side rule off, the empty code reaches the database and the refusal comes
        // from there.
        ds->fieldByName(QStringLiteral("CODIGO"))->def().required = false;  // the database's rule alone
        // The message shows 'Código': the accelerator ampersand and the trailing colon are
        // stripped from the caption.
        ds->setFieldCaption(QStringLiteral("CODIGO"), QStringLiteral("&Código:"));
        ui::ScriptedMessages msgs;
        ds->append();
        ds->fieldByName("NOME")->setValue("DIPIRONA");
        ds->post();
        QCOMPARE(msgs.texts(), QStringList{QStringLiteral("Erro ao inserir o registro!!! \r\nAnote a mensagem abaixo e a "
                                                          "envie para a Corvel:\r\nO campo 'Código' não foi preenchido "
                                                          "ou tem um valor não permitido: corrija-o e grave novamente.")});
        QCOMPARE(ds->state(), dataset::DataSetState::Insert);
        QCOMPARE(ds->fieldByName("NOME")->asString(), QStringLiteral("DIPIRONA"));
        // Nothing is queued after the refusal, so the same insert can be corrected and posted
        // again.
        QCOMPARE(ds->changeCount(), 0);
        ds->fieldByName("CODIGO")->setValue(10);
        ds->post();
        QCOMPARE(ds->state(), dataset::DataSetState::Browse);
        QCOMPARE(scalar("SELECT NOME FROM MEDICAMENTOS WHERE CODIGO = 10").toString(), QStringLiteral("DIPIRONA"));
    }

    // Row 1 has COR NULL and SEXO empty, row 2 the other way round. The update and the delete must
    // each still match their row with no message.
    void whereColumnsHoldingEmptyOrNullStillLocateTheRow()
    {
        elsewhere("INSERT INTO PACIENTES (CODIGO, NOME, COR, SEXO) VALUES ('1', 'A', NULL, '')");
        elsewhere("INSERT INTO PACIENTES (CODIGO, NOME, COR, SEXO) VALUES ('2', 'B', '', NULL)");
        DataSet* ds = m_dm->TBPacientes;
        ds->setCommandText("SELECT * FROM PACIENTES ORDER BY CODIGO");
        ds->open();
        ui::ScriptedMessages msgs;
        ds->first();
        ds->edit();
        ds->fieldByName("NOME")->setValue("AA");
        ds->post();
        QCOMPARE(scalar("SELECT NOME FROM PACIENTES WHERE CODIGO = '1'").toString(), QStringLiteral("AA"));
        // ORDER BY CODIGO makes the last row code '2'.
        ds->last();
        ds->deleteRecord();
        QVERIFY(msgs.shown().isEmpty());
        QCOMPARE(scalar("SELECT COUNT(*) FROM PACIENTES").toInt(), 1);
    }

    void auditColumnsAreFilledOverWhatTheWindowSet()
    {
        elsewhere("INSERT INTO FUNCIONARIOS (CODIGO, NOME) VALUES (1, 'MARIA DAS DORES')");
        // Opened so that its current row, the one inserted above, can be the source of the audit
        // name.
        m_dm->TBFuncionarios->open();
        // A fixed clock makes the expected date and time exact.
        system::setFixedNow(QDateTime(QDate(2026, 3, 4), QTime(10, 20, 30)));
        DataSet* ds = m_dm->TBPacientes;
        ds->open();
        ds->append();
        ds->fieldByName("CODIGO")->setValue("123");
        ds->fieldByName("NOME")->setValue("JOANA");
        ds->fieldByName("RESPMUDANCA")->setValue("OUTRO");
        ds->fieldByName("DATAMUDANCA")->setValue(QDate(2000, 1, 1));
        // RESPMUDANCA and DATAMUDANCA set by the window are replaced at post: the name comes from
        // TBFuncionarios' current row, and date and time from the clock.
        ds->post();
        QCOMPARE(scalar("SELECT RESPMUDANCA FROM PACIENTES WHERE CODIGO = '123'").toString(),
                 QStringLiteral("MARIA DAS DORES"));
        QCOMPARE(scalar("SELECT DATAMUDANCA FROM PACIENTES WHERE CODIGO = '123'").toDate(), QDate(2026, 3, 4));
        QCOMPARE(scalar("SELECT HORAMUDANCA FROM PACIENTES WHERE CODIGO = '123'").toTime(), QTime(10, 20, 30));
    }

    void patientWithoutCodeIsNotPosted()
    {
        DataSet* ds = m_dm->TBPacientes;
        ds->open();
        ds->append();
        ds->fieldByName("NOME")->setValue("SEM CODIGO");
        // The missing code is caught before the database: post throws, and the count below shows
        // no row was sent.
        QVERIFY_THROWS_EXCEPTION(dataset::DataSetError, ds->post());
        QCOMPARE(ds->state(), dataset::DataSetState::Insert);
        ds->cancel();
        QCOMPARE(scalar("SELECT COUNT(*) FROM PACIENTES").toInt(), 0);
    }

    void numberedTransactionsCommitOnlyTheirOwn()
    {
        // Both datasets share one provider, yet each gets its own transaction number, taken in
        // order from ContadorTransacao.
        auto p1 = m_dm->criaProvider("DPSelect");
        DataSet a(nullptr, "QA"), b(nullptr, "QB");
        a.setProvider(p1.get());
        b.setProvider(p1.get());
        const int before = m_dm->ContadorTransacao;
        m_dm->IniciaTransacao(a);
        m_dm->IniciaTransacao(b);
        QCOMPARE(a.tag, before + 1);
        QCOMPARE(b.tag, before + 2);
        a.setCommandText("INSERT INTO CLASSES (CODIGO, SECAO) VALUES (1, 'A')");
        a.execute();
        b.setCommandText("INSERT INTO CLASSES (CODIGO, SECAO) VALUES (2, 'B')");
        b.execute();
        // b is committed first. a's insert is still uncommitted, so the fixture sees only code 2.
        QVERIFY(m_dm->FinalizaTransacao(b));
        QCOMPARE(scalar("SELECT LIST(CODIGO) FROM CLASSES").toString(), QStringLiteral("2"));
        QVERIFY(m_dm->ConnVitaro.inTransaction(a.tag));
        QVERIFY(m_dm->FinalizaTransacao(a));
        QCOMPARE(scalar("SELECT COUNT(*) FROM CLASSES").toInt(), 2);
        // Once both are finished, the connection has no transaction left.
        QCOMPARE(m_dm->ConnVitaro.activeTransactions(), 0);
    }

    void failedCommitReturnsFalseAndLeavesNoTransaction()
    {
        // Installing the trigger reopens the connection, so it comes before the provider and
        // transaction are made.
        recusaCommits();
        auto p = m_dm->criaProvider("DPSelect");
        DataSet q(nullptr, "QExec");
        q.setProvider(p.get());
        m_dm->IniciaTransacao(q);
        q.setCommandText("INSERT INTO CLASSES (CODIGO, SECAO) VALUES (9, 'X')");
        q.execute();
        recusaOCommit(q);
        ui::ScriptedMessages msgs;
        // The refused commit returns false, shows one message containing the trigger's text, and
        // drops the transaction. The insert is rolled back too, leaving CLASSES empty.
        QVERIFY(!m_dm->FinalizaTransacao(q));
        QCOMPARE(msgs.shown().size(), 1);
        QVERIFY(msgs.last().startsWith(
            QStringLiteral("Falha na operação!!! Anote a mensagem abaixo e envie para a Corvel: \n")));
        QVERIFY(msgs.last().contains(QStringLiteral("Commit recusado")));
        QVERIFY(!m_dm->ConnVitaro.inTransaction(q.tag));
        QCOMPARE(m_dm->ConnVitaro.activeTransactions(), 0);
        QCOMPARE(scalar("SELECT COUNT(*) FROM CLASSES").toInt(), 0);
    }

    // Without the desktop (the application server) the data module shows no
    // box, yet a refused change is undone and a failed commit says so; any
    // notices installed in its place get the texts the boxes would show.
    void noticesReachOnlyTheInstalledSeam_data()
    {
        QTest::addColumn<bool>("recording");
        QTest::newRow("no notices") << false;
        QTest::newRow("notices of another interface") << true;
    }

    void noticesReachOnlyTheInstalledSeam()
    {
        QFETCH(bool, recording);
        // Records every notice. waits goes up on beginWait and down on endWait, so 0 at the end
        // means each wait was closed.
        struct Recorder : system::UserNotices {
            QStringList messages, errors;
            int waits = 0;
            void message(const QString& t) override { messages << t; }
            void error(const QString& t) override { errors << t; }
            void beginWait() override { ++waits; }
            void endWait() override { --waits; }
        } recorder;
        // nullptr installs no notices at all, the case where nothing should be shown anywhere.
        system::setUserNotices(recording ? &recorder : nullptr);
        // Its destructor reinstalls the desktop notices even when a failed check leaves the test
        // early, so later tests get boxes again.
        struct Restore {
            ~Restore() { ui::installDesktopNotices(); }
        } restore;
        // Boxes are scripted only to prove that none appears while other notices are installed.
        ui::ScriptedMessages boxes;

        elsewhere("INSERT INTO CLASSES (CODIGO, SECAO) VALUES (5, 'Vitaminas')");
        DataSet* ds = m_dm->TBClasses;
        ds->open();
        elsewhere("DELETE FROM CLASSES WHERE CODIGO = 5");
        // Same delete-elsewhere case as rowDeletedElsewhereIsReportedAndReappears; the undo must
        // happen whatever notices are installed.
        ds->deleteRecord();
        QCOMPARE(ds->recordCount(), 1);
        QCOMPARE(ds->changeCount(), 0);
        QCOMPARE(ds->state(), dataset::DataSetState::Browse);

        recusaCommits();
        auto p = m_dm->criaProvider("DPSelect");
        DataSet q(nullptr, "QExec");
        q.setProvider(p.get());
        m_dm->IniciaTransacao(q);
        recusaOCommit(q);
        QVERIFY(!m_dm->FinalizaTransacao(q));
        QCOMPARE(m_dm->ConnVitaro.activeTransactions(), 0);

        QVERIFY(boxes.shown().isEmpty());
        if (recording) {
            // The refused delete goes to error() and the failed commit to message(), one each.
            QCOMPARE(recorder.errors.size(), 1);
            QVERIFY(recorder.errors.first().startsWith(QStringLiteral("Erro ao apagar o registro!!! \r\n")));
            QCOMPARE(recorder.messages.size(), 1);
            QVERIFY(recorder.messages.first().contains(QStringLiteral("Commit recusado")));
            QCOMPARE(recorder.waits, 0);
        } else {
            QVERIFY(recorder.errors.isEmpty() && recorder.messages.isEmpty());
        }
    }

    // A duplicate key in the second insert throws and rolls back the whole transaction, including
    // the first insert.
    void failedStatementRollsItsTransactionBack()
    {
        auto p = m_dm->criaProvider("DPSelect");
        DataSet q(nullptr, "QExec");
        q.setProvider(p.get());
        m_dm->IniciaTransacao(q);
        q.setCommandText("INSERT INTO CLASSES (CODIGO, SECAO) VALUES (1, 'A')");
        q.execute();
        q.setCommandText("INSERT INTO CLASSES (CODIGO, SECAO) VALUES (1, 'DUPLICADO')");
        QVERIFY_THROWS_EXCEPTION(firebird::Error, q.execute());
        QCOMPARE(m_dm->ConnVitaro.activeTransactions(), 0);
        QCOMPARE(scalar("SELECT COUNT(*) FROM CLASSES").toInt(), 0);
    }

    // A misspelt keyword raises a database error with a non-zero code and a message, and the
    // dataset stays closed.
    void malformedTextThroughTheGenericChannel()
    {
        auto p = m_dm->criaProvider("DPSelect");
        DataSet q(nullptr, "QSelect");
        q.setProvider(p.get());
        q.setCommandText("SELEC * FROM PACIENTES");
        try {
            q.open();
            QFAIL("a malformed text opened");
        } catch (const firebird::Error& e) {
            QVERIFY(e.isDatabaseError());
            QVERIFY(e.gdsCode() != 0);
            QVERIFY(!e.message().isEmpty());
        }
        QVERIFY(!q.isActive());
        // A text with a quote inside a parameter is only a value.
        q.setCommandText("SELECT * FROM PACIENTES WHERE NOME CONTAINING :NOME");
        q.paramByName("nome").setValue(QStringLiteral("o'br'; DELETE FROM PACIENTES"));
        q.open();
        QCOMPARE(q.recordCount(), 0);
    }

    // abrebanco leaves the dataset without a remote server for "REMOTO" in upper case, and sets
    // one for "remoto".
    void remoteAttachOnlyOnTheExactWordForAbrebanco()
    {
        m_dm->TipoAcesso = QStringLiteral("REMOTO");
        auto p = m_dm->criaProvider("DPSelect");
        DataSet q(nullptr, "Q");
        q.setProvider(p.get());
        m_dm->abrebanco(q);
        QVERIFY(q.remoteServer() == nullptr);
        // Attached, then its transaction is asked of the application server,
        // which this data module never connected.
        QVERIFY_THROWS_EXCEPTION(firebird::Error, m_dm->IniciaTransacao(q));
        QVERIFY(q.remoteServer() != nullptr);
        QVERIFY(!m_dm->ConnVitaro.inTransaction(q.tag));

        m_dm->TipoAcesso = QStringLiteral("remoto");
        DataSet r(nullptr, "R");
        r.setProvider(p.get());
        m_dm->abrebanco(r);
        QVERIFY(r.remoteServer() != nullptr);
    }

    // The hook throws each time it runs, yet opening and moving still succeed. calls > 0 shows the
    // hook did run.
    void dataChangeHookErrorsAreIgnored()
    {
        elsewhere("INSERT INTO CONVENIOS (CODIGO, NOME) VALUES (1, 'UNIMED')");
        int calls = 0;
        m_dm->setConveniosHook([&] {
            ++calls;
            throw std::runtime_error("falha no gancho");
        });
        m_dm->TBConvenios->open();
        m_dm->TBConvenios->first();
        QVERIFY(calls > 0);
        m_dm->setConveniosHook(nullptr);
    }

    // TBAuxFluxo is active without being opened here. Its rows come back in name order or code
    // order according to the index: Amoxicilina first by Nome, code 1 first by Codigo.
    void auxFluxoKeepsRowsInEitherOrder()
    {
        DataSet* t = m_dm->TBAuxFluxo;
        QVERIFY(t->isActive());
        const QList<QPair<int, QString>> rows = {{3, "Dipirona"}, {1, "Paracetamol"}, {2, "Amoxicilina"}};
        for (const auto& [code, name] : rows) {
            t->append();
            t->fieldByName("Codigo")->setValue(code);
            t->fieldByName("Nome")->setValue(name);
            t->post();
        }
        t->setIndexName("Nome");
        t->first();
        QCOMPARE(t->fieldByName("Nome")->asString(), QStringLiteral("Amoxicilina"));
        t->setIndexName("Codigo");
        t->first();
        QCOMPARE(t->fieldByName("Codigo")->asInteger(), 1);
        while (!t->isEmpty()) t->deleteRecord();
        QCOMPARE(t->recordCount(), 0);
    }
};

// A plain main instead of a test macro, so that the data module runs under the desktop's
// ui::Application.
int main(int argc, char** argv)
{
    // The desktop's application: the data module's notices are its boxes.
    ui::Application app(argc, argv);
    TstDatacliente t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_datacliente.moc"
