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
#include "data/UDatacliente.h"
#include "platform/ui/WaitCursor.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vitaro::pharmacy {

TListadeCompras* ListadeCompras = nullptr;
TAjustaEstoque* AjustaEstoque = nullptr;

using data::Datacliente;
using dataset::FieldType;

namespace {

const report::Column kColunasCompras[] = {
    {"CODIGO", "Código", 0, 18},
    {"NOME", "Medicamento", 18, 100},
    {"UNIDADE", "Unidade", 118, 30},
    {"SALDO", "Quantidade", 148, 42, "", Qt::AlignRight},
};

const char* const kAjusta =
    "EXECUTE PROCEDURE PROC_AJUSTAESTOQUE(:DATA, :IDEALZERADO, :MINIMOZERADO, :MARGEM, :FATOR, :PORCENTAGEM) ";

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
    selecao->setObjectName(QStringLiteral("GroupBox1"));
    new QVBoxLayout(selecao);
    RadioButton1 = radio(selecao, "RadioButton1", "Incluir medicamentos com quantidade abaixo do estoque ideal");
    RadioButton2 = radio(selecao, "RadioButton2", "Incluir somente medicamentos com quantidade abaixo do estoque mínimo");
    RadioButton2->setChecked(true);
    auto* ordem = new QGroupBox(QStringLiteral("Ordem do Relatório"), this);
    ordem->setObjectName(QStringLiteral("GroupBox2"));
    new QVBoxLayout(ordem);
    RadioButton3 = radio(ordem, "RadioButton3", "Código");
    RadioButton4 = radio(ordem, "RadioButton4", "Nome");
    RadioButton3->setChecked(true);
    raiz->addWidget(selecao);
    raiz->addWidget(ordem);
    auto* linha = new QHBoxLayout;
    linha->addStretch(1);
    BitBtn1 = botao(this, "BitBtn1", "&Imprimir");
    BitBtn2 = botao(this, "BitBtn2", "&Fechar");
    linha->addWidget(BitBtn1);
    linha->addWidget(BitBtn2);
    raiz->addLayout(linha);
    connect(BitBtn1, &QPushButton::clicked, this, &TListadeCompras::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QWidget::close);

    m_report = relatorio(QStringLiteral("QuickRep1"), Q,
                         cabecalhoLista(QStringLiteral("Relatório de Pedidos de Medicamentos")));
    QuickRep1 = m_report.get();
    report::Band* titulos = QuickRep1->addBand(report::BandType::ColumnHeader, 7, QStringLiteral("ColumnHeaderBand1"));
    report::Band* detalhe = QuickRep1->addBand(report::BandType::Detail, 5, QStringLiteral("DetailBand1"));
    report::addColumns(titulos, detalhe, Q, kColunasCompras);
    resumoContagem(*QuickRep1, QStringLiteral("Total de Medicamentos:"));

    setFixedSize(sizeHint());
    ui::centerOnScreen(this);
    onClose = [this] { Q->close(); };
}

void TListadeCompras::consulta()
{
    QString sql = QStringLiteral("SELECT * FROM ESTOQUEDEMEDICAMENTOS");
    if (RadioButton2->isChecked()) sql += QStringLiteral(" WHERE ESTOQUEATUAL < ESTOQUEMINIMO");
    sql += RadioButton3->isChecked() ? QStringLiteral(" ORDER BY CODIGO") : QStringLiteral(" ORDER BY NOME COLLATE PT_BR, CODIGO");
    ui::WaitCursor espera;
    Q->close();
    Q->setCommandText(sql);
    Q->open();
}

void TListadeCompras::BitBtn1Click()
{
    ui::guarded([this] {
        consulta();
        report::preview(*QuickRep1);
    });
}

