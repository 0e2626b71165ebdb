// Every printed value is shown whole: the exam results, the complaint form
// and the exits per patient laid out with the longest values a user can
// store (the longest item of each drop-down list of the windows, and text
// as long as its column of the widest letters), then checked on the laid-out
// pages: no text item wider than its box, no caption running into its
// value, every value printed in full. Also
// the report headers read the site when they print: a name changed in
// "Configuração de Unidades" shows on the next print of a report window
// that stayed open.

#include "patients/FCadAss.h"
#include "core/Config.h"
#include "tests/fixtures/CoreFixture.h"
#include "tests/fixtures/Preview.h"
#include "tests/fixtures/Menu.h"
#include "platform/ui/DataControls.h"
#include "platform/dataset/DataSet.h"
#include "laboratory/FBioquimica.h"
#include "laboratory/FExameUrina.h"
#include "pharmacy/FFluxo.h"
#include "laboratory/FHemograma.h"
#include "laboratory/FMicrobiologia.h"
#include "laboratory/FParasitologico.h"
#include "surveillance/FVisaReclamacoes.h"
#include "pharmacy/Farmacia.h"
#include "platform/ui/FormManager.h"
#include "core/F_Menu.h"
#include "laboratory/Laboratorio.h"
#include "platform/ui/Messages.h"
#include "platform/report/Preview.h"
#include "platform/report/Print.h"
#include "laboratory/RelResultados.h"
#include "platform/report/Report.h"
#include "surveillance/Surveillance.h"
#include "platform/ui/TestSupport.h"
#include "data/Datacliente.h"

#include <QFontMetricsF>
#include <QtTest>

using namespace vitaro;
using dataset::DataSet;
using report::Document;

namespace {

// A text of n characters in words of the widest capital, the first letter
// marking whose value it is.
QString larga(int n, QChar marca)
{
    QString s;
    for (int i = 0; i < n; ++i) s += (i % 5 == 4) ? QLatin1Char(' ') : QLatin1Char('W');
    s = s.trimmed();
    if (!s.isEmpty()) s[0] = marca;
    return s;
}

QString semEspacos(QString s)
{
    s.remove(QRegularExpression(QStringLiteral("\\s")));
    return s;
}

// Every text of the document in printing order, without blanks and line ends.
QString tudo(const Document& doc)
{
    QString out;
    for (const report::Page& p : doc.pages) out += semEspacos(p.texts().join(QString()));
    return out;
}

// The text items cut at the edge of their box: "page: text (needs > box)".
// Texts cut at the edge of their box, and captions that run into their
// value ("Unidade:UBS Central").
QStringList cortados(const Document& doc)
{
    QStringList out;
    for (const report::Page& p : doc.pages) {
        for (const report::PageItem* it : p.cutTexts())
            out << QStringLiteral("%1: '%2' [%3] em %4 mm").arg(p.number).arg(it->text, it->element).arg(it->rect.width());
        for (const auto& [rotulo, valor] : p.crampedCaptions())
            out << QStringLiteral("%1: '%2' encostado em '%3'").arg(p.number).arg(rotulo->text, valor->text);
    }
    return out;
}

// Kept as a PDF file in VITARO_PDF_KEEP_DIR when it is set, to be looked at.
void emPdf(const Document& doc, const QString& nome)
{
    const QString pasta = qEnvironmentVariable("VITARO_PDF_KEEP_DIR");
    if (pasta.isEmpty()) return;
    report::PdfFolderPrinter p(pasta, false);
    Document copia = doc;
    copia.title = nome;
    copia.afterPrint = nullptr;
    p.print(copia);
}

// The printed width of a text in the reports' 10-point face.
double largura(const QString& t)
{
    return QFontMetricsF(report::arial(10)).horizontalAdvance(t);
}

}  // namespace

class TstImpressos : public QObject, test::CoreSuite {
    Q_OBJECT

    data::TDatacliente* dm() { return data::Datacliente; }

