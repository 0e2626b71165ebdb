// The trip reports against a real database: the passenger list of the
// board's date (all passengers, or one car's within departure times), the
// trip balance of a period and the monthly schedule spreadsheet, read back
// from the file written.

#include "trips/FAgendamento.h"
#include "trips/FBalanceteViagens.h"
#include "trips/FImprimeAgendamento.h"
#include "trips/FPlanilhaAgendamento.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/FormManager.h"
#include "core/F_Menu.h"
#include "tests/core/Impressos.h"
#include "platform/ui/Modal.h"
#include "platform/report/Preview.h"
#include "platform/ui/TestSupport.h"
#include "tests/fixtures/Menu.h"
#include "tests/trips/TripsFixture.h"
#include "tests/trips/XlsxLeitura.h"
#include "platform/ui/DataControls.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QtTest>

#include <sys/stat.h>

using namespace vitaro;
using test::textsOf;
using data::Datacliente;
using report::Document;
using report::Page;
using report::PageItem;
using test::XlsxLeitura;

namespace {
// A file's permission bits, as ls shows them.
int modo(const QString& arquivo)
{
    struct stat st {};
    return ::stat(QFile::encodeName(arquivo).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}
}  // namespace

class TstRelViagens : public QObject, test::TripsSuite {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_pasta;

    void viagem(int seq, const QDate& d, const QString& hora, const QString& paciente, const QVariant& carro = {},
                const QVariant& setor = {}, const QVariant& codigoPaciente = {})
    {
        const QTime h = QTime::fromString(hora, QStringLiteral("hh:mm"));
        exec(QStringLiteral("INSERT INTO AGENDAMENTO (SEQUENCIAL, DATA, HORA, PACIENTE, DESTINO, CARRO, HORACONSULTA, "
                            "SETOR, CODIGOPACIENTE, QUILOMETRAGEM, ACOMPANHANTE, LOCALESPERA) "
                            "VALUES (?, ?, ?, ?, 'CAPITAL', ?, ?, ?, ?, 120, 'MÃE', 'PRAÇA')"),
             {seq, d, h, paciente, carro, h.addSecs(3600), setor, codigoPaciente});
    }

    // Opens the passenger list from the board and runs `script` in it;
    // the document previewed, if any.
    Document passageiros(const std::function<void(trips::TImprimeAgendamento*)>& script, bool* previsto = nullptr)
    {
        auto* quadro = qobject_cast<trips::TAgendamento*>(ui::FormManager::instance().open(QStringLiteral("TAgendamento")));
        Document doc;
        test::ScriptedModals modals;
        modals.on(QStringLiteral("PreviewWindow"),
                  [&](QDialog& d) { doc = qobject_cast<report::PreviewWindow*>(&d)->document(); });
        modals.on(QStringLiteral("TImprimeAgendamento"),
                  [&](QDialog& d) { script(qobject_cast<trips::TImprimeAgendamento*>(&d)); });
        test::click(quadro, QStringLiteral("imprimirLista"));
        if (previsto) *previsto = modals.shown().contains(QStringLiteral("PreviewWindow"));
        // "Imprimir" closes the window, whatever it did.
        if (modals.shown().size() > 1) {
            [&] { QCOMPARE(modals.results().last(), int(ui::MrOk)); }();
        }
        return doc;
    }

private slots:
    void initTestCase() { trips::registraJanelas(); }
    void init()
    {
        m_t = std::make_unique<test::TripsFixture>();
        QVERIFY2(m_t->fx->isValid(), qPrintable(m_t->fx->errorString()));
        m_pasta = std::make_unique<QTemporaryDir>();
    }
    void cleanup()
    {
        m_t.reset();
        m_pasta.reset();
    }

    // ------------------------------------------------------------ passenger list