TAjustaEstoque::TAjustaEstoque(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("AjustaEstoque"));
    setWindowTitle(QStringLiteral("Ajuste do Estoque Mínimo e Ideal dos Medicamentos"));
    setFixedFrame();

    ProcAjustaEstoque = m_dados.dataset(QStringLiteral("ProcAjustaEstoque"), QString::fromLatin1(kAjusta), false);
    ProcAjustaEstoque->params().declare(QStringLiteral("DATA"), FieldType::Date);
    for (const char* p : {"IDEALZERADO", "MINIMOZERADO", "MARGEM", "FATOR", "PORCENTAGEM"})
        ProcAjustaEstoque->params().declare(QString::fromLatin1(p), FieldType::Float);

    auto* raiz = new QVBoxLayout(this);
    auto* grade = new QGridLayout;
    int linha = 0;
    auto item = [&](const char* rotulo, QWidget* entrada, const char* nome, const char* unidade) {
        entrada->setObjectName(QString::fromLatin1(nome));
        auto* l = new QLabel(QString::fromUtf8(rotulo), this);
        l->setBuddy(entrada);
        grade->addWidget(l, linha, 0);
        grade->addWidget(entrada, linha, 1);
        grade->addWidget(new QLabel(QString::fromUtf8(unidade), this), linha, 2);
        ++linha;
    };
    auto dias = [this] {
        auto* s = new ui::SpinEdit(this);
        s->setRange(1, 999999);
        s->setValue(30);
        return s;
    };
    auto numero = [this](const char* formato, double v) {
        auto* n = new ui::NumberEdit(QString::fromLatin1(formato), this);
        n->setValue(v);
        return n;
    };
    SpinEdit1 = dias();
    SpinEdit2 = dias();
    NumberEdit1 = numero("0.00;(0.00)", 20);
    NumberEdit2 = numero("0.00;(0.00)", 50);
    NumberEdit3 = numero("0.000;(0.000)", 50);
    NumberEdit4 = numero("0.000;(0.000)", 100);
    item("Calcular o consumo de Medicamentos dos últimos", SpinEdit1, "SpinEdit1", "dia(s)");
    item("Ajustar estoque ideal para consumo dos próximos", SpinEdit2, "SpinEdit2", "dia(s)");
    item("Acrescentar ao estoque ideal uma margem de ", NumberEdit1, "NumberEdit1", "% ");
    item("Ajustar estoque mínimo para ", NumberEdit2, "NumberEdit2", "% do estoque ideal");
    item("Estoque Mínimo Padrão para medicamentos sem saída", NumberEdit3, "NumberEdit3", "");
    item("Estoque Ideal Padrão para medicamentos sem saída ", NumberEdit4, "NumberEdit4", "");
    raiz->addLayout(grade);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    BitBtn1 = botao(this, "BitBtn1", "&Ajustar Estoque");
    botoes->addWidget(BitBtn1);
    raiz->addLayout(botoes);
    connect(BitBtn1, &QPushButton::clicked, this, &TAjustaEstoque::BitBtn1Click);

    setFixedSize(sizeHint());
    ui::centerOnScreen(this);
}

void TAjustaEstoque::BitBtn1Click()
{
    bool executou = false;
    ui::guarded([&] {
        // Everything is read before the transaction starts: day counts are
        // brought within 1..999999 first, so the factor never divides by 0.
        SpinEdit1->clampNow();
        SpinEdit2->clampNow();
        const int atras = SpinEdit1->value();
        const int adiante = SpinEdit2->value();
        const double margem = NumberEdit1->valueAsFloat();
        const double porcentagem = NumberEdit2->valueAsFloat();
        const double minimo = NumberEdit3->valueAsFloat();
        const double ideal = NumberEdit4->valueAsFloat();
        const QDate desde = system::today().addDays(-atras);
        ui::WaitCursor espera;
        dataset::DataSet* proc = ProcAjustaEstoque;
        const bool gravou = Datacliente->emTransacao(*proc, [&] {
            proc->paramByName(QStringLiteral("DATA")).setValue(desde);
            proc->paramByName(QStringLiteral("IDEALZERADO")).setValue(ideal);
            proc->paramByName(QStringLiteral("MINIMOZERADO")).setValue(minimo);
            proc->paramByName(QStringLiteral("MARGEM")).setValue(margem);
            proc->paramByName(QStringLiteral("FATOR")).setValue(double(adiante) / double(atras));
            proc->paramByName(QStringLiteral("PORCENTAGEM")).setValue(porcentagem);
            proc->execute();
        });
        executou = true;
        if (gravou) ui::messageDlg(QStringLiteral("Estoque ajustado com sucesso !!!"), ui::MsgKind::Information);
    });
    if (executou) close();
}

}  // namespace vitaro::pharmacy