    // The text columns of a table with their length.
    QList<QPair<QString, int>> colunasDeTexto(const QString& tabela)
    {
        QList<QPair<QString, int>> out;
        const QString lista =
            m_fx->scalar(QStringLiteral("SELECT LIST(TRIM(RF.RDB$FIELD_NAME) || ':' || F.RDB$CHARACTER_LENGTH, ',') "
                                        "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = "
                                        "RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = ? AND F.RDB$FIELD_TYPE IN (14, 37)"),
                         {tabela})
                .toString();
        for (const QString& c : lista.split(QLatin1Char(','), Qt::SkipEmptyParts))
            out << qMakePair(c.section(QLatin1Char(':'), 0, 0), c.section(QLatin1Char(':'), 1).toInt());
        return out;
    }

    // The longest item of each drop-down list of a window, by field.
    static QMap<QString, QString> listasDe(QWidget* w)
    {
        QMap<QString, QString> out;
        for (ui::DBComboBox* c : w->findChildren<ui::DBComboBox*>()) {
            QString maior;
            for (int i = 0; i < c->count(); ++i)
                if (largura(c->itemText(i)) > largura(maior)) maior = c->itemText(i);
            out.insert(c->dataField(), maior);
        }
        return out;
    }

private slots:
    void initTestCase()
    {
        laboratory::registraJanelas();
        pharmacy::registraJanelas();
        surveillance::registraJanelas();
    }

    void init()
    {
        QVERIFY2(novaEstacao(), qPrintable(m_fx->errorString()));
        system::setFixedNow(QDateTime(QDate(2024, 3, 20), QTime(10, 0)));
        m_fx->writeIni(test::Estacao::iniDaUnidade());
        m_fx->exec(QStringLiteral("INSERT INTO PADRAO (CODIGO, NOME, UNIDADE, CODIGOSUS, CIDADE) VALUES (1, ?, ?, ?, ?)"),
                   {larga(30, QLatin1Char('N')), larga(25, QLatin1Char('U')), larga(15, QLatin1Char('S')), larga(25, QLatin1Char('C'))});
        m_fx->exec(QStringLiteral("INSERT INTO FUNCIONARIOS (CODIGO, NOME, SENHA, ADMINISTRADOR, EXAMES) VALUES "
                                  "(1, 'ANA', 'x', 'Y', 'Y')"));
        m_fx->exec(QStringLiteral("INSERT INTO CORPOCLINICO (CODIGO, NOME, ESPECIALIDADE, CONREG) VALUES (1, ?, ?, ?)"),
                   {larga(40, QLatin1Char('D')), larga(30, QLatin1Char('E')), larga(15, QLatin1Char('R'))});
        m_msgs = std::make_unique<ui::ScriptedMessages>();
        QVERIFY(m_fx->escolheUnidade(1));
        QVERIFY(m_fx->entra(1));
        test::menuPrincipal();
    }

    void cleanup()
    {
        encerra();
        system::setFixedNow({});
    }

