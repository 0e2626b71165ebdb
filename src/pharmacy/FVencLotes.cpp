#include "pharmacy/FVencLotes.h"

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
#include <QRadioButton>
#include <QVBoxLayout>

namespace vitaro::pharmacy {

TVencLotes* VencLotes = nullptr;

using dataset::FieldType;

namespace {

const char* const kLotes =
    "SELECT Lotes.Lote, Lotes.Quantidade, Lotes.Validade, Medicamentos.Nome, Medicamentos.Unidade, "
    "Medicamentos.Codigo FROM Lotes INNER JOIN Medicamentos ON (Lotes.Medicamento = Medicamentos.Codigo) "
    "WHERE Lotes.Validade BETWEEN :DE AND :ATE";

const report::Column kColunasVencimento[] = {
    {"CODIGO", "Código", 0, 16},
    {"NOME", "Medicamento", 16, 84},
    {"QUANTIDADE", "Quantidade", 100, 28, "", Qt::AlignRight},
    {"LOTE", "Lote", 132, 34},
    {"VALIDADE", "Validade", 166, 24, "dd/mm/yyyy"},
};

}  // namespace

TVencLotes::TVencLotes(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("VencLotes"));
    setWindowTitle(QStringLiteral("Vencimento de Lotes"));
    setFixedFrame();
    if (!VencLotes) VencLotes = this;

    Q = m_dados.dataset(QStringLiteral("Q"), QString::fromLatin1(kLotes));
    Q->params().declare(QStringLiteral("DE"), FieldType::Date);
    Q->params().declare(QStringLiteral("ATE"), FieldType::Date);
    Q->params().declare(QStringLiteral("UNIDADE"), FieldType::Integer);

    auto* raiz = new QVBoxLayout(this);
    GroupBox1 = new Periodo(QStringLiteral("Período de Vencimento"), QStringLiteral("a"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    raiz->addWidget(GroupBox1);
    auto* ordem = new QGroupBox(QStringLiteral("Ordem do Relatório"), this);
    ordem->setObjectName(QStringLiteral("GroupBox2"));
    auto* caixa = new QVBoxLayout(ordem);
    auto radio = [&](const char* nome, const char* texto) {
        auto* r = new QRadioButton(QString::fromUtf8(texto), ordem);
        r->setObjectName(QString::fromLatin1(nome));
        caixa->addWidget(r);
        return r;
    };
    RadioButton1 = radio("RadioButton1", "Código do Medicamento");
    RadioButton2 = radio("RadioButton2", "Nome do Medicamento");
    RadioButton3 = radio("RadioButton3", "Vencimento do Lote");
    RadioButton3->setChecked(true);
    raiz->addWidget(ordem);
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
    connect(BitBtn1, &QPushButton::clicked, this, &TVencLotes::BitBtn1Click);

    m_report = relatorio(QStringLiteral("QuickRep1"), Q,
                         cabecalhoLista(QStringLiteral("Relatório de Vencimento de Lotes de Medicamentos")));
    QuickRep1 = m_report.get();
    report::Band* titulos = QuickRep1->addBand(report::BandType::ColumnHeader, 7, QStringLiteral("ColumnHeaderBand1"));
    report::Band* detalhe = QuickRep1->addBand(report::BandType::Detail, 5, QStringLiteral("DetailBand1"));
    report::addColumns(titulos, detalhe, Q, kColunasVencimento);
    report::Band* resumo = resumoContagem(*QuickRep1, QStringLiteral("Total de Lotes:"));
    resumo->height = 15;
    // The sum of the quantities printed, exact; built afresh at every layout.
    const int esquerda = Qt::AlignLeft | Qt::AlignVCenter;
    resumo->addLabel({0, 9, 50, 5}, QStringLiteral("Total de Medicamentos:"), report::arial(10, true), esquerda,
                     QStringLiteral("QRLabelQuantidade"));
    resumo->addSum({50, 9, 40, 5}, Q, QStringLiteral("QUANTIDADE"), {}, report::arial(10), esquerda,
                   QStringLiteral("TotalQuantidade"));

    GroupBox3->TBUnidades->open();
    const QDate hoje = system::today();
    GroupBox1->preenche(hoje, hoje.addDays(30));

    setFixedSize(sizeHint().expandedTo(QSize(320, 0)));
    ui::centerOnScreen(this);
    onClose = [this] {
        Q->close();
        GroupBox3->TBUnidades->close();
    };
}

TVencLotes::~TVencLotes()
{
    if (VencLotes == this) VencLotes = nullptr;
}

void TVencLotes::consulta()
{
    const auto [de, ate] = GroupBox1->datas();
    const std::optional<int> unidade = GroupBox3->unidade();
    QString sql = QString::fromLatin1(kLotes);
    if (unidade) sql += QStringLiteral(" AND (Lotes.CodigoUnidade = :UNIDADE)");
    if (RadioButton1->isChecked())
        sql += QStringLiteral(" ORDER BY Medicamentos.Codigo, Lotes.Validade");
    else if (RadioButton2->isChecked())
        sql += QStringLiteral(" ORDER BY Medicamentos.Nome COLLATE PT_BR, Lotes.Validade");
    else
        sql += QStringLiteral(" ORDER BY Lotes.Validade, Medicamentos.Nome COLLATE PT_BR");
    ui::WaitCursor espera;
    Q->close();
    Q->setCommandText(sql);
    Q->paramByName(QStringLiteral("DE")).setValue(de);
    Q->paramByName(QStringLiteral("ATE")).setValue(ate);
    if (unidade) Q->paramByName(QStringLiteral("UNIDADE")).setValue(*unidade);
    Q->open();
}

void TVencLotes::BitBtn1Click()
{
    ui::guarded([this] {
        consulta();
        subtitulo(*QuickRep1, QStringLiteral("Periodo: De ") + GroupBox1->textoDe() + QStringLiteral(" até ") +
                                  GroupBox1->textoAte());
        report::preview(*QuickRep1);
    });
}

}  // namespace vitaro::pharmacy
