// Deleting a patient from the patients window, locally and through the
// application server: a patient with records (exits, an exam with its
// result, a photo) is kept and the user told why; a patient without them
// goes with his photo files, and the new patient the automatic numbering
// then gives the same code shows nothing of him: no photo, no exam, no
// dispensing history.

#include "patients/FCadAss.h"
#include "tests/fixtures/WindowSuite.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/TestSupport.h"
#include "patients/PaginaDadosPessoais.h"
#include "patients/PaginaHistorico.h"
#include "laboratory/Laboratorio.h"
#include "data/Datacliente.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QtTest>

using namespace vitaro;
using dataset::DataSet;
using patients::TCadAss;

// The window under test, created by each test and reset to null in cleanup before encerra(). init
// gives every test a new database with three patients (1 ANA, 3 CAIO, 4 DORA), CAIO's exam, result
// and dispensing, and the photo files.
class TstExclusaoPaciente : public QObject, test::WindowSuite {
    Q_OBJECT

    TCadAss* w = nullptr;
    // The photo directory, made under the database's directory and stored in
    // PADRAO.DIRETORIOFOTOS, which is where the window looks for photo files.
    QString m_fotos;

    patients::PaginaDadosPessoais* dp() { return w->dadosPessoais(); }
    DataSet* pacientes() { return m_estacao.dm->TBPacientes; }

    // Writes an 8x8 image of one colour. The format follows the extension: BMP for a name ending
    // in "bmp" in any case, JPG otherwise. Since fotoMostrada samples a single pixel, the colour
    // is what tells which file the window shows.
    void foto(const QString& nome, Qt::GlobalColor cor)
    {
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(cor);
        QVERIFY(img.save(m_fotos + QLatin1Char('/') + nome, nome.endsWith(QLatin1String("bmp"), Qt::CaseInsensitive)
                                                                ? "BMP"
                                                                : "JPG"));
    }

    // The photo files of a patient, in any letter case.
    QStringList fotosDe(const QString& codigo)
    {
        QStringList out;
        // The match is on "P<code>." in any case, so "P4.jpg" and "p4.BMP" both count for code 4.
        // The dot ends the code, so "P40.bmp" would not count, and "nada.bmp" never does.
        for (const QString& n : QDir(m_fotos).entryList(QDir::Files))
            if (n.startsWith(QLatin1Char('P') + codigo + QLatin1Char('.'), Qt::CaseInsensitive)) out << n;
        return out;
    }

    // A search by code, typed and sent with Enter.
    void pesquisaCodigo(const QString& codigo)
    {
        // RadioCota switches the search to codes before the code is typed.
        test::click(w, QStringLiteral("RadioCota"));
        test::typeText(w->pesquisa, codigo);
        test::pressKey(w->pesquisa, Qt::Key_Return);
    }

    void clicaPagina(int indice)
    {
        // Clicks the centre of the tab, so the page changes through the tab bar as it would for a
        // user.
        QTabBar* bar = w->abas->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(indice).center());
    }

    // What the pages show of the current patient: his exam requests, and
    // the exits his history lists.
    int examesMostrados()
    {
        clicaPagina(TCadAss::Exames);
        DataSet* exames = m_estacao.dm->TBExameConsulta;
        // A dataset that is not open counts as zero, so a page that never opened its query reads
        // as showing no exams instead of failing.
        return exames->isActive() ? exames->recordCount() : 0;
    }
    int historicoMostrado()
    {
        clicaPagina(TCadAss::Historico);
        // The history page lists nothing until its search button is clicked. Afterwards the test
        // goes back to the personal data page, so the photo and button checks that follow act on
        // that page.
        auto* h = static_cast<patients::PaginaHistorico*>(w->paginas()->page(TCadAss::Historico));
        test::click(h->pesquisarHistorico);
        const int n = w->QHistorico->isActive() ? w->QHistorico->recordCount() : 0;
        clicaPagina(TCadAss::DadosPessoais);
        return n;
    }

    bool fotoMostrada(Qt::GlobalColor cor)
    {
        // Samples the centre pixel of the 8x8 image. A null pixmap, meaning no photo at all,
        // counts as not shown.
        const QImage img = dp()->quadroFoto->pixmap().toImage();
        return !img.isNull() && img.pixelColor(4, 4) == QColor(cor);
    }