    void passengerListOfAllAndOfOneCar()
    {
        const QDate dia(2024, 3, 5);
        exec(QStringLiteral("INSERT INTO VEICULOS (CODIGO, MARCA) VALUES (1, 'VAN D''OURO')"));
        exec(QStringLiteral("INSERT INTO VEICULOS (CODIGO, MARCA) VALUES (2, 'AMBULÂNCIA')"));
        viagem(1, dia, QStringLiteral("07:00"), QStringLiteral("ANA"), QStringLiteral("AMBULÂNCIA"));
        viagem(2, dia, QStringLiteral("08:30"), QStringLiteral("BIA"), QStringLiteral("AMBULÂNCIA"));
        viagem(3, dia, QStringLiteral("09:30"), QStringLiteral("CAIO"), QStringLiteral("AMBULÂNCIA"));
        viagem(4, dia, QStringLiteral("08:00"), QStringLiteral("DANI"), QStringLiteral("VAN D'OURO"));
        viagem(5, dia.addDays(1), QStringLiteral("08:00"), QStringLiteral("OUTRO DIA"));

        // Every passenger of the board's date.
        Document doc = passageiros([](trips::TImprimeAgendamento* w) {
            QVERIFY(w->todosPacientes->isChecked());
            QVERIFY(!w->carro->isEnabled());
            QCOMPARE(w->horaInicial->fullText(), QStringLiteral("10:00"));
            test::click(w, QStringLiteral("imprimir"));
        });
        QCOMPARE(doc.setup.orientation, QPageLayout::Landscape);
        QCOMPARE(textsOf(doc, QStringLiteral("PACIENTE")), (QStringList{"ANA", "DANI", "BIA", "CAIO"}));
        QCOMPARE(textsOf(doc, QStringLiteral("HORA")).first(), QStringLiteral("07:00"));
        QCOMPARE(textsOf(doc, QStringLiteral("QRExprTotal")), QStringList{"4"});
        QCOMPARE(textsOf(doc, QStringLiteral("QRLabelDataViagens")), QStringList{"Data das viagens: 05/03/2024"});
        QVERIFY(textsOf(doc, QStringLiteral("QRLabelCarro")).isEmpty());
        QCOMPARE(textsOf(doc, QStringLiteral("Titulo")), QStringList{"Relatório de Pacientes para Viagens"});
        QCOMPARE(textsOf(doc, QStringLiteral("TituloHORA")), QStringList{"Hora Saída"});

        // One car without choosing it: the first in make order; between two times.
        doc = passageiros([](trips::TImprimeAgendamento* w) {
            test::click(w, QStringLiteral("pacientesDoCarro"));
            QVERIFY(w->carro->isEnabled());
            test::typeText(w->horaInicial, QStringLiteral("0700"));
            test::typeText(w->horaFinal, QStringLiteral("0830"));
            test::click(w, QStringLiteral("imprimir"));
        });
        QCOMPARE(textsOf(doc, QStringLiteral("PACIENTE")), (QStringList{"ANA", "BIA"}));
        QCOMPARE(textsOf(doc, QStringLiteral("QRLabelCarro")), QStringList{"Carro: AMBULÂNCIA"});
        QCOMPARE(textsOf(doc, QStringLiteral("QRExprTotal")), QStringList{"2"});

        // A make with an apostrophe is a value like any other.
        doc = passageiros([](trips::TImprimeAgendamento* w) {
            test::click(w, QStringLiteral("pacientesDoCarro"));
            test::pick(w, QStringLiteral("carro"), QStringLiteral("VAN D'OURO"));
            test::typeText(w->horaInicial, QStringLiteral("0000"));
            test::typeText(w->horaFinal, QStringLiteral("2359"));
            test::click(w, QStringLiteral("imprimir"));
        });
        QCOMPARE(textsOf(doc, QStringLiteral("PACIENTE")), QStringList{"DANI"});
        QCOMPARE(textsOf(doc, QStringLiteral("QRLabelCarro")), QStringList{"Carro: VAN D'OURO"});
        QVERIFY(msgs().texts().isEmpty());
    }

    // An incomplete time is refused before the query; a date without trips
    // prints the headings and a total of 0.
    void passengerListBadTimeAndEmptyDate()
    {
        exec(QStringLiteral("INSERT INTO VEICULOS (CODIGO, MARCA) VALUES (1, 'KOMBI')"));
        bool previsto = true;
        passageiros(
            [](trips::TImprimeAgendamento* w) {
                test::click(w, QStringLiteral("pacientesDoCarro"));
                test::typeText(w->horaFinal, QStringLiteral("1"));
                test::click(w, QStringLiteral("imprimir"));
            },
            &previsto);
        QVERIFY(!previsto);
        QCOMPARE(msgs().texts(), QStringList{QStringLiteral("'1_:__' não é uma hora válida")});
        msgs().clear();

        const Document doc =
            passageiros([](trips::TImprimeAgendamento* w) { test::click(w, QStringLiteral("imprimir")); });
        QCOMPARE(doc.pageCount(), 1);
        QVERIFY(textsOf(doc, QStringLiteral("PACIENTE")).isEmpty());
        QCOMPARE(textsOf(doc, QStringLiteral("TituloPACIENTE")), QStringList{"Paciente"});
        QCOMPARE(textsOf(doc, QStringLiteral("QRExprTotal")), QStringList{"0"});
    }

