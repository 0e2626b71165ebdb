#include "pharmacy/FListaMedicamentos.h"

#include "pharmacy/Apuracao.h"
#include "platform/ui/Application.h"
#include "platform/report/Columns.h"
#include "platform/dataset/DataSet.h"
#include "platform/report/Preview.h"
#include "platform/report/Report.h"
#include "platform/ui/WaitCursor.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vitaro::pharmacy {

TListaMedicamentos* ListaMedicamentos = nullptr;

using dataset::FieldType;

namespace {

const char* const kEstoqueLista =
    "SELECT Medicamentos.Codigo, Medicamentos.Nome, Medicamentos.Unidade, SUM(Lotes.Quantidade) Quantidade "
    "FROM Medicamentos INNER JOIN Lotes ON (Lotes.Medicamento = Medicamentos.Codigo)";

const report::Column kColunasEstoque[] = {
    {"CODIGO", "Código", 0, 18},
    {"NOME", "Medicamento", 18, 100},
    {"UNIDADE", "Unidade", 118, 30},
    {"QUANTIDADE", "Quantidade", 148, 42, "", Qt::AlignRight},
};
const report::Column kColunasSimples[] = {
    {"CODIGO", "Código", 0, 18},
    {"NOME", "Medicamento", 18, 172},
};

}  // namespace

TListaMedicamentos::TListaMedicamentos(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("ListaMedicamentos"));
    setWindowTitle(QStringLiteral("Listagem de Medicamentos"));
    setFixedFrame();
    if (!ListaMedicamentos) ListaMedicamentos = this;

    Q = m_dados.dataset(QStringLiteral("Q"), QString::fromLatin1(kEstoqueLista) + QStringLiteral(" WHERE 1 = 0 GROUP BY 1, 2, 3"));
    Q->params().declare(QStringLiteral("UNIDADE"), FieldType::Integer);
    Q2 = m_dados.dataset(QStringLiteral("Q2"), QStringLiteral("SELECT Codigo, Nome FROM Medicamentos WHERE 1 = 0"));

    auto* raiz = new QVBoxLayout(this);
    auto grupo = [&](const char* nome, const char* titulo) {
        auto* g = new QGroupBox(QString::fromUtf8(titulo), this);
        g->setObjectName(QString::fromLatin1(nome));
        new QVBoxLayout(g);
        raiz->addWidget(g);
        return g;
    };
    auto radio = [&](QGroupBox* g, const char* nome, const char* texto) {
        auto* r = new QRadioButton(QString::fromUtf8(texto), g);
        r->setObjectName(QString::fromLatin1(nome));
        g->layout()->addWidget(r);
        return r;
    };
    QGroupBox* ordem = grupo("GroupBox1", "Ordem do Relatório");
    RadioButton1 = radio(ordem, "RadioButton1", "Código do Medicamento");
    RadioButton2 = radio(ordem, "RadioButton2", "Nome do Medicamento");
    RadioButton2->setChecked(true);
    QGroupBox* selecao = grupo("GroupBox2", "Seleção de Medicamentos");
    RadioButton3 = radio(selecao, "RadioButton3", "Simplificado (Código e Nome de todos os medicamentos)");
    RadioButton4 = radio(selecao, "RadioButton4", "Medicamentos com quantidade em estoque");
    RadioButton3->setChecked(true);
    // This window's site list is not ordered.
    GroupBox3 = new LocalApuracao(m_dados, QStringLiteral("SELECT CODIGO, NOME FROM PADRAO"),
                                  QStringLiteral("DBLookupComboBox1"), this);
    raiz->addWidget(GroupBox3);
    auto* linha = new QHBoxLayout;
    linha->addStretch(1);
    BitBtn1 = new QPushButton(QStringLiteral("&Imprimir"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);
    linha->addWidget(BitBtn1);
    raiz->addLayout(linha);
    connect(BitBtn1, &QPushButton::clicked, this, &TListaMedicamentos::BitBtn1Click);

    const QString titulo = QStringLiteral("Relatório de Medicamentos");
    auto monta = [&](std::unique_ptr<report::Report>& r, const QString& nome, dataset::DataSet* ds,
                     std::span<const report::Column> colunas) {
        r = relatorio(nome, ds, cabecalhoLista(titulo));
        report::Band* titulos = r->addBand(report::BandType::ColumnHeader, 7, QStringLiteral("ColumnHeaderBand1"));
        report::Band* detalhe = r->addBand(report::BandType::Detail, 5, QStringLiteral("DetailBand1"));
        report::addColumns(titulos, detalhe, ds, colunas);
        resumoContagem(*r, QStringLiteral("Total de Medicamentos:"));
        return r.get();
    };
    QuickRep1 = monta(m_estoque, QStringLiteral("QuickRep1"), Q, kColunasEstoque);
    QuickRep2 = monta(m_simples, QStringLiteral("QuickRep2"), Q2, kColunasSimples);

    GroupBox3->TBUnidades->open();
    setFixedSize(sizeHint().expandedTo(QSize(320, 0)));
    ui::centerOnScreen(this);
    onClose = [this] {
        Q->close();
        Q2->close();
        GroupBox3->TBUnidades->close();
    };
}

TListaMedicamentos::~TListaMedicamentos()
{
    if (ListaMedicamentos == this) ListaMedicamentos = nullptr;
}

report::Report* TListaMedicamentos::consulta()
{
    const bool porCodigo = RadioButton1->isChecked();
    ui::WaitCursor espera;
    if (RadioButton4->isChecked()) {
        const std::optional<int> unidade = GroupBox3->unidade();
        QString sql = QString::fromLatin1(kEstoqueLista);
        if (unidade) sql += QStringLiteral(" WHERE (Lotes.CodigoUnidade = :UNIDADE)");
        sql += porCodigo ? QStringLiteral(" GROUP BY Medicamentos.Codigo, Medicamentos.Nome, Medicamentos.Unidade"
                                          " ORDER BY Medicamentos.Codigo")
                         : QStringLiteral(" GROUP BY Medicamentos.Nome, Medicamentos.Codigo, Medicamentos.Unidade"
                                          " ORDER BY Medicamentos.Nome COLLATE PT_BR, Medicamentos.Codigo");
        Q->close();
        Q->setCommandText(sql);
        if (unidade) Q->paramByName(QStringLiteral("UNIDADE")).setValue(*unidade);
        Q->open();
        return QuickRep1;
    }
    // The simple list ignores the site.
    Q2->close();
    Q2->setCommandText(QStringLiteral("SELECT Codigo, Nome FROM Medicamentos") +
                       (porCodigo ? QStringLiteral(" ORDER BY Codigo") : QStringLiteral(" ORDER BY Nome COLLATE PT_BR, Codigo")));
    Q2->open();
    return QuickRep2;
}

void TListaMedicamentos::BitBtn1Click()
{
    ui::guarded([this] { report::preview(*consulta()); });
}

}  // namespace vitaro::pharmacy
