/*
 * Prints the trip balance of a period. The constructor gives the query parameters a Date type,
 * builds the period boxes, proposes the previous calendar month and defines the report once. Each
 * printing in imprimirClick validates the period and reopens both queries with it: Q1 gives one
 * line per date, time and place, and Q2 gives one row of totals. It also stores the period text
 * that the page header's subtitle reads when the page is printed, then previews the report.
 */
#include "trips/FBalanceteViagens.h"

#include "platform/system/Clock.h"
#include "core/Calendario.h"
#include "platform/dataset/Convert.h"
#include "platform/ui/DataControls.h"
#include "platform/dataset/Masks.h"
#include "platform/ui/Modal.h"
#include "platform/report/Preview.h"
#include "platform/report/Columns.h"
#include "core/Relatorios.h"
#include "platform/report/Report.h"
#include "platform/ui/ReportWindow.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vitaro::trips {

using report::Band;
using report::BandType;
using report::arial;

namespace {

// The rows come from the procedure over the period and are filtered again on AG.data by DI and DF.
// PESSOAS counts the rows of each date, time, place and town. The LEFT JOIN keeps rows whose setor
// matches no place; these rows get a null name and town.
const QString kLinhas = QStringLiteral(
    "SELECT AG.data, AG.hora, LE.nome, LE.cidade, COUNT(*) AS PESSOAS FROM proc_relagendamentosemanal(:DATAINICIAL, "
    ":DATAFINAL) AG LEFT JOIN LOCAISENCAMINHAMENTOS LE ON AG.setor = LE.codigo WHERE AG.data BETWEEN :DI AND :DF "
    "GROUP BY AG.data, AG.hora, LE.nome, LE.cidade ORDER BY AG.DATA, AG.HORA, LE.nome COLLATE PT_BR");
// The procedure's single row of period totals feeds the report summary.
const QString kTotais = QStringLiteral(
    "SELECT VIAGENS, PESSOAS, LOCAIS, CIDADES FROM proc_contabilizaagendamentos (:DATAINICIAL, :DATAFINAL)");

}  // namespace

TBalanceteViagens::TBalanceteViagens(QWidget* parent) : ui::Form(parent), m_dados(this)
{
    setObjectName(QStringLiteral("BalanceteViagens"));
    setWindowTitle(QStringLiteral("Balancete de Viagens"));
    setFixedFrame();
    Q1 = m_dados.dataset(QStringLiteral("Q1"), kLinhas);
    Q2 = m_dados.dataset(QStringLiteral("Q2"), kTotais);
    // Q2 has no DI or DF, so find returns null for those names and they are skipped; each
    // parameter that does exist is declared as Date before any value is set.
    for (dataset::DataSet* q : {Q1, Q2})
        for (const char* p : {"DATAINICIAL", "DATAFINAL", "DI", "DF"})
            if (dataset::Param* param = q->params().find(QString::fromLatin1(p)))
                param->setDeclaredType(dataset::FieldType::Date);

    auto* raiz = new QVBoxLayout(this);
    auto* grupo = new QGroupBox(QStringLiteral("Período"), this);
    grupo->setObjectName(QStringLiteral("periodo"));
    auto* linha = new QHBoxLayout(grupo);
    dataInicial = new ui::MaskEdit(dataset::masks::Date, grupo);
    dataInicial->setObjectName(QStringLiteral("dataInicial"));
    dataFinal = new ui::MaskEdit(dataset::masks::Date, grupo);
    dataFinal->setObjectName(QStringLiteral("dataFinal"));
    linha->addWidget(new QLabel(QStringLiteral("De"), grupo));
    linha->addWidget(dataInicial);
    linha->addWidget(new QLabel(QStringLiteral("até"), grupo));
    linha->addWidget(dataFinal);
    raiz->addWidget(grupo);
    imprimir = ui::addButtonAtRight(raiz, this, QStringLiteral("imprimir"), QStringLiteral("&Imprimir"));
    connect(imprimir, &QPushButton::clicked, this, &TBalanceteViagens::imprimirClick);

    // The previous calendar month.
    const QDate mesPassado = core::primeiroDiaDoMes(system::now().date()).addMonths(-1);
    dataInicial->setText(mesPassado.toString(QStringLiteral("dd/MM/yyyy")));
    dataFinal->setText(core::ultimoDiaDoMes(mesPassado).toString(QStringLiteral("dd/MM/yyyy")));
    // The report is built once; each printing only reopens the queries and sets the period text.
    criaRelatorio();
}

TBalanceteViagens::~TBalanceteViagens() = default;