    // ------------------------------------------------------------ balance

    void balanceProposesThePreviousMonth_data()
    {
        QTest::addColumn<QDate>("hoje");
        QTest::addColumn<QString>("de");
        QTest::addColumn<QString>("ate");
        QTest::newRow("leap February") << QDate(2024, 3, 15) << "01/02/2024" << "29/02/2024";
        QTest::newRow("February") << QDate(2023, 3, 31) << "01/02/2023" << "28/02/2023";
        QTest::newRow("January") << QDate(2024, 1, 1) << "01/12/2023" << "31/12/2023";
        QTest::newRow("30 days") << QDate(2024, 7, 31) << "01/06/2024" << "30/06/2024";
    }
    void balanceProposesThePreviousMonth()
    {
        QFETCH(QDate, hoje);
        QFETCH(QString, de);
        QFETCH(QString, ate);
        system::setFixedNow(QDateTime(hoje, QTime(8, 0)));
        test::menuPrincipal();
        test::trigger(core::F_Menu, QStringLiteral("contabilizacaoViagens"));
        auto* w = qobject_cast<trips::TBalanceteViagens*>(test::windowsOf(QStringLiteral("TBalanceteViagens")).value(0));
        QVERIFY(w && w->isVisible());
        QCOMPARE(w->dataInicial->fullText(), de);
        QCOMPARE(w->dataFinal->fullText(), ate);
        delete core::F_Menu;
        core::F_Menu = nullptr;
    }

    void balanceReport()
    {
        exec(QStringLiteral("INSERT INTO LOCAISENCAMINHAMENTOS (CODIGO, NOME, CIDADE) VALUES (1, 'HOSPITAL', 'CAPITAL')"));
        exec(QStringLiteral("INSERT INTO LOCAISENCAMINHAMENTOS (CODIGO, NOME, CIDADE) VALUES (2, 'CLÍNICA', 'SERRA')"));
        const QDate d1(2024, 2, 6), d2(2024, 2, 20);
        for (int i = 1; i <= 3; ++i) viagem(i, d1, QStringLiteral("07:00"), QStringLiteral("P%1").arg(i), {}, 1);
        // A place that does not exist, as a database carried over from
        // before places were kept while trips named them may hold.
        exec(QStringLiteral("ALTER TABLE AGENDAMENTO DROP CONSTRAINT FK_AGENDAMENTO_SETOR"));
        viagem(4, d1, QStringLiteral("09:00"), QStringLiteral("P4"), {}, 99);
        viagem(5, d2, QStringLiteral("06:00"), QStringLiteral("P5"), {}, 2);
        viagem(6, QDate(2024, 3, 1), QStringLiteral("06:00"), QStringLiteral("FORA"), {}, 2);
        system::setFixedNow(QDateTime(QDate(2024, 3, 15), QTime(8, 0)));
        auto* w = qobject_cast<trips::TBalanceteViagens*>(ui::FormManager::instance().open(QStringLiteral("TBalanceteViagens")));
        Document doc;
        test::ScriptedModals modals;
        modals.on(QStringLiteral("PreviewWindow"),
                  [&](QDialog& d) { doc = qobject_cast<report::PreviewWindow*>(&d)->document(); });
        test::click(w, QStringLiteral("imprimir"));
        QCOMPARE(textsOf(doc, QStringLiteral("DATA")), (QStringList{"06/02/2024", "06/02/2024", "20/02/2024"}));
        // The unknown place prints with empty place and town.
        QCOMPARE(textsOf(doc, QStringLiteral("NOME")), (QStringList{"HOSPITAL", "CLÍNICA"}));
        QCOMPARE(textsOf(doc, QStringLiteral("CIDADE")), (QStringList{"CAPITAL", "SERRA"}));
        QCOMPARE(textsOf(doc, QStringLiteral("HORA")), (QStringList{"07:00", "09:00", "06:00"}));
        QCOMPARE(textsOf(doc, QStringLiteral("PESSOAS")), (QStringList{"3", "1", "1"}));
        // Every new date starts with the headings.
        QCOMPARE(textsOf(doc, QStringLiteral("TituloDATA")), (QStringList{"Data:", "Data:"}));
        QCOMPARE(textsOf(doc, QStringLiteral("Subtitulo")), QStringList{"Período: De 01/02/2024 até 29/02/2024"});
        QCOMPARE(textsOf(doc, QStringLiteral("TotalPESSOAS")), QStringList{"5"});
        QCOMPARE(textsOf(doc, QStringLiteral("TotalVIAGENS")), QStringList{"3"});
        QCOMPARE(textsOf(doc, QStringLiteral("TotalLOCAIS")), QStringList{"2"});
        QCOMPARE(textsOf(doc, QStringLiteral("TotalCIDADES")), QStringList{"2"});

        // A period without trips: headings of nothing, the summary.
        test::typeText(w->dataInicial, QStringLiteral("01012020"));
        test::typeText(w->dataFinal, QStringLiteral("31012020"));
        test::click(w, QStringLiteral("imprimir"));
        QVERIFY(textsOf(doc, QStringLiteral("DATA")).isEmpty());
        QCOMPARE(textsOf(doc, QStringLiteral("TotalPESSOAS")), QStringList{"0"});

        // A box without a date: the conversion error, nothing previewed.
        test::typeText(w->dataFinal, QStringLiteral("3102"));
        test::click(w, QStringLiteral("imprimir"));
        QCOMPARE(msgs().texts(), QStringList{QStringLiteral("'31/02/____' não é uma data válida")});
        QCOMPARE(modals.shown().size(), 2);

        // A period ending before it starts: told as the pharmacy reports
        // tell it, nothing previewed; the one-day period prints.
        msgs().clear();
        test::typeText(w->dataInicial, QStringLiteral("07022024"));
        test::typeText(w->dataFinal, QStringLiteral("06022024"));
        test::click(w, QStringLiteral("imprimir"));
        QCOMPARE(msgs().texts(), QStringList{QStringLiteral("A data final do período é anterior à data inicial!!!")});
        QCOMPARE(modals.shown().size(), 2);
        msgs().clear();
        test::typeText(w->dataInicial, QStringLiteral("06022024"));
        test::click(w, QStringLiteral("imprimir"));
        QVERIFY2(msgs().texts().isEmpty(), qPrintable(msgs().texts().join(QLatin1String(" / "))));
        QCOMPARE(modals.shown().size(), 3);
        QCOMPARE(textsOf(doc, QStringLiteral("PESSOAS")), (QStringList{"3", "1"}));
    }

