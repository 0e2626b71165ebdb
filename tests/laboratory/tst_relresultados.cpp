// The printed results, against a real database: each kind previewed from
// the exam page as the user reaches it, with the site's logo, the patient
// block and the clinician's footer; the findings texts; the members of the
// blood-count and biochemistry printouts on continuous pages; the printed
// number formats; the print counter raised by real printouts only; and the
// logo, findings and clinician cases where something is left out. Also
// through the application server. Pages are printed to PDF
// (VITARO_PDF_KEEP_DIR keeps them there, to be looked at as pictures).

#include "patients/FCadAss.h"
#include "tests/fixtures/CoreFixture.h"
#include "tests/fixtures/Menu.h"
#include "platform/dataset/DataSet.h"
#include "platform/firebird/Firebird.h"
#include "core/F_Menu.h"
#include "laboratory/Laboratorio.h"
#include "laboratory/Laudos.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "platform/ui/PageControl.h"
#include "laboratory/PaginaExames.h"
#include "platform/ui/Pages.h"
#include "platform/report/Paint.h"
#include "platform/report/Preview.h"
#include "platform/report/Print.h"
#include "laboratory/RelResultados.h"
#include "platform/report/Report.h"
#include "platform/ui/TestSupport.h"
#include "data/Datacliente.h"

#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

using namespace vitaro;
using dataset::DataSet;
using laboratory::PaginaExames;
using laboratory::RelResultados;
using patients::TCadAss;

namespace {

// A findings list: line 2 bold, line 5 italic.
const char* const kLista =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 "
    "01 - Negativo\\par "
    "{\\b 02 - Ascaris lumbricoides}\\par "
    "03 - Giardia lamblia\\par "
    "04 - Sarcoptes scabiei\\par "
    "{\\i 05 - Entamoeba coli}\\par}";

QStringList textos(const report::Document& d)
{
    QStringList t;
    for (const report::Page& p : d.pages) t << p.texts();
    return t;
}

int contaNaPagina(const report::Page& p, const QString& texto)
{
    int n = 0;
    for (const QString& t : p.texts()) n += t == texto;
    return n;
}

// The number of the page that prints the text (0: none).
int paginaDe(const report::Document& d, const QString& texto)
{
    for (const report::Page& p : d.pages)
        if (p.texts().contains(texto)) return p.number;
    return 0;
}

// A memo of n numbered lines.
QString linhas(int n, const QString& prefixo)
{
    QStringList l;
    for (int i = 1; i <= n; ++i) l << QStringLiteral("%1 linha %2 da observação").arg(prefixo).arg(i);
    return l.join(QLatin1Char('\n'));
}

}  // namespace

class TstRelResultados : public QObject, test::CoreSuite {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_pasta;  // photos, logo and findings lists (30 characters at most)
    std::unique_ptr<QTemporaryDir> m_pdfs;
    std::unique_ptr<report::PdfFolderPrinter> m_impressora;
    TCadAss* w = nullptr;

    data::TDatacliente* dm() { return data::Datacliente; }
    PaginaExames* pagina() { return qobject_cast<PaginaExames*>(w->paginas()->page(TCadAss::Exames)); }
    RelResultados& rel() { return RelResultados::de(*w); }

    QVariant coluna(const QString& sql, const QVector<QVariant>& params = {}) { return m_fx->scalar(sql, params); }

    void escreve(const QString& nome, const QByteArray& bytes)
    {
        QFile f(m_pasta->path() + QLatin1Char('/') + nome);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    // The site's logo frame (pixels) and its folders; the site row read again.
    void logo(const QVariant& linha, const QVariant& coluna, const QVariant& altura, const QVariant& largura)
    {
        m_fx->exec(QStringLiteral("UPDATE PADRAO SET LOGOLINHA = ?, LOGOCOLUNA = ?, LOGOALTURA = ?, LOGOLARGURA = ?"),
                   {linha, coluna, altura, largura});
        DataSet* padrao = dm()->TBPadrao;
        padrao->close();
        padrao->setCommandText(QStringLiteral("SELECT * FROM PADRAO"));
        padrao->open();
        padrao->locate(QStringLiteral("CODIGO"), 1);
    }

    int pedido(const QString& descricao, int tipo, const QVariant& medico = 1)
    {
        m_fx->exec(QStringLiteral("INSERT INTO EXAMESECONSULTAS (DATA, HORA, DESCRICAO, PACIENTE, CATEGORIA, TIPO, "
                                  "MEDICO, REQUERIDOPOR) VALUES ('2024-03-01', '08:00', ?, '7', 'E', ?, ?, 'DRA. BIA')"),
                   {descricao, tipo, medico});
        return coluna(QStringLiteral("SELECT MAX(SEQUENCIAL) FROM EXAMESECONSULTAS")).toInt();
    }

    // A result row: the request's number, the patient block's values and
    // the given columns.
    void resultado(const QString& tabela, int exame, const QStringList& colunas, const QVector<QVariant>& valores)
    {
        QString nomes = QStringLiteral("EXAMENUM, PACIENTE, IDADE, DATACOLETA");
        QString marcas = QStringLiteral("?, 'MARIA DAS DORES', '42 anos', '2024-02-28'");
        for (const QString& c : colunas) {
            nomes += QStringLiteral(", ") + c;
            marcas += QStringLiteral(", ?");
        }
        QVector<QVariant> p{exame};
        p += valores;
        m_fx->exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabela, nomes, marcas), p);
    }

    // The request current as the exam page leaves it.
    void poePedido(int exame)
    {
        DataSet* p = dm()->TBExameConsulta;
        p->close();
        p->setCommandText(QStringLiteral("SELECT * FROM EXAMESECONSULTAS WHERE SEQUENCIAL = %1").arg(exame));
        p->open();
        if (!w->ZCorpoClinico->isActive()) w->ZCorpoClinico->open();
    }

    // Prepared and laid out as the preview gets it.
    report::Document prepara(int tipo, int exame, QStringList* avisos = nullptr)
    {
        poePedido(exame);
        report::Printable* p = rel().prepara(tipo, exame, avisos);
        if (!p) return {};
        return p->prepare();
    }

    // As the user does it: the patients window, the page "Exames", the
    // request chosen in the list, "&Cadastrar / Pesquisar", the password and
    // the preview, printed `imprime` times. Returns what the preview showed
    // (empty when it did not open).
    report::Document peloBotao(int exame, int imprime = 0)
    {
        report::Document doc;
        test::ScriptedModals modals;
        modals.on(QStringLiteral("TFrmPassword"), [](QDialog& d) {
            test::typeText(&d, QStringLiteral("senha"), QStringLiteral("x"));
            test::click(&d, QStringLiteral("ok"));
        });
        modals.on(QStringLiteral("PreviewWindow"), [&](QDialog& d) {
            auto* p = qobject_cast<report::PreviewWindow*>(&d);
            doc = p->document();
            for (int i = 0; i < imprime; ++i) test::click(p->Imprimir);
        });
        DataSet* pac = dm()->TBPacientes;
        pac->close();
        pac->setCommandText(QStringLiteral("SELECT * FROM PACIENTES"));
        pac->open();
        pac->locate(QStringLiteral("CODIGO"), QStringLiteral("7"));
        modals.on(QStringLiteral("TCadAss"), [&](QDialog&) {
            w->show();
            w->activateWindow();
            QApplication::setActiveWindow(w);
            QTabBar* bar = w->abas->tabBar();
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(TCadAss::Exames).center());
            QVERIFY(dm()->TBExameConsulta->locate(QStringLiteral("SEQUENCIAL"), exame));
            test::click(pagina()->cadastrarPesquisarExame);
        });
        w->mostraCadastro();
        return doc;
    }

    int impressoes(int exame)
    {
        return coluna(QStringLiteral("SELECT COALESCE(NUMEROIMPRESSAO, 0) FROM EXAMESECONSULTAS WHERE SEQUENCIAL = ?"),
                      {exame})
            .toInt();
    }

    // Prints the document to a PDF file (kept in VITARO_PDF_KEEP_DIR when set).
    void emPdf(const report::Document& doc, const QString& nome)
    {
        const QString pasta = qEnvironmentVariable("VITARO_PDF_KEEP_DIR");
        if (pasta.isEmpty()) return;
        report::PdfFolderPrinter p(pasta, false);
        report::Document copia = doc;
        copia.title = nome;
        copia.afterPrint = nullptr;
        p.print(copia);
        QVERIFY(QFileInfo(p.files.value(0)).size() > 1000);
    }