    // Each kind of result with the longest value of every list of its entry
    // window and every other text column as long as it can be.
    void resultados_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("tabela");
        QTest::newRow("urina") << 1 << "EXAMEURINA";
        QTest::newRow("hemograma") << 2 << "HEMOGRAMA";
        QTest::newRow("bioquímica") << 3 << "BIOQUIMICA";
        QTest::newRow("microbiologia") << 4 << "MICROBIOLOGIA";
        QTest::newRow("parasitológico") << 5 << "PARASITOLOGICO";
    }
    void resultados()
    {
        QFETCH(int, tipo);
        QFETCH(QString, tabela);
        std::unique_ptr<laboratory::JanelaExame> janela;
        switch (tipo) {
        case 1: janela = std::make_unique<laboratory::TExameUrina>(); break;
        case 2: janela = std::make_unique<laboratory::THemograma>(); break;
        case 3: janela = std::make_unique<laboratory::TBioquimica>(); break;
        case 4: janela = std::make_unique<laboratory::TMicrobiologia>(); break;
        default: janela = std::make_unique<laboratory::TParasitologico>(); break;
        }
        const QMap<QString, QString> listas = listasDe(janela.get());
        janela.reset();

        m_fx->exec(QStringLiteral("INSERT INTO PACIENTES (CODIGO, NOME) VALUES ('7', 'MARIA')"));
        m_fx->exec(QStringLiteral("INSERT INTO EXAMESECONSULTAS (DATA, HORA, DESCRICAO, PACIENTE, CATEGORIA, TIPO, "
                                  "MEDICO, REQUERIDOPOR) VALUES ('2024-03-01', '08:00', 'Exame', '7', 'E', ?, 1, ?)"),
                   {tipo, larga(40, QLatin1Char('Q'))});
        const int exame = m_fx->scalar(QStringLiteral("SELECT MAX(SEQUENCIAL) FROM EXAMESECONSULTAS")).toInt();
        // The findings codes are line numbers, not text; the rest is filled.
        const QStringList codigos = {"ECTOPARASITAS", "PARASITOLOGICO", "PARASITOLOGICOMIF", "PARASITOLOGICOSWAB",
                                     "GESTANTE"};
        QStringList nomes{QStringLiteral("EXAMENUM")};
        QVector<QVariant> valores{exame};
        QMap<QString, QString> impressos;
        char marca = 'A';
        for (const auto& [coluna, tamanho] : colunasDeTexto(tabela)) {
            if (codigos.contains(coluna)) continue;
            const QString v = listas.contains(coluna) ? listas.value(coluna) : larga(tamanho, QLatin1Char(marca++));
            nomes << coluna;
            valores << v;
            impressos.insert(coluna, v);
        }
        // The numbers that choose what prints, and memos of a few lines.
        const QStringList numeros = tipo == 2   ? QStringList{"ERITROCITOS", "CONTAGEMGLOBAL", "VHS1HORA", "COAGULOGRAMATS"}
                                    : tipo == 3 ? QStringList{"GLICEMIA", "HEMOGLOBINA"}
                                                : QStringList{};
        for (const QString& n : numeros) {
            nomes << n;
            valores << 1234567.89;
        }
        const QStringList memos = {"OBSERVACAO", "OBSVHS", "OBSCOAGULOGRAMA", "OBSMICROBIOLOGIA", "OBSERVACAOHCGSS",
                                   "OBSERVACAOHCGU"};
        for (const QString& m : memos) {
            if (!m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = ? AND "
                                             "RDB$FIELD_NAME = ?"),
                              {tabela, m})
                     .toInt())
                continue;
            nomes << m;
            valores << larga(400, QLatin1Char('M'));
            impressos.insert(m, larga(400, QLatin1Char('M')));
        }
        QStringList marcas;
        for (int i = 0; i < nomes.size(); ++i) marcas << QStringLiteral("?");
        m_fx->exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabela, nomes.join(", "), marcas.join(", ")),
                   valores);

        auto* w = new patients::TCadAss;
        DataSet* pedido = dm()->TBExameConsulta;
        pedido->close();
        pedido->setCommandText(QStringLiteral("SELECT * FROM EXAMESECONSULTAS WHERE SEQUENCIAL = %1").arg(exame));
        pedido->open();
        w->ZCorpoClinico->open();
        report::Printable* p = laboratory::RelResultados::de(*w).prepara(tipo, exame);
        QVERIFY(p);
        const Document doc = p->prepare();
        QVERIFY(!doc.isEmpty());
        emPdf(doc, QStringLiteral("resultado-%1").arg(tipo));
        const QStringList cut = cortados(doc);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
        const QString texto = tudo(doc);
        impressos.remove(QStringLiteral("MEDICO"));  // the header names the requesting clinician
        impressos.insert(QStringLiteral("REQUERIDOPOR"), larga(40, QLatin1Char('Q')));
        impressos.insert(QStringLiteral("clínico"), larga(40, QLatin1Char('D')));
        for (auto i = impressos.cbegin(); i != impressos.cend(); ++i) {
            QString esperado = i.value();
            if (i.key() == QLatin1String("CRISTAIS")) esperado += QStringLiteral(" p/c 400x");
            QVERIFY2(texto.contains(semEspacos(esperado)), qPrintable(i.key() + QStringLiteral(": ") + i.value()));
        }
    }

    // The complaint form with every text as long as its column and a reason
    // of many lines: nothing cut, the reason's last line printed, the boxes
    // and lines under it moved down rather than written over.
    void reclamacao()
    {
        QStringList nomes{QStringLiteral("SEQUENCIAL"), QStringLiteral("DATA")};
        QVector<QVariant> valores{1, QDate(2024, 3, 20)};
        char marca = 'A';
        QStringList esperados;
        for (const auto& [coluna, tamanho] : colunasDeTexto(QStringLiteral("VISARECLAMACOES"))) {
            if (tamanho <= 1) continue;  // the flags print as boxes
            nomes << coluna;
            valores << larga(tamanho, QLatin1Char(marca++));
            esperados << valores.last().toString();
        }
        QStringList motivo;
        for (int i = 1; i <= 9; ++i) motivo << QStringLiteral("Linha %1 do motivo da reclamação, com o que o reclamante contou.").arg(i);
        nomes << QStringLiteral("MOTIVOQUEIXA") << QStringLiteral("VERIFICACAO");
        valores << motivo.join(QLatin1Char(' ')) << larga(900, QLatin1Char('V'));
        esperados << motivo.join(QLatin1Char(' ')) << larga(900, QLatin1Char('V'));
        QStringList marcas;
        for (int i = 0; i < nomes.size(); ++i) marcas << QStringLiteral("?");
        m_fx->exec(QStringLiteral("INSERT INTO VISARECLAMACOES (%1) VALUES (%2)").arg(nomes.join(", "), marcas.join(", ")),
                   valores);

        QWidget* w = ui::ChamaFormulario(QStringLiteral("TVisaReclamacoes"));
        QVERIFY(w);
        const Document doc = test::previewDe(w, QStringLiteral("imprimirReclamacao")).value_or(Document{});
        QVERIFY(!doc.isEmpty());
        emPdf(doc, QStringLiteral("reclamacao"));
        const QStringList cut = cortados(doc);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
        const QString texto = tudo(doc);
        for (const QString& e : esperados) QVERIFY2(texto.contains(semEspacos(e)), qPrintable(e));
        // The reason ends above the line of "Vistoria Sanitária", which it pushed down.
        const report::Page& p = doc.pages.front();
        double fimDoMotivo = 0;
        for (const report::PageItem* it : p.itemsOf(QStringLiteral("MOTIVOQUEIXA"))) fimDoMotivo = std::max(fimDoMotivo, it->rect.bottom());
        const report::PageItem* vistoria = p.findText(QStringLiteral("Vistoria Sanitária"));
        QVERIFY(vistoria);
        QVERIFY(vistoria->rect.top() >= fimDoMotivo);
    }

    // The exits per patient with a patient, medicine, site and operator as
    // long as their columns: each printed whole, over more lines.
    void saidasPorPaciente()
    {
        const QString paciente = larga(40, QLatin1Char('P')), medicamento = larga(40, QLatin1Char('M')), unidade = larga(30, QLatin1Char('U')),
                      operador = larga(40, QLatin1Char('O')), codigo = larga(20, QLatin1Char('C'));
        m_fx->exec(QStringLiteral("INSERT INTO PACIENTES (CODIGO, NOME) VALUES (?, ?)"), {codigo, paciente});
        m_fx->exec(QStringLiteral("INSERT INTO MEDICAMENTOS (CODIGO, NOME, UNIDADE) VALUES (10, ?, 'CP')"), {medicamento});
        m_fx->exec(QStringLiteral("INSERT INTO SAIDADEMEDICAMENTOS (MEDICAMENTO, QUANTIDADE, DATA, HORA, CODIGOUNIDADE, "
                                  "UNIDADE, PACIENTE, OPERADOR, CANCELADA) VALUES (10, 1500, '2024-03-05', '09:30', 1, ?, "
                                  "?, ?, 'N')"),
                   {unidade, codigo, operador});
        QWidget* w = ui::ChamaFormulario(QStringLiteral("TFluxo"));
        QVERIFY(w);
        test::typeText(w, QStringLiteral("dataInicial"), QStringLiteral("01/03/2024"));
        test::typeText(w, QStringLiteral("dataFinal"), QStringLiteral("31/03/2024"));
        test::click(w, QStringLiteral("saidaMedicamentos"));
        test::click(w, QStringLiteral("agruparPorPaciente"));
        const Document doc = test::previewDe(w, QStringLiteral("imprimir")).value_or(Document{});
        QVERIFY(!doc.isEmpty());
        emPdf(doc, QStringLiteral("saidas-por-paciente"));
        const QStringList cut = cortados(doc);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
        auto elemento = [&](const QString& nome) {
            QString s;
            for (const report::Page& p : doc.pages)
                for (const report::PageItem* it : p.itemsOf(nome)) s += it->text;
            return semEspacos(s);
        };
        QCOMPARE(elemento(QStringLiteral("PacienteCodigo")), semEspacos(codigo));
        QCOMPARE(elemento(QStringLiteral("PacienteNome")), semEspacos(paciente));
        QCOMPARE(elemento(QStringLiteral("MEDICAMENTO")), semEspacos(medicamento));
        QCOMPARE(elemento(QStringLiteral("UNIDADE")), semEspacos(unidade));
        QCOMPARE(elemento(QStringLiteral("OPERADOR")), semEspacos(operador));
        QCOMPARE(elemento(QStringLiteral("Unidade")), semEspacos(larga(25, QLatin1Char('U'))));
        QCOMPARE(elemento(QStringLiteral("CodigoSus")), semEspacos(larga(15, QLatin1Char('S'))));
        QCOMPARE(elemento(QStringLiteral("TotalPaciente")), QStringLiteral("1500"));
    }

    // A report window left open prints the site as it is then: the unit's
    // name changed in "Configuração de Unidades" shows on the next print.
    void cabecalhoLeAUnidadeAoImprimir()
    {
        QWidget* w = ui::ChamaFormulario(QStringLiteral("TFluxo"));
        QVERIFY(w);
        auto imprime = [&] {
            const Document doc = test::previewDe(w, QStringLiteral("imprimir")).value_or(Document{});
            QString unidade;
            if (!doc.pages.empty())
                for (const report::PageItem* it : doc.pages.front().itemsOf(QStringLiteral("Unidade"))) unidade += it->text;
            return semEspacos(unidade);
        };
        QCOMPARE(imprime(), semEspacos(larga(25, QLatin1Char('U'))));
        {
            test::ScriptedModals modals;
            modals.on(QStringLiteral("TConfig"), [](QDialog& d) {
                test::typeText(&d, QStringLiteral("unidade"), QStringLiteral("UBS VILA NOVA"));
                test::click(&d, QStringLiteral("EndGrava"));
                test::click(&d, QStringLiteral("fechar"));
            });
            test::trigger(core::F_Menu, QStringLiteral("configuracaoUnidades"));
        }
        QVERIFY2(m_msgs->texts().isEmpty(), qPrintable(m_msgs->texts().join('\n')));
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT UNIDADE FROM PADRAO WHERE CODIGO = 1")).toString(),
                 QStringLiteral("UBS VILA NOVA"));
        QCOMPARE(imprime(), QStringLiteral("UBSVILANOVA"));
    }
};

VITARO_UI_TEST_MAIN(TstImpressos)
#include "tst_impressos.moc"