    // ------------------------------------------------------------ spreadsheet

    // The spreadsheet of a month read back: the title merged over A1:N1,
    // the headers, a card number with a leading zero kept as text, dates as
    // dates, an appointment without a registered patient, both ends of the
    // month and nothing outside it; and a picture of it.
    void spreadsheetOfAMonth()
    {
        exec(QStringLiteral("INSERT INTO PACIENTES (CODIGO, NOME, SEXO, NASCIMENTO, COR, ENDERECORESIDENCIAL, "
                            "BAIRRORESIDENCIAL, TELEFONERESIDENCIAL) VALUES ('0012345', 'MARIA', 'F', ?, 'PARDA', "
                            "'RUA A, 10', 'CENTRO', '(35)3333-4444')"),
             {QDate(1950, 7, 20)});
        viagem(1, QDate(2024, 2, 1), QStringLiteral("07:00"), QStringLiteral("MARIA"), {}, {}, QStringLiteral("0012345"));
        viagem(2, QDate(2024, 2, 29), QStringLiteral("07:00"), QStringLiteral("JOSÉ DIGITADO"));
        viagem(3, QDate(2024, 3, 1), QStringLiteral("07:00"), QStringLiteral("MARÇO"));
        viagem(4, QDate(2024, 1, 31), QStringLiteral("07:00"), QStringLiteral("JANEIRO"));

        test::menuPrincipal();
        test::trigger(core::F_Menu, QStringLiteral("planilhaAgendamentos"));
        auto* w = qobject_cast<trips::TPlanilhaAgendamento*>(test::windowsOf(QStringLiteral("TPlanilhaAgendamento")).value(0));
        QVERIFY(w);
        QCOMPARE(w->mes->currentText(), QStringLiteral("MARÇO"));
        QCOMPARE(w->ano->text(), QStringLiteral("2024"));
        test::pick(w, QStringLiteral("mes"), QStringLiteral("FEVEREIRO"));

        ui::ScriptedFileDialogs dialogos;
        const QString arquivo = m_pasta->filePath(QStringLiteral("fevereiro.xlsx"));
        const mode_t mascara = ::umask(022);
        auto volta = qScopeGuard([mascara] { ::umask(mascara); });
        dialogos.answer(arquivo);
        test::click(w, QStringLiteral("gerarPlanilha"));
        QCOMPARE(msgs().texts(), QStringList{QStringLiteral("Planilha gerada com sucesso!!!")});
        QCOMPARE(dialogos.asked().size(), 1);
        QCOMPARE(dialogos.asked().first().caption, QStringLiteral("Planilha do Excell"));
        QCOMPARE(dialogos.asked().first().filter, QStringLiteral("Arquivo Excell (*.xlsx)"));
        QCOMPARE(dialogos.asked().first().defaultExtension, QStringLiteral("xlsx"));

        const XlsxLeitura x(arquivo);
        QVERIFY2(x.valida(), qPrintable(x.erro()));
        // A new file takes the user's normal mode (here umask 022), not the
        // owner-only mode of the temporary file it was written in.
        QCOMPARE(modo(arquivo), 0644);
        QCOMPARE(x.mesclas(), QStringList{"A1:N1"});
        QCOMPARE(x.celula(QStringLiteral("A1")).texto,
                 QStringLiteral("MUNICÍPIO: VALDORINA   >>>   MÊS: FEVEREIRO   >>>   ANO: 2024"));
        QCOMPARE(x.celula(QStringLiteral("A1")).fonte, 18.0);
        QVERIFY(x.celula(QStringLiteral("A1")).negrito);
        QCOMPARE(x.linha(2, 13), trips::cabecalhosPlanilha());
        QVERIFY(x.celula(QStringLiteral("B2")).negrito);
        QCOMPARE(x.celula(QStringLiteral("B2")).fonte, 10.0);
        QCOMPARE(x.ultimaLinha(), 4);
        // The order of the rows is the database's: find MARIA's.
        const int maria = x.celula(QStringLiteral("B3")).texto == QLatin1String("MARIA") ? 3 : 4;
        const int jose = 7 - maria;
        QCOMPARE(x.linha(maria, 13),
                 (QStringList{"0012345", "MARIA", "F", "20/07/1950", "PARDA", "RUA A, 10", "CENTRO", "01/02/2024", "120",
                              "CAPITAL", "MÃE", "(35)3333-4444", "PRAÇA"}));
        QVERIFY(x.celula(XlsxLeitura::referencia(maria, 0)).ehTexto);
        QVERIFY(x.celula(XlsxLeitura::referencia(maria, 7)).ehNumero);
        QCOMPARE(x.celula(XlsxLeitura::referencia(maria, 7)).formato, QStringLiteral("dd/mm/yyyy"));
        QVERIFY(x.celula(XlsxLeitura::referencia(maria, 8)).ehNumero);
        QCOMPARE(x.linha(jose, 13),
                 (QStringList{"", "JOSÉ DIGITADO", "", "", "", "", "", "29/02/2024", "120", "CAPITAL", "MÃE", "",
                              "PRAÇA"}));

        // The picture of the sheet as a spreadsheet shows it.
        const QString imagem = qEnvironmentVariable("VITARO_PLANILHA_PNG",
                                                    QDir::temp().filePath(QStringLiteral("planilha-agendamentos.png")));
        QVERIFY(x.desenho(4, 13).save(imagem));
        // The workbook beside it, for a spreadsheet program to open.
        const QString copia = imagem.left(imagem.lastIndexOf(QLatin1Char('.'))) + QStringLiteral(".xlsx");
        QFile::remove(copia);
        QVERIFY(QFile::copy(arquivo, copia));
        qInfo("picture of the spreadsheet: %s (workbook %s)", qPrintable(imagem), qPrintable(copia));

        // Closing hides the window, which keeps the month for the next time.
        w->close();
        test::trigger(core::F_Menu, QStringLiteral("planilhaAgendamentos"));
        QCOMPARE(test::windowsOf(QStringLiteral("TPlanilhaAgendamento")).size(), 1);
        QCOMPARE(w->mes->currentText(), QStringLiteral("FEVEREIRO"));

        // Every export is a fresh workbook with its own title: March.
        msgs().clear();
        test::pick(w, QStringLiteral("mes"), QStringLiteral("MARÇO"));
        const QString marco = m_pasta->filePath(QStringLiteral("marco.xlsx"));
        // A file replaced keeps the mode it had (the group may write it).
        {
            QFile antigo(marco);
            QVERIFY(antigo.open(QIODevice::WriteOnly));
            antigo.close();
            QVERIFY(::chmod(QFile::encodeName(marco).constData(), 0660) == 0);
        }
        dialogos.answer(marco);
        test::click(w, QStringLiteral("gerarPlanilha"));
        QCOMPARE(modo(marco), 0660);
        const XlsxLeitura y(marco);
        QVERIFY2(y.valida(), qPrintable(y.erro()));
        QCOMPARE(y.ultimaLinha(), 3);
        QCOMPARE(y.celula(QStringLiteral("B3")).texto, QStringLiteral("MARÇO"));
        QCOMPARE(y.celula(QStringLiteral("A1")).texto,
                 QStringLiteral("MUNICÍPIO: VALDORINA   >>>   MÊS: MARÇO   >>>   ANO: 2024"));
        delete core::F_Menu;
        core::F_Menu = nullptr;
    }