private slots:
    void initTestCase() { laboratory::registraJanelas(); }

    void init()
    {
        // Each test gets a new database with its clock fixed at 2024-03-05 10:00. On failure, the
        // database's error text becomes the message.
        QVERIFY2(novoBanco(QDateTime(QDate(2024, 3, 5), QTime(10, 0))), qPrintable(m_db->errorString()));
        m_fotos = m_db->dirPath() + QStringLiteral("/fotos");
        QVERIFY(QDir().mkpath(m_fotos));
        // AUTOINCREMENTO 'Y' turns on the automatic numbering that Novo uses later in the test.
        exec(QStringLiteral("INSERT INTO PADRAO (CODIGO, NOME, DIRETORIOFOTOS, AUTOINCREMENTO) "
                            "VALUES (1, 'Posto Central', ?, 'Y')"),
             {m_fotos});
        exec(QStringLiteral("INSERT INTO FUNCIONARIOS (CODIGO, NOME, SENHA, EXAMES, CONSULTAS) "
                            "VALUES (1, 'ANA', 'x', 'Y', 'Y')"));
        exec(QStringLiteral("INSERT INTO PACIENTES (CODIGO, NOME) VALUES ('1', 'ANA')"));
        exec(QStringLiteral("INSERT INTO PACIENTES (CODIGO, NOME) VALUES ('3', 'CAIO')"));
        exec(QStringLiteral("INSERT INTO PACIENTES (CODIGO, NOME) VALUES ('4', 'DORA')"));
        // CAIO: an exam with its result, a dispensing, a photo.
        exec(QStringLiteral("INSERT INTO EXAMESECONSULTAS (SEQUENCIAL, DATA, PACIENTE, CATEGORIA, DESCRICAO, TIPO) "
                            "VALUES (1, '2024-03-01', '3', 'E', 'Hematologia', 2)"));
        // The result links to exam sequential 1 through EXAMENUM and names the patient by name,
        // not by code.
        exec(QStringLiteral("INSERT INTO HEMOGRAMA (EXAMENUM, PACIENTE, TIPOEXAME) VALUES (1, 'CAIO', 2)"));
        exec(QStringLiteral("INSERT INTO MEDICAMENTOS (CODIGO, NOME) VALUES (10, 'DIPIRONA')"));
        exec(QStringLiteral("INSERT INTO SAIDADEMEDICAMENTOS (MEDICAMENTO, QUANTIDADE, DATA, HORA, LOTE, PACIENTE, "
                            "CODIGOOPERADOR, OPERADOR, CODIGOUNIDADE, UNIDADE) "
                            "VALUES (10, 2, '2024-03-01', '09:00', 'L1', '3', 1, 'ANA', 1, 'Posto Central')"));
        foto(QStringLiteral("P3.bmp"), Qt::red);
        // DORA, the last code: only her photo, written twice in two cases.
        foto(QStringLiteral("P4.jpg"), Qt::blue);
        // DORA's photo again, under a lower-case name with another extension, so deleting her must
        // remove both files.
        foto(QStringLiteral("p4.BMP"), Qt::blue);
        // The file shown for a patient with no photo, as the check after ELIAS is saved expects:
        // grey, not DORA's blue.
        foto(QStringLiteral("nada.bmp"), Qt::gray);
        // Scripted messages stand in for the dialogs: answer() sets the reply, and texts() records
        // each message shown.
        m_msgs = std::make_unique<ui::ScriptedMessages>();
    }

    void cleanup()
    {
        w = nullptr;
        encerra();
    }

    // Each test runs twice, once on a local station and once through the server.
    void deleteThenNew_data() { test::Estacao::localERemoto(); }

    void deleteThenNew()
    {
        QFETCH(bool, remoto);
        m_estacao.abre(*m_db, remoto);
        w = new TCadAss;
        dp()->agendar->hide();
        w->show();
        w->activateWindow();
        // Makes the window active so the Return key and the clicks reach it.
        QApplication::setActiveWindow(w);

        // CAIO has records: kept, told why, his photo and records with him.
        pesquisaCodigo(QStringLiteral("3"));
        QCOMPARE(w->codigoAtual(), QStringLiteral("3"));
        // CAIO shows one exam and one exit before the delete, so the zeros counted later for ELIAS
        // are not vacuous.
        QCOMPARE(examesMostrados(), 1);
        QCOMPARE(historicoMostrado(), 1);
        m_msgs->answer(ui::MbYes);
        test::click(w, QStringLiteral("Exclui"));
        // Two messages are expected: the confirmation, then the error. CAIO has both an exam and a
        // dispensing, and the dispensing is the one named in the error.
        QCOMPARE(m_msgs->texts().size(), 2);
        QCOMPARE(m_msgs->texts().first(), QStringLiteral("Confirma a exclusão ?"));
        QVERIFY(m_msgs->last().startsWith(QStringLiteral("Erro ao apagar o registro!!! ")));
        QCOMPARE(m_msgs->last().section(QLatin1Char('\n'), -1),
                 QStringLiteral("Este paciente tem saídas de medicamentos registradas e não pode ser excluído."));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM PACIENTES WHERE CODIGO = '3'")), 1);
        // After the failed delete the window stays on CAIO, and his photo is still shown.
        QCOMPARE(w->codigoAtual(), QStringLiteral("3"));
        QCOMPARE(fotosDe(QStringLiteral("3")), QStringList{"P3.bmp"});
        QVERIFY(fotoMostrada(Qt::red));
        // Cleared so that the next checks count only the new messages.
        m_msgs->clear();

        // DORA has none: she goes, and her photo files with her.
        pesquisaCodigo(QStringLiteral("4"));
        QCOMPARE(w->codigoAtual(), QStringLiteral("4"));
        QVERIFY(fotoMostrada(Qt::blue));
        m_msgs->answer(ui::MbYes);
        test::click(w, QStringLiteral("Exclui"));
        // Only the confirmation appears; no error follows it.
        QCOMPARE(m_msgs->texts(), QStringList{QStringLiteral("Confirma a exclusão ?")});
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM PACIENTES WHERE CODIGO = '4'")), 0);
        QCOMPARE(fotosDe(QStringLiteral("4")), QStringList());
        // Deleting DORA leaves CAIO's photo untouched.
        QCOMPARE(fotosDe(QStringLiteral("3")), QStringList{"P3.bmp"});
        m_msgs->clear();

        // The next new patient takes her code and shows nothing of anyone
        // before him.
        test::click(w, QStringLiteral("Novo"));
        // With 1 and 3 left, the numbering gives 4, the code DORA had.
        QCOMPARE(dp()->codigo->text(), QStringLiteral("4"));
        test::typeText(w, QStringLiteral("nome"), QStringLiteral("ELIAS"));
        test::click(w, QStringLiteral("Grava"));
        QCOMPARE(m_msgs->texts(), QStringList());
        QCOMPARE(scalar(QStringLiteral("SELECT NOME FROM PACIENTES WHERE CODIGO = '4'")).toString(), QStringLiteral("ELIAS"));
        QCOMPARE(w->codigoAtual(), QStringLiteral("4"));
        // The new patient shows the no-photo image, not DORA's blue one. Searching for a photo is
        // allowed, but there is nothing of his own to delete.
        QVERIFY(fotoMostrada(Qt::gray));
        QVERIFY(dp()->buscaFoto->isEnabled() && !dp()->excluiFoto->isEnabled());
        QCOMPARE(examesMostrados(), 0);
        QCOMPARE(historicoMostrado(), 0);
        // CAIO keeps all he had.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM EXAMESECONSULTAS WHERE PACIENTE = '3'")), 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SAIDADEMEDICAMENTOS WHERE PACIENTE = '3'")), 1);
    }

    // Every kind of record keeps its patient, each told in its own words.
    void everyKindOfRecordKeepsThePatient_data()
    {
        QTest::addColumn<QString>("registro");
        QTest::addColumn<QString>("motivo");
        // Each row inserts one record of another kind for ANA (code 1). The trip row gives her
        // both by name and by code.
        QTest::newRow("consultation") << "INSERT INTO EXAMESECONSULTAS (SEQUENCIAL, PACIENTE, CATEGORIA) VALUES (7, '1', 'C')"
                                      << "exames ou consultas registrados";
        QTest::newRow("referral") << "INSERT INTO ENCAMINHAMENTOS (SEQUENCIAL, PACIENTE) VALUES (7, '1')"
                                  << "encaminhamentos registrados";
        QTest::newRow("nursing") << "INSERT INTO PROCENFERMAGEM (PROCEDIMENTO, PACIENTE) VALUES (7, '1')"
                                 << "procedimentos de enfermagem registrados";
        QTest::newRow("booking") << "INSERT INTO PACIENTESCONVENIO (SEQUENCIAL, PACIENTE) VALUES (7, '1')"
                                 << "marcações em convênios";
        QTest::newRow("trip") << "INSERT INTO AGENDAMENTO (SEQUENCIAL, PACIENTE, CODIGOPACIENTE) VALUES (7, 'ANA', '1')"
                              << "agendamentos de viagens";
    }

    void everyKindOfRecordKeepsThePatient()
    {
        QFETCH(QString, registro);
        QFETCH(QString, motivo);
        // The record is inserted before the window opens.
        exec(registro);
        foto(QStringLiteral("P1.jpg"), Qt::green);
        // This test runs on a local station only.
        m_estacao.abre(*m_db, false);
        w = new TCadAss;
        dp()->agendar->hide();
        w->show();
        pesquisaCodigo(QStringLiteral("1"));
        m_msgs->answer(ui::MbYes);
        test::click(w, QStringLiteral("Exclui"));
        QCOMPARE(m_msgs->texts().size(), 2);
        QVERIFY(m_msgs->last().startsWith(QStringLiteral("Erro ao apagar o registro!!! ")));
        // The row's reason fills the one sentence shared by all kinds of record.
        QCOMPARE(m_msgs->last().section(QLatin1Char('\n'), -1),
                 QStringLiteral("Este paciente tem %1 e não pode ser excluído.").arg(motivo));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM PACIENTES WHERE CODIGO = '1'")), 1);
        // The photo stays with the patient who was kept.
        QCOMPARE(fotosDe(QStringLiteral("1")), QStringList{"P1.jpg"});
    }
};

VITARO_UI_TEST_MAIN(TstExclusaoPaciente)
#include "tst_exclusaopaciente.moc"
