#include "pharmacy/FRelFluxoMC.h"

#include "pharmacy/Apuracao.h"
#include "platform/ui/Application.h"
#include "platform/system/Clock.h"
#include "platform/report/Columns.h"
#include "platform/dataset/DataSet.h"
#include "core/F_Menu.h"
#include "platform/report/Preview.h"
#include "platform/report/Report.h"
#include "data/Datacliente.h"
#include "platform/ui/WaitCursor.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vitaro::pharmacy {

TRelFluxoMC* RelFluxoMC = nullptr;

using data::Datacliente;
using dataset::DataSet;
using dataset::FieldType;
using report::Band;
using report::BandType;

namespace {

const char* const kMovimentos =
    "SELECT F.DATA, F.HORA, F.NOTAFISCAL, F.ENTRADA, F.SAIDA, F.OPERADOR, F.UNIDADE, M.NOME, M.ESTOQUEATUAL, "
    "M.CODIGO FROM FLUXOMATCONSUMO F INNER JOIN MATERIALDECONSUMO M ON (F.MATERIAL = M.CODIGO) "
    "WHERE F.DATA BETWEEN :DE AND :ATE";

const report::Column kColunasFluxo[] = {
    {"DATA", "Data", 0, 24, "dd/mm/yyyy"},
    {"HORA", "Hora", 24, 16, "hh:mm"},
    {"ENTRADA", "Entrada", 40, 24, "", Qt::AlignRight},
    {"SAIDA", "Saída", 64, 24, "", Qt::AlignRight},
    {"OPERADOR", "Responsável", 92, 52},
    {"UNIDADE", "Unidade", 144, 46},
};

}  // namespace

