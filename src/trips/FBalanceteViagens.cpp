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

const QString kLinhas = QStringLiteral(
    "SELECT AG.data, AG.hora, LE.nome, LE.cidade, COUNT(*) AS PESSOAS FROM proc_relagendamentosemanal(:DATAINICIAL, "
    ":DATAFINAL) AG LEFT JOIN LOCAISENCAMINHAMENTOS LE ON AG.setor = LE.codigo WHERE AG.data BETWEEN :DI AND :DF "
    "GROUP BY AG.data, AG.hora, LE.nome, LE.cidade ORDER BY AG.DATA, AG.HORA, LE.nome COLLATE PT_BR");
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
    for (dataset::DataSet* q : {Q1, Q2})
        for (const char* p : {"DATAINICIAL", "DATAFINAL", "DI", "DF"})
            if (dataset::Param* param = q->params().find(QString::fromLatin1(p)))
                param->setDeclaredType(dataset::FieldType::Date);

    auto* raiz = new QVBoxLayout(this);
    auto* grupo = new QGroupBox(QStringLiteral("Período"), this);
    grupo->setObjectName(QStringLiteral("GroupBox1"));
    auto* linha = new QHBoxLayout(grupo);
    MaskEdit1 = new ui::MaskEdit(dataset::masks::Date, grupo);
    MaskEdit1->setObjectName(QStringLiteral("MaskEdit1"));
    MaskEdit2 = new ui::MaskEdit(dataset::masks::Date, grupo);
    MaskEdit2->setObjectName(QStringLiteral("MaskEdit2"));
    linha->addWidget(new QLabel(QStringLiteral("De"), grupo));
    linha->addWidget(MaskEdit1);
    linha->addWidget(new QLabel(QStringLiteral("até"), grupo));
    linha->addWidget(MaskEdit2);
    raiz->addWidget(grupo);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    BitBtn1 = ui::makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("&Imprimir"));
    botoes->addWidget(BitBtn1);
    raiz->addLayout(botoes);
    connect(BitBtn1, &QPushButton::clicked, this, &TBalanceteViagens::BitBtn1Click);

    // The previous calendar month.
    const QDate mesPassado = core::primeiroDiaDoMes(system::now().date()).addMonths(-1);
    MaskEdit1->setText(mesPassado.toString(QStringLiteral("dd/MM/yyyy")));
    MaskEdit2->setText(core::ultimoDiaDoMes(mesPassado).toString(QStringLiteral("dd/MM/yyyy")));
    criaRelatorio();
}

TBalanceteViagens::~TBalanceteViagens() = default;

void TBalanceteViagens::criaRelatorio()
{
    m_report = std::make_unique<report::Report>(QStringLiteral("QuickRep1"));
    QuickRep1 = m_report.get();
    QuickRep1->title = QStringLiteral("Contabilização de Agendamento de Viagens");
    QuickRep1->dataSet = Q1;
    QuickRep1->pageSetup.paper = QPageSize::A4;
    QuickRep1->pageSetup.orientation = QPageLayout::Portrait;
    const double largura = QuickRep1->pageSetup.printableRect().width();
    const int esquerda = Qt::AlignLeft | Qt::AlignVCenter;

    report::PageHeader cab;
    cab.title = QStringLiteral("Contabilização de Agendamento de Viagens");
    cab.subtitle = QStringLiteral("Período: De XX/XX/XXXX até XX/XX/XXXX");
    Band* topo = core::relatorios::cabecalho(*QuickRep1, cab);
    topo->frame.top = true;
    if (auto* sub = topo->elementAs<report::TextElement>(QStringLiteral("Subtitulo")))
        sub->onPrint = [this](report::TextElement&, QString& t) { t = m_periodo; };

    report::Group* grupo = QuickRep1->addGroup(QStringLiteral("QRGroup1"));
    grupo->setExpression(Q1, QStringLiteral("DATA"));
    Band* titulos = grupo->addHeader(7, QStringLiteral("GroupHeaderBand1"));
    titulos->frame.top = titulos->frame.bottom = true;
    Band* detalhe = QuickRep1->addBand(BandType::Detail, 5, QStringLiteral("DetailBand1"));
    report::addColumns(titulos, detalhe, Q1,
                       {{"DATA", "Data:", 0, 25, "dd/mm/yyyy"},
                        {"HORA", "Hora", 25, 18, "hh:mm"},
                        {"NOME", "Local de Encaminhamento", 43, 75},
                        {"CIDADE", "Cidade", 118, 50},
                        {"PESSOAS", "Pessoas", 168, largura - 168, "", Qt::AlignRight}});

    Band* resumo = QuickRep1->addBand(BandType::Summary, 9, QStringLiteral("SummaryBand1"));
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
        resumo->addField({x + 18, 2, 25, 5}, Q2, campo, arial(10), esquerda, QStringLiteral("Total") + campo);
        x += 47;
    }
}

void TBalanceteViagens::BitBtn1Click()
{
    const auto [de, ate] = dataset::requiredPeriod(MaskEdit1->fullText(), MaskEdit2->fullText(), dataset::kPeriodoInvertido);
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
    m_periodo = QStringLiteral("Período: De ") + MaskEdit1->fullText() + QStringLiteral(" até ") + MaskEdit2->fullText();
    report::preview(*QuickRep1);
}

}  // namespace vitaro::trips