    // Cancelling writes and shows nothing; a year that is no number stops
    // before the dialog; a month without appointments still writes the
    // title and the headers; a file that cannot be written shows why and
    // never the success, and leaves what was there.
    void spreadsheetBadInput()
    {
        auto* w = qobject_cast<trips::TPlanilhaAgendamento*>(
            ui::FormManager::instance().open(QStringLiteral("TPlanilhaAgendamento")));
        ui::ScriptedFileDialogs dialogos;
        dialogos.cancel();
        test::click(w, QStringLiteral("gerarPlanilha"));
        QVERIFY(msgs().texts().isEmpty());
        QVERIFY(QDir(m_pasta->path()).entryList(QDir::Files | QDir::Hidden).isEmpty());

        for (const char* ano : {"dois mil", "", "0", "10000"}) {
            w->ano->setText(QString::fromUtf8(ano));
            test::click(w, QStringLiteral("gerarPlanilha"));
        }
        QCOMPARE(msgs().texts(), (QStringList{"'dois mil' não é um valor inteiro válido", "'' não é um valor inteiro válido",
                                              "'01/03/0' não é uma data válida", "'01/03/10000' não é uma data válida"}));
        QCOMPARE(dialogos.asked().size(), 1);
        msgs().clear();

        w->ano->setText(QStringLiteral("2020"));
        const QString vazio = m_pasta->filePath(QStringLiteral("vazio"));
        dialogos.answer(vazio);  // the extension is the dialog's to add
        test::click(w, QStringLiteral("gerarPlanilha"));
        const XlsxLeitura x(vazio + QStringLiteral(".xlsx"));
        QVERIFY2(x.valida(), qPrintable(x.erro()));
        QCOMPARE(x.ultimaLinha(), 2);
        QCOMPARE(x.linha(2, 1), QStringList{"CARTAO SUS"});
        msgs().clear();

        // A folder that does not exist; a target that is a folder.
        dialogos.answer(m_pasta->filePath(QStringLiteral("nao/existe.xlsx")));
        test::click(w, QStringLiteral("gerarPlanilha"));
        QDir(m_pasta->path()).mkdir(QStringLiteral("pasta.xlsx"));
        dialogos.answer(m_pasta->filePath(QStringLiteral("pasta.xlsx")));
        test::click(w, QStringLiteral("gerarPlanilha"));
        const QStringList t = msgs().texts();
        QCOMPARE(t.size(), 2);
        QCOMPARE(t.first(), QStringLiteral("Não foi possível gravar a planilha \"%1\": a pasta não existe ou não permite gravar")
                                .arg(m_pasta->filePath(QStringLiteral("nao/existe.xlsx"))));
        for (const QString& m : t) QVERIFY2(m.startsWith(QStringLiteral("Não foi possível gravar a planilha")), qPrintable(m));
        QVERIFY(!t.contains(QStringLiteral("Planilha gerada com sucesso!!!")));
        QVERIFY(QFileInfo(m_pasta->filePath(QStringLiteral("pasta.xlsx"))).isDir());
        // No temporary file left behind.
        QCOMPARE(QDir(m_pasta->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"vazio.xlsx"});
    }
};

VITARO_UI_TEST_MAIN(TstRelViagens)
#include "tst_relviagens.moc"
