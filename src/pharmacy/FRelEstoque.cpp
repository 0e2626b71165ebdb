#include "pharmacy/FRelEstoque.h"

#include "pharmacy/Apuracao.h"
#include "platform/ui/Application.h"
#include "platform/system/Clock.h"
#include "platform/report/Columns.h"
#include "platform/dataset/DataSet.h"
#include "platform/report/Preview.h"
#include "platform/report/Report.h"
#include "data/UDatacliente.h"
#include "platform/ui/WaitCursor.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace vitaro::pharmacy {

TRelEstoque* RelEstoque = nullptr;

using data::Datacliente;
using dataset::FieldType;

namespace {

// Removed lots in a column of their own, apart from the exits to patients:
// Estoque Inicial + Entradas - Saídas - Excluídos = Estoque Final.
const char* const kEstoque =
    "SELECT CODIGO, NOME, ESTOQUEINICIAL, ENTRADA, SAIDA, EXCLUSAO, ESTOQUEFINAL FROM PROC_CALCULAESTOQUE(:DATAINICIAL, "
    ":DATAFINAL, :CODIGOUNIDADE) WHERE (ESTOQUEINICIAL <> 0) OR (ENTRADA <> 0) OR (SAIDA <> 0) OR (EXCLUSAO <> 0) "
    "OR (ESTOQUEFINAL <> 0) ORDER BY NOME COLLATE PT_BR, CODIGO";

const report::Column kColunasEstoque[] = {
    {"CODIGO", "Código", 0, 14},
    {"NOME", "Nome", 14, 56},
    {"ESTOQUEINICIAL", "Estoque Inicial", 70, 28, "", Qt::AlignHCenter},
    {"ENTRADA", "Entradas", 98, 22, "", Qt::AlignHCenter},
    {"SAIDA", "Saídas", 120, 22, "", Qt::AlignHCenter},
    {"EXCLUSAO", "Excluídos", 142, 22, "", Qt::AlignHCenter},
    {"ESTOQUEFINAL", "Estoque Final", 164, 26, "", Qt::AlignHCenter},
};

}  // namespace

TRelEstoque::TRelEstoque(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("RelEstoque"));
    setWindowTitle(QStringLiteral("Relatório de Estoque de Medicamentos"));
    setFixedFrame();
    if (!RelEstoque) RelEstoque = this;

    Q = m_dados.dataset(QStringLiteral("Q"), QString::fromLatin1(kEstoque));
    Q->params().declare(QStringLiteral("DATAINICIAL"), FieldType::Date);
    Q->params().declare(QStringLiteral("DATAFINAL"), FieldType::Date);
    Q->params().declare(QStringLiteral("CODIGOUNIDADE"), FieldType::Integer);

    auto* raiz = new QVBoxLayout(this);
    GroupBox1 = new Periodo(QStringLiteral("Período de Vencimento"), QStringLiteral("a"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    raiz->addWidget(GroupBox1);
    GroupBox3 = new LocalApuracao(m_dados, core::listaSql(core::Lista::Unidades), QStringLiteral("DBLookupComboBox1"),
                                  this);
    raiz->addWidget(GroupBox3);
    auto* linha = new QHBoxLayout;
    linha->addStretch(1);
    BitBtn1 = new QPushButton(QStringLiteral("&Imprimir"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);
    linha->addWidget(BitBtn1);
    raiz->addLayout(linha);
    connect(BitBtn1, &QPushButton::clicked, this, &TRelEstoque::BitBtn1Click);

    // The reduced header: "Data:", "Hora:", "Página:", the title and the
    // period centred.
    report::PageHeader cab;
    cab.kind = report::PageHeader::Captioned;
    cab.title = QStringLiteral("Relatório de Estoque de Medicamentos");
    m_report = relatorio(QStringLiteral("QuickRep1"), Q, cab);
    QuickRep1 = m_report.get();
    report::Band* titulos = QuickRep1->addBand(report::BandType::ColumnHeader, 7, QStringLiteral("ColumnHeaderBand1"));
    report::Band* detalhe = QuickRep1->addBand(report::BandType::Detail, 5, QStringLiteral("DetailBand1"));
    report::addColumns(titulos, detalhe, Q, kColunasEstoque);
    resumoContagem(*QuickRep1, QStringLiteral("Total de Medicamentos:"));

    GroupBox3->TBUnidades->open();
    const QDate hoje = system::today();
    GroupBox1->preenche(QDate(hoje.year(), hoje.month(), 1), hoje);

    setFixedSize(sizeHint().expandedTo(QSize(320, 0)));
    ui::centerOnScreen(this);
    onClose = [this] {
        Q->close();
        GroupBox3->TBUnidades->close();
    };
}

TRelEstoque::~TRelEstoque()
{
    if (RelEstoque == this) RelEstoque = nullptr;
}

bool TRelEstoque::consulta()
{
    // Read before the transaction starts: a date that is no date, or a
    // period that ends before it starts, stops here.
    const auto [de, ate] = GroupBox1->datas();
    const int unidade = GroupBox3->unidade().value_or(0);  // 0: every site
    ui::WaitCursor espera;
    Q->close();
    return Datacliente->emTransacao(*Q, [&] {
        Q->paramByName(QStringLiteral("DATAINICIAL")).setValue(de);
        Q->paramByName(QStringLiteral("DATAFINAL")).setValue(ate);
        Q->paramByName(QStringLiteral("CODIGOUNIDADE")).setValue(unidade);
        Q->open();
    });
}

void TRelEstoque::BitBtn1Click()
{
    ui::guarded([this] {
        consulta();
        subtitulo(*QuickRep1, QStringLiteral("Período: De ") + GroupBox1->textoDe() + QStringLiteral(" até ") +
                                  GroupBox1->textoAte());
        report::preview(*QuickRep1);
    });
}

}  // namespace vitaro::pharmacy