void TBalanceteViagens::criaRelatorio()
{
    // The page header framed at its top, with the period of the last
    // printing; the column titles head each date's group.
    ui::ReportDef r =
        core::relatorios::relatorioDaUnidade(QStringLiteral("Contabilização de Agendamento de Viagens"), Q1);
    // The placeholder is never printed when the header has a Subtitulo element, because onPrint
    // replaces it with m_periodo.
    r.header.subtitle = QStringLiteral("Período: De XX/XX/XXXX até XX/XX/XXXX");
    r.addHeader = [this](report::Report& rep, const report::PageHeader& cab) {
        Band* topo = core::relatorios::cabecalho(rep, cab);
        topo->frame.top = true;
        if (auto* sub = topo->elementAs<report::TextElement>(QStringLiteral("Subtitulo")))
            sub->onPrint = [this](report::TextElement&, QString& t) { t = m_periodo; };
        return topo;
    };
    // The column titles are printed by the date group's header band, so the report's own column
    // header is turned off.
    r.columnHeader = false;
    m_report = ui::makeReport(r);
    relatorio = m_report.get();
    // The last column starts at 168 and takes largura - 168, so PESSOAS always ends at the right
    // edge of the printable area.
    const double largura = relatorio->pageSetup.printableRect().width();
    const int esquerda = Qt::AlignLeft | Qt::AlignVCenter;

    report::Group* grupo = relatorio->addGroup(QStringLiteral("grupoData"));
    // A new group starts whenever DATA changes. Q1 is ordered by date, so each date gets one group
    // with its titles above its lines.
    grupo->setExpression(Q1, QStringLiteral("DATA"));
    Band* titulos = grupo->addHeader(7, QStringLiteral("titulos"));
    titulos->frame.top = titulos->frame.bottom = true;
    Band* detalhe = relatorio->addBand(BandType::Detail, 5, QStringLiteral("detalhe"));
    // Each entry gives field, title, left and width in report units, and an optional format and
    // alignment. Titles go into the group header and values into the detail band.
    report::addColumns(titulos, detalhe, Q1,
                       {{"DATA", "Data:", 0, 25, "dd/mm/yyyy"},
                        {"HORA", "Hora", 25, 18, "hh:mm"},
                        {"NOME", "Local de Encaminhamento", 43, 75},
                        {"CIDADE", "Cidade", 118, 50},
                        {"PESSOAS", "Pessoas", 168, largura - 168, "", Qt::AlignRight}});

    Band* resumo = relatorio->addBand(BandType::Summary, 9, QStringLiteral("resumo"));
    resumo->frame.top = resumo->frame.bottom = true;
    const struct {
        const char* rotulo;
        const char* campo;
    } totais[] = {{"Viagens:", "VIAGENS"}, {"Pessoas:", "PESSOAS"}, {"Cidades:", "CIDADES"}, {"Locais:", "LOCAIS"}};
    double x = 0;
    for (const auto& t : totais) {
        const QString campo = QString::fromLatin1(t.campo);
        resumo->addLabel({x, 2, 18, 5}, QString::fromLatin1(t.rotulo), arial(10, true), esquerda,
                         QStringLiteral("Rotulo") + campo);
        // The summary fields read Q2, while every other band reads Q1.
        resumo->addField({x + 18, 2, 25, 5}, Q2, campo, arial(10), esquerda, QStringLiteral("Total") + campo);
        x += 47;
    }
}

void TBalanceteViagens::imprimirClick()
{
    // Both boxes must hold a valid, ordered period; kPeriodoInvertido is the message for an end
    // before the start.
    const auto [de, ate] =
        dataset::requiredPeriod(dataInicial->fullText(), dataFinal->fullText(), dataset::kPeriodoInvertido);
    // Each query is closed before its parameters change and reopened afterwards. Q1 gets the
    // period twice: once for the procedure and once for the WHERE filter.
    Q1->close();
    Q1->paramByName(QStringLiteral("DATAINICIAL")).setValue(de);
    Q1->paramByName(QStringLiteral("DI")).setValue(de);
    Q1->paramByName(QStringLiteral("DATAFINAL")).setValue(ate);
    Q1->paramByName(QStringLiteral("DF")).setValue(ate);
    Q1->open();
    Q2->close();
    Q2->paramByName(QStringLiteral("DATAINICIAL")).setValue(de);
    Q2->paramByName(QStringLiteral("DATAFINAL")).setValue(ate);
    Q2->open();
    // The text is built from the boxes exactly as typed, after both queries have opened.
    m_periodo =
        QStringLiteral("Período: De ") + dataInicial->fullText() + QStringLiteral(" até ") + dataFinal->fullText();
    report::preview(*relatorio);
}

}  // namespace vitaro::trips