private slots:
    void initTestCase() { laboratory::registraJanelas(); }

    void init()
    {
        QVERIFY2(novaEstacao(), qPrintable(m_fx->errorString()));
        m_pasta = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/vr-XXXXXX"));
        m_pdfs = std::make_unique<QTemporaryDir>();
        m_impressora = std::make_unique<report::PdfFolderPrinter>(m_pdfs->path());
        m_fx->writeIni(test::Estacao::iniDaUnidade());
        m_fx->exec(QStringLiteral("INSERT INTO PADRAO (CODIGO, NOME, DIRETORIOFOTOS, DIRETORIORELATORIOS, LOGOLINHA, "
                                  "LOGOCOLUNA, LOGOALTURA, LOGOLARGURA) VALUES (1, 'Posto Central', ?, ?, 0, 0, 60, 180)"),
                   {m_pasta->path(), m_pasta->path()});
        QImage marca(180, 60, QImage::Format_RGB32);
        marca.fill(QColor(0, 90, 160));
        QVERIFY(marca.save(m_pasta->path() + QStringLiteral("/LogoExame.bmp"), "BMP"));
        escreve(QStringLiteral("microbiologia.rtf"), kLista);
        escreve(QStringLiteral("Parasitológico.rtf"), kLista);
        m_fx->exec(QStringLiteral("INSERT INTO FUNCIONARIOS (CODIGO, NOME, SENHA, EXAMES) VALUES (1, 'ANA', 'x', 'Y')"));
        m_fx->exec(QStringLiteral("INSERT INTO PACIENTES (CODIGO, NOME) VALUES ('7', 'MARIA DAS DORES')"));
        m_fx->exec(QStringLiteral("INSERT INTO CORPOCLINICO (CODIGO, NOME, ESPECIALIDADE, CONREG) VALUES "
                                  "(1, 'DR. ALVES', 'Patologia Clínica', 'CRM 12345')"));
        m_fx->exec(QStringLiteral("INSERT INTO CORPOCLINICO (CODIGO, NOME) VALUES (2, 'DRA. BIA')"));
        QVERIFY(m_fx->entra(1));
        m_msgs = std::make_unique<ui::ScriptedMessages>();
        w = new TCadAss;
        test::menuPrincipal();
    }

    void cleanup()
    {
        m_impressora.reset();
        encerra();
        w = nullptr;
    }

    // The urine report from the exam page: logo, page number, the patient
    // block with the requesting clinician, the result lines, the crystals
    // line without crystals, the footer of the clinician the result goes to.
    // Previewing leaves the counter; each real printout adds one.
    void urinaPeloBotao()
    {
        const int exame = pedido(QStringLiteral("EAS - Elementos Anormais e Sedimentoscopia"), 1);
        resultado(QStringLiteral("EXAMEURINA"), exame, {"COR", "LEUCOCITOS", "OBSERVACAO"},
                  {QStringLiteral("Amarelo citrino"), QStringLiteral("3-5"), QStringLiteral("Amostra colhida em casa.")});
        report::Document doc = peloBotao(exame);
        QVERIFY2(m_msgs->texts().isEmpty(), qPrintable(m_msgs->texts().join('\n')));
        QCOMPARE(doc.pageCount(), 1);
        QCOMPARE(doc.setup.paper, QPageSize::A4);
        const report::Page& p = doc.pages.front();
        const QStringList t = p.texts();
        for (const char* s : {"EAS - Elementos Anormais e Sedimentoscopia", "Material: Urina", "Método: Microscopia",
                              "MARIA DAS DORES", "42 anos", "28/02/2024", "DRA. BIA", "05/03/2024", "Amarelo citrino",
                              "3-5", "p/c 400x", " p/c 400x", "Amostra colhida em casa.", "DR. ALVES",
                              "Patologia Clínica", "CRM 12345", "Página:", "1"})
            QVERIFY2(t.contains(QString::fromUtf8(s)), s);
        const auto logos = p.itemsOf(QStringLiteral("logotipo"));
        QCOMPARE(logos.size(), size_t(1));
        QCOMPARE(logos.front()->rect.size().toSize(), QSize(48, 16));  // 180 x 60 pixels
        QCOMPARE(logos.front()->image.pixelColor(5, 5), QColor(0, 90, 160));
        QCOMPARE(impressoes(exame), 0);
        emPdf(doc, QStringLiteral("urina"));

        peloBotao(exame, 1);
        QCOMPARE(impressoes(exame), 1);
        peloBotao(exame, 1);
        QCOMPARE(impressoes(exame), 2);
        peloBotao(exame, 0);
        QCOMPARE(impressoes(exame), 2);
        QCOMPARE(m_impressora->jobs(), 2);
    }

    // Microbiology with only the Baar test on sputum: that section alone;
    // with ectoparasites, their findings lines with the list's formatting
    // (a lone last character read as nothing, without a word).
    void microbiologia()
    {
        const int so = pedido(QStringLiteral("Microbiologia"), 4);
        resultado(QStringLiteral("MICROBIOLOGIA"), so, {"PESQUISADEBAAR1"}, {QStringLiteral("Negativo")});
        report::Document doc = prepara(4, so);
        QStringList t = textos(doc);
        QVERIFY(t.contains(QStringLiteral("Microbiologia")));
        QCOMPARE(t.count(QStringLiteral("Pesquisa de Baar")), 1);
        QVERIFY(t.contains(QStringLiteral("escarro")));
        QVERIFY(t.contains(QStringLiteral("Negativo")));
        QVERIFY(!t.contains(QStringLiteral("Exame Direto a Fresco")));
        QVERIFY(!t.contains(QStringLiteral("Pesquisa de Ectoparasitas")));
        QVERIFY(doc.pages.front().itemsOf(QStringLiteral("OBSMICROBIOLOGIA")).empty());

        const int ecto = pedido(QStringLiteral("Microbiologia"), 4);
        resultado(QStringLiteral("MICROBIOLOGIA"), ecto, {"ECTOPARASITAS", "OBSMICROBIOLOGIA"},
                  {QStringLiteral("02-05-1"), QStringLiteral("Repetir em 30 dias.")});  // the lone "1" names no line
        QStringList avisos;
        doc = prepara(4, ecto, &avisos);
        QVERIFY2(avisos.isEmpty(), qPrintable(avisos.join('\n')));
        t = textos(doc);
        QVERIFY(t.contains(QStringLiteral("Pesquisa de Ectoparasitas")));
        QVERIFY(t.contains(QStringLiteral("Repetir em 30 dias.")));
        const auto laudo = doc.pages.front().itemsOf(QStringLiteral("ECTOPARASITAS"));
        QCOMPARE(laudo.size(), size_t(1));
        QCOMPARE(laudo.front()->text, QStringLiteral("02 - Ascaris lumbricoides\n05 - Entamoeba coli"));
        const QTextDocument* composto = laudo.front()->document.get();
        QVERIFY(composto->begin().begin().fragment().charFormat().font().bold());
        QVERIFY(composto->begin().next().begin().fragment().charFormat().font().italic());
        emPdf(doc, QStringLiteral("microbiologia"));
    }

    // Parasitology: with every findings field empty only the observation
    // box; with codes, each field's lines.
    void parasitologico()
    {
        const int vazio = pedido(QStringLiteral("Parasitológico"), 5);
        resultado(QStringLiteral("PARASITOLOGICO"), vazio, {}, {});
        report::Document doc = prepara(5, vazio);
        QStringList t = textos(doc);
        QVERIFY(!t.contains(QStringLiteral("Parasitológico de Fezes")));
        QVERIFY(!t.contains(QStringLiteral("Parasitológico de Fezes - MIF")));
        QVERIFY(!doc.pages.front().itemsOf(QStringLiteral("CaixaOBSERVACAO")).empty());

        const int cheio = pedido(QStringLiteral("Parasitológico"), 5);
        resultado(QStringLiteral("PARASITOLOGICO"), cheio, {"PARASITOLOGICO", "PARASITOLOGICOSWAB", "OBSERVACAO"},
                  {QStringLiteral("03"), QStringLiteral("01-04"), QStringLiteral("Amostra única.")});
        doc = prepara(5, cheio);
        t = textos(doc);
        QVERIFY(t.contains(QStringLiteral("Parasitológico de Fezes")));
        QVERIFY(!t.contains(QStringLiteral("Parasitológico de Fezes - MIF")));
        QVERIFY(t.contains(QStringLiteral("Parasitológico de Fezes (Anal SWAB)")));
        QVERIFY(t.contains(QStringLiteral("03 - Giardia lamblia")));
        QVERIFY(t.contains(QStringLiteral("01 - Negativo\n04 - Sarcoptes scabiei")));
        QVERIFY(t.contains(QStringLiteral("Amostra única.")));
        emPdf(doc, QStringLiteral("parasitologico"));
    }

    // The site as create-demo makes it, seen by a new user: the findings
    // lists are found where the lab windows and the prints look for them,
    // so their lines print, and no result says a logo is missing (no logo
    // frame without a logo file).
    void siteOfTheDemonstration()
    {
        QTemporaryDir pasta;
        const QString banco = pasta.filePath(QStringLiteral("demo.fdb"));
        QProcess admin;
        admin.start(QStringLiteral(VITARO_ADMIN_EXE), {QStringLiteral("create-demo"), banco});
        QVERIFY(admin.waitForFinished(180000));
        QVERIFY2(admin.exitCode() == 0, admin.readAllStandardError().constData());
        QVector<QVariant> site;
        {
            firebird::ConnectParams params;
            params.database = banco;
            auto att = firebird::Attachment::attach(params);
            {
                auto tra = att->startTransaction(true);
                auto st = att->prepare(*tra, QStringLiteral("SELECT DIRETORIOFOTOS, DIRETORIORELATORIOS, LOGOLINHA, "
                                                            "LOGOCOLUNA, LOGOALTURA, LOGOLARGURA FROM PADRAO"));
                auto rs = st->open(*tra);
                QVERIFY(rs->next());
                for (int i = 0; i < 6; ++i) site << (rs->isNull(i) ? QVariant() : rs->valueAt(i));
            }
            att->detach();
        }
        m_fx->exec(QStringLiteral("UPDATE PADRAO SET DIRETORIOFOTOS = ?, DIRETORIORELATORIOS = ?, LOGOLINHA = ?, "
                                  "LOGOCOLUNA = ?, LOGOALTURA = ?, LOGOLARGURA = ?"),
                   site);
        DataSet* padrao = dm()->TBPadrao;
        padrao->close();
        padrao->setCommandText(QStringLiteral("SELECT * FROM PADRAO"));
        padrao->open();
        padrao->locate(QStringLiteral("CODIGO"), 1);

        const int urina = pedido(QStringLiteral("EAS - Elementos Anormais e Sedimentoscopia"), 1);
        resultado(QStringLiteral("EXAMEURINA"), urina, {"COR"}, {QStringLiteral("Amarelo citrino")});
        QStringList avisos;
        report::Document doc = prepara(1, urina, &avisos);
        QVERIFY2(avisos.isEmpty(), qPrintable(avisos.join('\n')));
        QVERIFY(textos(doc).contains(QStringLiteral("Amarelo citrino")));

        const int micro = pedido(QStringLiteral("Microbiologia"), 4);
        resultado(QStringLiteral("MICROBIOLOGIA"), micro, {"ECTOPARASITAS"}, {QStringLiteral("01-02")});
        doc = prepara(4, micro, &avisos);
        QVERIFY2(avisos.isEmpty(), qPrintable(avisos.join('\n')));
        const auto ecto = doc.pages.front().itemsOf(QStringLiteral("ECTOPARASITAS"));
        QCOMPARE(ecto.size(), size_t(1));
        QVERIFY2(ecto.front()->text.startsWith(QStringLiteral("01 - Negativo: não foram encontrados ectoparasitas")),
                 qPrintable(ecto.front()->text));
        QVERIFY(ecto.front()->text.contains(QStringLiteral("\n02 - Positivo: Sarcoptes scabiei")));
        emPdf(doc, QStringLiteral("demonstracao-microbiologia"));

        const int para = pedido(QStringLiteral("Parasitológico"), 5);
        resultado(QStringLiteral("PARASITOLOGICO"), para, {"PARASITOLOGICO"}, {QStringLiteral("02-10")});
        doc = prepara(5, para, &avisos);
        QVERIFY2(avisos.isEmpty(), qPrintable(avisos.join('\n')));
        QVERIFY2(textos(doc).contains(QStringLiteral("02 - Positivo: ovos de Ascaris lumbricoides.\n"
                                                     "10 - Positivo: cistos de Giardia lamblia.")),
                 qPrintable(textos(doc).join(QLatin1Char('|'))));
        emPdf(doc, QStringLiteral("demonstracao-parasitologico"));

        // And the lists the entry windows show.
        for (const QString& lista : {laboratory::kLaudosMicrobiologia, laboratory::kLaudosParasitologico}) {
            QTextDocument d;
            laboratory::leLaudos(lista, d);
            QVERIFY2(d.blockCount() >= 8, qPrintable(lista));
            QVERIFY(d.begin().text().startsWith(QStringLiteral("01 - ")));
        }
    }

    // Whatever a findings field holds, its result prints from the exam page:
    // a lone last character names no line and is not read, silently (as
    // stored from the entry window, "04-1"); a piece that is no number is
    // left out and told, the field named by the caption the user sees.
    // Codes not found and an empty list: the report prints, and a message
    // says what was left out.
    void laudosComProblema()
    {
        const int sobra = pedido(QStringLiteral("Parasitológico"), 5);
        resultado(QStringLiteral("PARASITOLOGICO"), sobra, {"PARASITOLOGICOMIF"}, {QStringLiteral("04-1")});
        report::Document doc = peloBotao(sobra);
        QVERIFY2(m_msgs->texts().isEmpty(), qPrintable(m_msgs->texts().join('\n')));
        QCOMPARE(doc.pageCount(), 1);
        auto mif = doc.pages.front().itemsOf(QStringLiteral("PARASITOLOGICOMIF"));
        QCOMPARE(mif.size(), size_t(1));
        QCOMPARE(mif.front()->text, QStringLiteral("04 - Sarcoptes scabiei"));

        const int ruim = pedido(QStringLiteral("Parasitológico"), 5);
        resultado(QStringLiteral("PARASITOLOGICO"), ruim, {"PARASITOLOGICOMIF"}, {QStringLiteral("02-x5-05")});
        doc = peloBotao(ruim);
        QCOMPARE(doc.pageCount(), 1);
        mif = doc.pages.front().itemsOf(QStringLiteral("PARASITOLOGICOMIF"));
        QCOMPARE(mif.size(), size_t(1));
        QCOMPARE(mif.front()->text, QStringLiteral("02 - Ascaris lumbricoides\n05 - Entamoeba coli"));
        emPdf(doc, QStringLiteral("parasitologico-trecho-ilegivel"));
        QCOMPARE(m_msgs->texts(),
                 QStringList{QStringLiteral("O trecho \"x5\" de \"Parasitológico de Fezes - MIF\" (02-x5-05) não é um "
                                            "número de linha da lista de laudos e não foi impresso.")});
        QCOMPARE(m_msgs->shown().last().kind, ui::MsgKind::Warning);

        m_msgs->clear();
        const int fora = pedido(QStringLiteral("Parasitológico"), 5);
        resultado(QStringLiteral("PARASITOLOGICO"), fora, {"PARASITOLOGICO"}, {QStringLiteral("03-02-09")});
        doc = peloBotao(fora);
        QCOMPARE(doc.pageCount(), 1);
        QVERIFY(textos(doc).contains(QStringLiteral("03 - Giardia lamblia")));
        QCOMPARE(m_msgs->texts(),
                 QStringList{QStringLiteral("Os códigos 02, 09 de \"Parasitológico de Fezes\" não foram encontrados na "
                                            "lista de laudos \"Parasitológico.rtf\" (na ordem em que vêm) e não foram "
                                            "impressos.")});

        m_msgs->clear();
        escreve(QStringLiteral("Parasitológico.rtf"), QByteArray());
        doc = peloBotao(fora);
        QCOMPARE(doc.pageCount(), 1);
        QVERIFY(textos(doc).contains(QStringLiteral("Parasitológico de Fezes")));
        QCOMPARE(m_msgs->texts(),
                 QStringList{QStringLiteral("A lista de laudos \"Parasitológico.rtf\" está vazia: os laudos de "
                                            "\"Parasitológico de Fezes\" (03-02-09) não foram impressos.")});

        // A list that is not rich text: the file's error, no preview.
        m_msgs->clear();
        escreve(QStringLiteral("Parasitológico.rtf"), "texto simples");
        doc = peloBotao(fora);
        QVERIFY(doc.isEmpty());
        QCOMPARE(m_msgs->shown().size(), 1);
        QCOMPARE(m_msgs->shown().last().kind, ui::MsgKind::Error);
    }

    // Logo missing, unreadable, outside the page, or no frame: the report
    // prints; a message says what was left out (nothing to say without a
    // frame).
    void logoComProblema_data()
    {
        QTest::addColumn<QString>("arquivo");   // what LogoExame.bmp holds ("-": no file)
        QTest::addColumn<QVector<int>>("quadro");  // top, left, height, width
        QTest::addColumn<QSize>("impresso");    // size of the printed logo (mm), empty: none
        QTest::addColumn<QString>("aviso");     // start of the message
        QTest::newRow("sem quadro") << "bmp" << QVector<int>{0, 0, 0, 0} << QSize() << "";
        QTest::newRow("sem arquivo") << "-" << QVector<int>{0, 0, 60, 180} << QSize() << "O logotipo não foi impresso: \"LogoExame.bmp\"";
        QTest::newRow("ilegível") << "lixo" << QVector<int>{0, 0, 60, 180} << QSize() << "O logotipo não foi impresso: \"LogoExame.bmp\"";
        QTest::newRow("fora da página") << "bmp" << QVector<int>{0, 5000, 60, 180} << QSize() << "O logotipo não foi impresso: sua posição";
        QTest::newRow("passa da borda") << "bmp" << QVector<int>{0, 600, 60, 180} << QSize(31, 16) << "O logotipo passa dos limites";
        QTest::newRow("alto demais") << "bmp" << QVector<int>{0, 0, 100000, 180} << QSize(48, 45) << "O logotipo passa dos limites";
    }
    void logoComProblema()
    {
        QFETCH(QString, arquivo);
        QFETCH(QVector<int>, quadro);
        QFETCH(QSize, impresso);
        QFETCH(QString, aviso);
        const QString bmp = m_pasta->path() + QStringLiteral("/LogoExame.bmp");
        if (arquivo == QLatin1String("-")) QFile::remove(bmp);
        if (arquivo == QLatin1String("lixo")) escreve(QStringLiteral("LogoExame.bmp"), "não é imagem");
        logo(quadro[0], quadro[1], quadro[2], quadro[3]);
        const int exame = pedido(QStringLiteral("EAS - Elementos Anormais e Sedimentoscopia"), 1);
        resultado(QStringLiteral("EXAMEURINA"), exame, {"COR"}, {QStringLiteral("Amarelo")});
        const report::Document doc = peloBotao(exame);
        QCOMPARE(doc.pageCount(), 1);
        QVERIFY(doc.pages.front().texts().contains(QStringLiteral("Amarelo")));
        QSize tamanho;
        for (const report::PageItem* i : doc.pages.front().itemsOf(QStringLiteral("logotipo")))
            if (!i->image.isNull() && !i->rect.isEmpty()) tamanho = i->rect.size().toSize();
        QCOMPARE(tamanho, impresso);
        if (aviso.isEmpty()) {
            QVERIFY2(m_msgs->texts().isEmpty(), qPrintable(m_msgs->texts().join('\n')));
        } else {
            QCOMPARE(m_msgs->shown().size(), 1);
            QVERIFY2(m_msgs->last().startsWith(aviso), qPrintable(m_msgs->last()));
            QCOMPARE(m_msgs->shown().last().kind, ui::MsgKind::Warning);
        }
    }

    // A request whose clinician is empty or names nobody: the footer stays
    // blank, never showing the clinician located before.
    void clinicoDesconhecido()
    {
        const int conhecido = pedido(QStringLiteral("EAS - Elementos Anormais e Sedimentoscopia"), 1);
        resultado(QStringLiteral("EXAMEURINA"), conhecido, {"COR"}, {QStringLiteral("Amarelo")});
        QVERIFY(textos(prepara(1, conhecido)).contains(QStringLiteral("DR. ALVES")));
        // Clinician 99 is gone: a database carried over from before
        // clinicians were kept while requests named them may hold that.
        m_fx->exec(QStringLiteral("ALTER TABLE EXAMESECONSULTAS DROP CONSTRAINT FK_EXAMESECONSULTAS_MEDICO"));
        for (const QVariant& medico : {QVariant(99), QVariant()}) {
            const int exame = pedido(QStringLiteral("EAS - Elementos Anormais e Sedimentoscopia"), 1, medico);
            resultado(QStringLiteral("EXAMEURINA"), exame, {"COR"}, {QStringLiteral("Amarelo")});
            const report::Document doc = prepara(1, exame);
            const auto nome = doc.pages.front().itemsOf(QStringLiteral("QRDBTextNome"));
            QVERIFY(nome.empty() || nome.front()->text.isEmpty());
            QVERIFY(!textos(doc).contains(QStringLiteral("DR. ALVES")));
        }
    }

    // The blood count: members chosen from what the result holds, the
    // sedimentation rate on a page of its own, page numbers running on, one
    // footer per page, the printed number formats; the printout raises the
    // counter once.
    void hemograma()
    {
        const int exame = pedido(QStringLiteral("Hematologia"), 2);
        resultado(QStringLiteral("HEMOGRAMA"), exame,
                  {"ERITROCITOS", "HEMOGLOBINA", "CONTAGEMGLOBAL", "N1", "BASOFILOS", "VHS1HORA", "VHS2HORAS",
                   "COAGULOGRAMAPLAQUETAS", "GRUPOSANGRHDU"},
                  {4.56, 13.25, 7500, 1.05, 0, 8, 15.5, 250000, QStringLiteral("O Positivo")});
        report::Document doc = peloBotao(exame, 1);
        QVERIFY2(m_msgs->texts().isEmpty(), qPrintable(m_msgs->texts().join('\n')));
        QCOMPARE(doc.setup.paper, QPageSize::Letter);
        QCOMPARE(impressoes(exame), 1);
        QVERIFY(doc.pageCount() >= 2);
        const QStringList p1 = doc.pages[0].texts();
        QVERIFY(p1.contains(QStringLiteral("HEMATOLOGIA")));
        QVERIFY(p1.contains(QStringLiteral("ERITROGRAMA")));
        QVERIFY(p1.contains(QStringLiteral("LEUCOGRAMA")));
        QVERIFY(!p1.contains(QStringLiteral("VHS (Velocidade de Hemossedimentação)")));
        // One decimal; the complete count prints the global count with one too.
        for (const char* s : {"4,6", "13,3", "7500,0", "1,1", "0,0"}) QVERIFY2(p1.contains(QString::fromLatin1(s)), s);
        const QStringList p2 = doc.pages[1].texts();
        QVERIFY(p2.contains(QStringLiteral("VHS (Velocidade de Hemossedimentação)")));
        QVERIFY(p2.contains(QStringLiteral("15,5")));
        const QStringList resto = textos(doc).mid(p1.size());
        QVERIFY(resto.contains(QStringLiteral("COAGULOGRAMA")));
        QVERIFY(resto.contains(QStringLiteral("250.000")));
        QVERIFY(resto.contains(QStringLiteral("GRUPO SANGÜÍNEO + FATOR RH / DU")));
        QVERIFY(resto.contains(QStringLiteral("O Positivo")));
        // Only platelets: TS and TC shown, RC and PL left blank.
        QVERIFY(resto.contains(QStringLiteral("TS (Tempo de Sangria)")));
        QVERIFY(resto.contains(QStringLiteral("TC (Tempo de Coagulação)")));
        QVERIFY(!resto.contains(QStringLiteral("RC (Retração do Coágulo)")));
        QVERIFY(!resto.contains(QStringLiteral("PL (Prova do Laço)")));
        for (int i = 0; i < doc.pageCount(); ++i) {
            const report::Page& p = doc.pages[size_t(i)];
            QCOMPARE(p.number, i + 1);
            QCOMPARE(contaNaPagina(p, QStringLiteral("DR. ALVES")), 1);
            QCOMPARE(p.itemsOf(QStringLiteral("Pagina")).front()->text, QString::number(i + 1));
        }
        emPdf(doc, QStringLiteral("hemograma"));

        // White cells alone: the leukogram, the global count with two decimals.
        const int branca = pedido(QStringLiteral("Hematologia"), 2);
        resultado(QStringLiteral("HEMOGRAMA"), branca, {"CONTAGEMGLOBAL", "COAGULOGRAMAPLAQUETAS", "COAGULOGRAMATS"},
                  {7500, 0, 2});
        doc = prepara(2, branca);
        const QStringList t = textos(doc);
        QVERIFY(t.contains(QStringLiteral("LEUCOGRAMA")));
        QVERIFY(!t.contains(QStringLiteral("ERITROGRAMA")));
        QVERIFY(t.contains(QStringLiteral("7500,00")));
        QVERIFY(t.contains(QStringLiteral("0")));  // platelets 0 is a value
        QVERIFY(t.contains(QStringLiteral("2")));  // TS as stored
    }

    // The pieces of a composite result stay together whatever the length of
    // the observations before them: a member's heading, values and last
    // reference line on one page (the coagulogram's heading with its first
    // group, each of its groups whole), each page with one header (logo, page
    // number, patient) and one clinician's footer, the page numbers in order.
    void compostosInteiros_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<int>("obs");  // lines of each observation
        for (int n : {0, 8, 20, 34, 60}) {
            QTest::addRow("hemograma, %d linhas", n) << 2 << n;
            QTest::addRow("bioquímica, %d linhas", n) << 3 << n;
        }
    }
    void compostosInteiros()
    {
        QFETCH(int, tipo);
        QFETCH(int, obs);
        // Each member's heading and the last line of its references.
        QVector<QPair<QString, QString>> pecas;
        const int exame = pedido(QStringLiteral("Composto"), tipo);
        if (tipo == 2) {
            resultado(QStringLiteral("HEMOGRAMA"), exame,
                      {"ERITROCITOS", "HEMOGLOBINA", "CONTAGEMGLOBAL", "N8", "MONOCITOS", "OBSERVACAO", "VHS1HORA",
                       "OBSVHS", "COAGULOGRAMATS", "COAGULOGRAMARC", "COAGULOGRAMAPL", "COAGULOGRAMAPLAQUETAS",
                       "OBSCOAGULOGRAMA", "GRUPOSANGRHDU"},
                      {4.5, 13, 7500, 5, 375, linhas(obs, QStringLiteral("Hemograma")), 8, linhas(obs, QStringLiteral("VHS")),
                       2, 50, QStringLiteral("NEGATIVO"), 250000, linhas(obs, QStringLiteral("Coagulograma")),
                       QStringLiteral("O Positivo")});
            pecas = {{QStringLiteral("HEMATOLOGIA"), QStringLiteral("80 a 1000")},
                     {QStringLiteral("VHS (Velocidade de Hemossedimentação)"), QStringLiteral("Criança:")},
                     {QStringLiteral("COAGULOGRAMA"), QStringLiteral("1 a 3 minutos")},
                     {QStringLiteral("TC (Tempo de Coagulação)"), QStringLiteral("5 a 12 minutos")},
                     {QStringLiteral("RC (Retração do Coágulo)"), QStringLiteral("1 a 24 %")},
                     {QStringLiteral("PL (Prova do Laço)"), QStringLiteral("Negativo a Positivo (+)")},
                     {QStringLiteral("Plaquetas"), QStringLiteral("150.000 a 450.000 / mm³")},
                     {QStringLiteral("GRUPO SANGÜÍNEO + FATOR RH / DU"), QStringLiteral("O Positivo")}};
        } else {
            resultado(QStringLiteral("BIOQUIMICA"), exame,
                      {"GLICEMIA", "COLESTEROLTOTAL", "COLESTEROLFRACOESHDL", "COLESTEROLFRACOESLDL",
                       "COLESTEROLFRACOESVLDL", "TRIGLICERIDEOS", "ACIDOURICO", "CREATINA", "UREIA", "VDRL", "PCR",
                       "ANTIESTREPTOLISINA", "LATEXFR", "HEMOGLOBINA", "LIPIDESTOTAIS", "OBSERVACAO",
                       "HCGBETASANGUESORO", "OBSERVACAOHCGSS", "HCGBETAURINA", "OBSERVACAOHCGU"},
                      {92, 180, 41.5, 128, 23, 140, 5.2, 0.9, 30, QStringLiteral("NÃO REATIVO"), 6, 200, 8, 14, 600,
                       linhas(obs, QStringLiteral("Bioquímica")), QStringLiteral("Positivo"),
                       linhas(obs, QStringLiteral("Soro")), QStringLiteral("Negativo"), linhas(obs, QStringLiteral("Urina"))});
            pecas = {{QStringLiteral("GLICEMIA"), QStringLiteral("60 a 100 mg/dl")},
                     {QStringLiteral("VLDL - COLESTEROL"), QStringLiteral("até 40 mg/dl")},
                     {QStringLiteral("LÍPIDES TOTAIS"), QStringLiteral("400 a 800 mg/dl")}};
        }
        const report::Document doc = prepara(tipo, exame);
        QVERIFY(doc.pageCount() >= 1);
        for (const report::Page& p : doc.pages) {
            QCOMPARE(p.itemsOf(QStringLiteral("RotuloPagina")).size(), size_t(1));
            QCOMPARE(p.itemsOf(QStringLiteral("Pagina")).front()->text, QString::number(p.number));
            QCOMPARE(contaNaPagina(p, QStringLiteral("MARIA DAS DORES")), 1);
            QCOMPARE(contaNaPagina(p, QStringLiteral("DR. ALVES")), 1);
            QVERIFY(!p.itemsOf(QStringLiteral("logotipo")).empty());
            // Each pregnancy test with its reference lines.
            const int hcg = contaNaPagina(p, QStringLiteral("HCG, BETA"));
            QCOMPARE(contaNaPagina(p, QStringLiteral("Diagnóstico de gravidez:")), hcg);
            QCOMPARE(contaNaPagina(p, QStringLiteral("Homens:")), hcg);
        }
        for (const auto& [titulo, ultima] : pecas) {
            QVERIFY2(paginaDe(doc, titulo) > 0, qPrintable(titulo));
            QVERIFY2(paginaDe(doc, titulo) == paginaDe(doc, ultima), qPrintable(titulo + QStringLiteral(" / ") + ultima));
        }
        // Every line of every observation printed.
        const QString todos = textos(doc).join(QLatin1Char('\n'));
        for (int i = 1; i <= obs; ++i)
            for (const char* m : {"Hemograma", "VHS", "Coagulograma", "Bioquímica", "Soro", "Urina"})
                if ((tipo == 2) == (QByteArray(m) == "Hemograma" || QByteArray(m) == "VHS" || QByteArray(m) == "Coagulograma"))
                    QVERIFY(todos.contains(QStringLiteral("%1 linha %2 da observação").arg(QString::fromUtf8(m)).arg(i)));
        emPdf(doc, QStringLiteral("composto-%1-%2").arg(tipo).arg(obs));
    }

    // The coagulogram after a complete blood count whose observation grows
    // line by line: its heading "COAGULOGRAMA" never ends a page without
    // its first group (TS), each group prints whole on one page, and the
    // coagulogram starts on the page the observation box left room on
    // whenever its heading and first group fit there (the groups after them
    // go on to the next page), so no half page is left empty before it.
    void coagulogramaComSeuCabecalho()
    {
        const int exame = pedido(QStringLiteral("Hematologia"), 2);
        resultado(QStringLiteral("HEMOGRAMA"), exame,
                  {"ERITROCITOS", "HEMOGLOBINA", "CONTAGEMGLOBAL", "N6", "SEGMENTADOS", "COAGULOGRAMATS",
                   "COAGULOGRAMATC", "COAGULOGRAMAPLAQUETAS", "OBSCOAGULOGRAMA"},
                  {4.5, 13, 7500, 60, 4500, 2, 8, 250000, QStringLiteral("Amostra coagulada.")});
        const QVector<QPair<QString, QString>> grupos = {
            {QStringLiteral("COAGULOGRAMA"), QStringLiteral("1 a 3 minutos")},
            {QStringLiteral("TS (Tempo de Sangria)"), QStringLiteral("1 a 3 minutos")},
            {QStringLiteral("TC (Tempo de Coagulação)"), QStringLiteral("5 a 12 minutos")},
            {QStringLiteral("Plaquetas"), QStringLiteral("150.000 a 450.000 / mm³")},
            {QStringLiteral("Plaquetas"), QStringLiteral("Amostra coagulada.")}};
        bool dividido = false;
        for (int n = 0; n <= 30; n += 2) {
            m_fx->exec(QStringLiteral("UPDATE HEMOGRAMA SET OBSERVACAO = ? WHERE EXAMENUM = ?"),
                       {linhas(n, QStringLiteral("Hemograma")), exame});
            const report::Document doc = prepara(2, exame);
            const QString caso = QStringLiteral("%1 linhas de observação").arg(n);
            for (const auto& [titulo, linha] : grupos)
                QVERIFY2(paginaDe(doc, titulo) > 0 && paginaDe(doc, titulo) == paginaDe(doc, linha),
                         qPrintable(caso + QStringLiteral(": ") + titulo + QStringLiteral(" / ") + linha));
            const int inicio = paginaDe(doc, QStringLiteral("COAGULOGRAMA"));
            if (!dividido && paginaDe(doc, QStringLiteral("Plaquetas")) > inicio) {
                dividido = true;
                emPdf(doc, QStringLiteral("coagulograma-dividido"));
            }
            if (inicio == 1) continue;
            // Moved on: the page before had no room for the heading and TS.
            const report::Page& antes = doc.pages[size_t(inicio - 2)];
            const report::Page& pagina = doc.pages[size_t(inicio - 1)];
            double fim = 0, rodape = 1e9;
            for (const report::PageItem& it : antes.items)
                (it.band == report::BandType::PageFooter ? rodape = std::min(rodape, it.rect.top())
                                                          : fim = std::max(fim, it.rect.bottom()));
            const double precisa = pagina.findText(QStringLiteral("1 a 3 minutos"))->rect.bottom() -
                                   pagina.findText(QStringLiteral("COAGULOGRAMA"))->rect.top();
            // (the band around them is a few millimetres taller than the
            // lines themselves)
            QVERIFY2(rodape - fim < precisa + 3, qPrintable(caso));
        }
        // Some length of observation leaves room for the heading and the
        // first groups only: the coagulogram goes on over two pages.
        QVERIFY(dividido);
    }

    // The biochemistry prints each cholesterol fraction under its own
    // heading, with its own value.
    void fracoesDoColesterol()
    {
        const int exame = pedido(QStringLiteral("Bioquímica"), 3);
        resultado(QStringLiteral("BIOQUIMICA"), exame, {"COLESTEROLFRACOESHDL", "COLESTEROLFRACOESLDL", "COLESTEROLFRACOESVLDL"},
                  {41.5, 128, 23});
        const QStringList t = textos(prepara(3, exame));
        const QStringList esperado = {"COLESTEROL - FRAÇÕES", "HDL - COLESTEROL", "41,5", "COLESTEROL - FRAÇÕES",
                                      "LDL - COLESTEROL", "128", "COLESTEROL - FRAÇÕES", "VLDL - COLESTEROL", "23"};
        QStringList visto;
        for (const QString& x : t)
            if (esperado.contains(x)) visto << x;
        QCOMPARE(visto, esperado);
    }

    // The biochemistry: only the sections and members holding a value.
    void bioquimica()
    {
        const int urina = pedido(QStringLiteral("Bioquímica"), 3);
        resultado(QStringLiteral("BIOQUIMICA"), urina, {"HCGBETAURINA", "OBSERVACAOHCGU"},
                  {QStringLiteral("Negativo"), QStringLiteral("Primeira urina da manhã.")});
        report::Document doc = prepara(3, urina);
        QStringList t = textos(doc);
        QVERIFY(t.contains(QStringLiteral("HCG, BETA")));
        QVERIFY(t.contains(QStringLiteral("Urina")));
        QVERIFY(t.contains(QStringLiteral("Primeira urina da manhã.")));
        QVERIFY(t.contains(QStringLiteral("Nota 3:")));
        QVERIFY(!t.contains(QStringLiteral("BIOQUÍMICA")));
        QCOMPARE(doc.pageCount(), 1);

        const int varias = pedido(QStringLiteral("Bioquímica"), 3);
        resultado(QStringLiteral("BIOQUIMICA"), varias, {"GLICEMIA", "ACIDOURICO", "CREATINA", "COLESTEROLTOTAL", "HCGBETASANGUESORO"},
                  {92, 5.25, 0, 180, QStringLiteral("Positivo")});
        doc = prepara(3, varias);
        t = textos(doc);
        QVERIFY(t.contains(QStringLiteral("BIOQUÍMICA")));
        for (const char* s : {"GLICEMIA", "ÁCIDO ÚRICO", "CREATININA", "COLESTEROL TOTAL", "Faixa Etária", "5,3", "0,0",
                              "HCG, BETA", "Positivo"})
            QVERIFY2(t.contains(QString::fromUtf8(s)), s);
        QVERIFY(!t.contains(QStringLiteral("URÉIA")));
        QVERIFY(!t.contains(QStringLiteral("TRIGLICERÍDEOS")));
        for (int i = 0; i < doc.pageCount(); ++i) {
            const report::Page& p = doc.pages[size_t(i)];
            QCOMPARE(contaNaPagina(p, QStringLiteral("DR. ALVES")), 1);
            // The member that moved whole to the next page numbers it so.
            for (const report::PageItem* n : p.itemsOf(QStringLiteral("Pagina"))) QCOMPARE(n->text, QString::number(i + 1));
        }
        emPdf(doc, QStringLiteral("bioquimica"));

        const int obs = pedido(QStringLiteral("Bioquímica"), 3);
        resultado(QStringLiteral("BIOQUIMICA"), obs, {"OBSERVACAO"}, {QStringLiteral("Soro hemolisado.")});
        t = textos(prepara(3, obs));
        QVERIFY(t.contains(QStringLiteral("BIOQUÍMICA")));
        QVERIFY(t.contains(QStringLiteral("Soro hemolisado.")));
        QVERIFY(!t.contains(QStringLiteral("GLICEMIA")));
        QVERIFY(!t.contains(QStringLiteral("HCG, BETA")));
    }

    // A result with no value at all: an information box, no empty preview;
    // a request whose result row is gone: its message.
    void semValores()
    {
        const int exame = pedido(QStringLiteral("Hematologia"), 2);
        resultado(QStringLiteral("HEMOGRAMA"), exame, {"OBSERVACAO"}, {QStringLiteral("só observação")});
        report::Document doc = peloBotao(exame);
        QVERIFY(doc.isEmpty());
        QCOMPARE(m_msgs->texts(), QStringList{QStringLiteral("Este resultado não tem nenhum valor a imprimir.")});
        QCOMPARE(m_msgs->shown().last().kind, ui::MsgKind::Information);

        m_msgs->clear();
        const int sumiu = pedido(QStringLiteral("Bioquímica"), 3);
        doc = peloBotao(sumiu);
        QVERIFY(doc.isEmpty());
        QCOMPARE(m_msgs->texts(), QStringList{QStringLiteral("Não consta este resultado !!!")});
    }

    // With Acesso=remoto: the result read and the counter raised through
    // the application server.
    void peloServidor()
    {
        const int exame = pedido(QStringLiteral("Bioquímica"), 3);
        resultado(QStringLiteral("BIOQUIMICA"), exame, {"GLICEMIA"}, {92});
        QVERIFY(m_fx->viaServidor());
        w = new TCadAss;
        test::menuPrincipal();
        const report::Document doc = peloBotao(exame, 1);
        QVERIFY2(m_msgs->texts().isEmpty(), qPrintable(m_msgs->texts().join('\n')));
        QVERIFY(textos(doc).contains(QStringLiteral("GLICEMIA")));
        QVERIFY(textos(doc).contains(QStringLiteral("DR. ALVES")));
        QVERIFY(!doc.pages.front().itemsOf(QStringLiteral("logotipo")).front()->image.isNull());
        QCOMPARE(impressoes(exame), 1);
        test::CoreFixture::closeAllWindows();
        core::F_Menu = nullptr;
        w = nullptr;
    }
};

VITARO_UI_TEST_MAIN(TstRelResultados)
#include "tst_relresultados.moc"