TRelFluxoMC::TRelFluxoMC(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("RelFluxoMC"));
    setWindowTitle(QStringLiteral("Fluxo de Materiais de Consumo"));
    setFixedFrame();

    ProcSomaMatConsumo = m_dados.dataset(QStringLiteral("ProcSomaMatConsumo"),
                                         QStringLiteral("EXECUTE PROCEDURE SOMAMATCONSUMO(:SELETIVO, :CODIGOUNIDADE)"),
                                         false);
    ProcSomaMatConsumo->params().declare(QStringLiteral("CODIGOUNIDADE"), FieldType::Integer);
    Q = m_dados.dataset(QStringLiteral("Q"), QString::fromLatin1(kMovimentos));
    Q->params().declare(QStringLiteral("DE"), FieldType::Date);
    Q->params().declare(QStringLiteral("ATE"), FieldType::Date);
    Q->params().declare(QStringLiteral("UNIDADE"), FieldType::Integer);

    auto* raiz = new QVBoxLayout(this);
    GroupBox1 = new Periodo(QStringLiteral("Período de Apuração"), QStringLiteral("até"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    raiz->addWidget(GroupBox1);
    auto* ordem = new QGroupBox(QStringLiteral("Ordem do Relatório"), this);
    ordem->setObjectName(QStringLiteral("GroupBox2"));
    auto* caixa = new QVBoxLayout(ordem);
    RadioButton1 = new QRadioButton(QStringLiteral("Código do Material"), ordem);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(QStringLiteral("Nome do Material"), ordem);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton2->setChecked(true);
    caixa->addWidget(RadioButton1);
    caixa->addWidget(RadioButton2);
    raiz->addWidget(ordem);
    GroupBox3 = new LocalApuracao(m_dados, core::listaSql(core::Lista::Unidades), QStringLiteral("DBLookupComboBox1"),
                                  this);
    raiz->addWidget(GroupBox3);
    auto* linha = new QHBoxLayout;
    linha->addStretch(1);
    BitBtn1 = new QPushButton(QStringLiteral("&Imprimir"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);
    BitBtn2 = new QPushButton(QStringLiteral("&Fechar"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);
    linha->addWidget(BitBtn1);
    linha->addWidget(BitBtn2);
    raiz->addLayout(linha);
    connect(BitBtn1, &QPushButton::clicked, this, &TRelFluxoMC::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QWidget::close);

    // A group per material (breaking on its name), the column captions
    // repeated in each, closed by the material's current stock.
    m_report = relatorio(QStringLiteral("QuickRep1"), Q, cabecalhoFluxo(QStringLiteral("Fluxo de Materiais de Consumo")));
    QuickRep1 = m_report.get();
    report::Group* material = QuickRep1->addGroup(QStringLiteral("QRGroup1"));
    material->setExpression(Q, QStringLiteral("NOME"));
    Band* cab = material->addHeader(14, QStringLiteral("GroupHeaderBand1"));
    DataSet* q = Q;
    cab->addExpr({0, 1, 190, 5},
                 [q] {
                     return q->fieldByName(QStringLiteral("CODIGO"))->asString() + QStringLiteral(" - ") +
                            q->fieldByName(QStringLiteral("NOME"))->asString();
                 },
                 report::arial(10, true), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Material"));
    Band* detalhe = QuickRep1->addBand(BandType::Detail, 5, QStringLiteral("DetailBand1"));
    report::ColumnStyle estilo;
    estilo.titleTop = 7;
    report::addColumns(cab, detalhe, Q, kColunasFluxo, estilo);
    Band* rodape = material->addFooter(8, QStringLiteral("GroupFooterBand1"));
    rodape->addLabel({0, 1, 50, 5}, QStringLiteral("Estoque Atual do Produto:"), report::arial(10, true),
                     Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("QRLabelEstoque"));
    rodape->addField({50, 1, 40, 5}, Q, QStringLiteral("ESTOQUEATUAL"), report::arial(10),
                     Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("ESTOQUEATUAL"));

    GroupBox3->TBUnidades->open();
    const QDate hoje = system::today();
    GroupBox1->preenche(hoje, hoje);

    setFixedSize(sizeHint().expandedTo(QSize(320, 0)));
    ui::centerOnScreen(this);
    onClose = [this] {
        GroupBox3->TBUnidades->close();
        Q->close();
    };
}

void TRelFluxoMC::consulta()
{
    const auto [de, ate] = GroupBox1->datas();
    const std::optional<int> unidade = GroupBox3->unidade();
    ui::WaitCursor espera;
    // The stock printed under each material is that of the site listed:
    // the site chosen, or every site.
    DataSet* proc = ProcSomaMatConsumo;
    Datacliente->emTransacao(*proc, [&] {
        proc->paramByName(QStringLiteral("SELETIVO")).setValue(unidade ? QStringLiteral("S") : QStringLiteral("N"));
        proc->paramByName(QStringLiteral("CODIGOUNIDADE")).setValue(unidade.value_or(core::unidadeAtual()));
        proc->execute();
    });
    QString sql = QString::fromLatin1(kMovimentos);
    if (unidade) sql += QStringLiteral(" AND (F.CODIGOUNIDADE = :UNIDADE)");
    sql += RadioButton1->isChecked() ? QStringLiteral(" ORDER BY M.CODIGO, F.DATA, F.HORA")
                                     : QStringLiteral(" ORDER BY M.NOME COLLATE PT_BR, F.DATA, F.HORA");
    Q->close();
    Q->setCommandText(sql);
    Q->paramByName(QStringLiteral("DE")).setValue(de);
    Q->paramByName(QStringLiteral("ATE")).setValue(ate);
    if (unidade) Q->paramByName(QStringLiteral("UNIDADE")).setValue(*unidade);
    Q->open();
    subtitulo(*QuickRep1, QStringLiteral("Período: De ") + GroupBox1->textoDe() + QStringLiteral(" até ") +
                              GroupBox1->textoAte());
}

void TRelFluxoMC::BitBtn1Click()
{
    ui::guarded([this] {
        consulta();
        report::preview(*QuickRep1);
    });
}

}  // namespace vitaro::pharmacy
