/*
 * Builds the order-list window by hand. Two radio groups choose which medicines to include and in
 * what order, and Imprimir rebuilds the query over ESTOQUEDEMEDICAMENTOS, reopens it and previews
 * a report whose bands are made in the constructor. m_report owns the report, which is reached
 * through a raw pointer. The dataset is closed when the window closes.
 */
#include "pharmacy/FListadeCompras.h"

#include "pharmacy/Apuracao.h"
#include "platform/ui/Application.h"
#include "platform/system/Clock.h"
#include "platform/report/Columns.h"
#include "platform/ui/DataControls.h"
#include "platform/dataset/DataSet.h"
#include "platform/ui/Messages.h"
#include "platform/ui/NumberEdit.h"
#include "platform/report/Preview.h"
#include "platform/report/Report.h"
#include "data/Datacliente.h"
#include "platform/ui/WaitCursor.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vitaro::pharmacy {

TListadeCompras* ListadeCompras = nullptr;

using data::Datacliente;
using dataset::FieldType;

namespace {

// The offsets and widths abut: 18 + 100 = 118, 118 + 30 = 148 and 148 + 42 = 190. The SALDO field
// prints under the caption Quantidade.
const report::Column kColunasCompras[] = {
    {"CODIGO", "Código", 0, 18},
    {"NOME", "Medicamento", 18, 100},
    {"UNIDADE", "Unidade", 118, 30},
    {"SALDO", "Quantidade", 148, 42, "", Qt::AlignRight},
};

// Adds the button to the group's existing layout, so the group must get a layout first, as the
// constructor gives it just before.
QRadioButton* radio(QGroupBox* g, const char* nome, const char* texto)
{
    auto* r = new QRadioButton(QString::fromUtf8(texto), g);
    r->setObjectName(QString::fromLatin1(nome));
    g->layout()->addWidget(r);
    return r;
}

QPushButton* botao(QWidget* w, const char* nome, const char* texto)
{
    auto* b = new QPushButton(QString::fromUtf8(texto), w);
    b->setObjectName(QString::fromLatin1(nome));
    // A focused button does not become the dialog default, so Enter does not press it.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

TListadeCompras::TListadeCompras(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("ListadeCompras"));
    setWindowTitle(QStringLiteral("Lista de Pedidos"));
    setFixedFrame();

    Q = m_dados.dataset(QStringLiteral("Q"), QStringLiteral("SELECT * FROM ESTOQUEDEMEDICAMENTOS"));

    auto* raiz = new QVBoxLayout(this);
    auto* selecao = new QGroupBox(QStringLiteral("Seleção de Produtos"), this);
    selecao->setObjectName(QStringLiteral("selecaoProdutos"));
    new QVBoxLayout(selecao);
    abaixoIdeal = radio(selecao, "abaixoIdeal", "Incluir medicamentos com quantidade abaixo do estoque ideal");
    abaixoMinimo = radio(selecao, "abaixoMinimo", "Incluir somente medicamentos com quantidade abaixo do estoque mínimo");
    abaixoMinimo->setChecked(true);
    auto* ordem = new QGroupBox(QStringLiteral("Ordem do Relatório"), this);
    ordem->setObjectName(QStringLiteral("ordemRelatorio"));
    new QVBoxLayout(ordem);
    ordemCodigo = radio(ordem, "ordemCodigo", "Código");
    ordemNome = radio(ordem, "ordemNome", "Nome");
    ordemCodigo->setChecked(true);
    raiz->addWidget(selecao);
    raiz->addWidget(ordem);
    auto* linha = new QHBoxLayout;
    linha->addStretch(1);
    imprimir = botao(this, "imprimir", "&Imprimir");
    fechar = botao(this, "fechar", "&Fechar");
    linha->addWidget(imprimir);
    linha->addWidget(fechar);
    raiz->addLayout(linha);
    connect(imprimir, &QPushButton::clicked, this, &TListadeCompras::imprimirClick);
    connect(fechar, &QPushButton::clicked, this, &QWidget::close);

    // The report is built over Q before any query runs. consulta later changes Q's text, and the
    // bands added below read its CODIGO, NOME, UNIDADE and SALDO fields.
    m_report = relatorio(QStringLiteral("relPedidos"), Q,
                         cabecalhoLista(QStringLiteral("Relatório de Pedidos de Medicamentos")));
    relPedidos = m_report.get();
    report::Band* titulos = relPedidos->addBand(report::BandType::ColumnHeader, 7, QStringLiteral("ColumnHeaderBand1"));
    report::Band* detalhe = relPedidos->addBand(report::BandType::Detail, 5, QStringLiteral("DetailBand1"));
    report::addColumns(titulos, detalhe, Q, kColunasCompras);
    resumoContagem(*relPedidos, QStringLiteral("Total de Medicamentos:"));

    // The size is fixed only after every widget and layout is in place, so the size hint covers
    // them all.
    setFixedSize(sizeHint());
    ui::centerOnScreen(this);
    onClose = [this] { Q->close(); };
}

void TListadeCompras::consulta()
{
    QString sql = QStringLiteral("SELECT * FROM ESTOQUEDEMEDICAMENTOS");
    // With abaixoIdeal chosen no condition is added, so every row the view returns is listed. With
    // abaixoMinimo only rows strictly below the minimum are listed: 4 against 5 appears, 5 against
    // 5 does not.
    if (abaixoMinimo->isChecked()) sql += QStringLiteral(" WHERE ESTOQUEATUAL < ESTOQUEMINIMO");
    sql += ordemCodigo->isChecked() ? QStringLiteral(" ORDER BY CODIGO") : QStringLiteral(" ORDER BY NOME COLLATE PT_BR, CODIGO");
    ui::WaitCursor espera;
    Q->close();
    Q->setCommandText(sql);
    Q->open();
}

void TListadeCompras::imprimirClick()
{
    // The query and the preview both run inside ui::guarded. The preview opens only after consulta
    // has reopened Q with the current choices.
    ui::guarded([this] {
        consulta();
        report::preview(*relPedidos);
    });
}

}  // namespace vitaro::pharmacy
