#include "agenda/FRelAniversario.h"

#include "platform/system/Clock.h"
#include "platform/report/Columns.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Modal.h"
#include "platform/report/Preview.h"
#include "core/Relatorios.h"
#include "platform/report/Report.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vitaro::agenda {

using dataset::FieldType;
using report::Band;
using report::BandType;

namespace {

// The month is bound, never written into the text.
const QString kSelectAniversarios = QStringLiteral(
    "SELECT Codigo, Nome, Nascimento, Endereco, Bairro, Cidade, Estado, Cep, Telefone, Celular, Email, "
    "EXTRACT(DAY FROM Nascimento) AS DD FROM Contatos WHERE (EXTRACT(MONTH FROM Nascimento) = :MES) "
    "ORDER BY EXTRACT(DAY FROM Nascimento)");

}  // namespace

const QStringList& TRelAniversario::meses()
{
    static const QStringList nomes = {
        QStringLiteral("01 - Janeiro"), QStringLiteral("02 - Feveiro"),  QStringLiteral("03 - Março"),
        QStringLiteral("04 - Abril"),   QStringLiteral("05 - Maio"),     QStringLiteral("06 - Junho"),
        QStringLiteral("07 - Julho"),   QStringLiteral("08 - Agosto"),   QStringLiteral("09 - Setembro"),
        QStringLiteral("10 - Outubro"), QStringLiteral("11 - Novembro"), QStringLiteral("12 - Dezembro")};
    return nomes;
}

TRelAniversario::TRelAniversario(QWidget* parent) : ui::Form(parent), m_dados(this)
{
    setObjectName(QStringLiteral("RelAniversario"));
    setWindowTitle(QStringLiteral("Relação de Aniversariantes"));
    setFixedFrame();
    escCloses = true;

    Q = m_dados.dataset(QStringLiteral("Q"), kSelectAniversarios);
    Q->params().declare(QStringLiteral("MES"), FieldType::Integer);
    Q->declareField({QStringLiteral("CODIGO"), FieldType::Integer});
    Q->declareField({QStringLiteral("NOME"), FieldType::String, 40});
    Q->declareField({QStringLiteral("NASCIMENTO"), FieldType::Date});
    Q->declareField({QStringLiteral("ENDERECO"), FieldType::String, 40});
    Q->declareField({QStringLiteral("BAIRRO"), FieldType::String, 30});
    Q->declareField({QStringLiteral("CIDADE"), FieldType::String, 30});
    Q->declareField({QStringLiteral("ESTADO"), FieldType::String, 2});
    Q->declareField({QStringLiteral("CEP"), FieldType::String, 9});
    Q->declareField({QStringLiteral("TELEFONE"), FieldType::String, 14});
    Q->declareField({QStringLiteral("CELULAR"), FieldType::String, 14});
    Q->declareField({QStringLiteral("EMAIL"), FieldType::String, 40});
    Q->declareField({QStringLiteral("DD"), FieldType::SmallInt});
    DSQ = new dataset::DataSource(Q, this);

    auto* raiz = new QVBoxLayout(this);
    auto* linha = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("Selecione o mês desejado:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems(meses());
    ComboBox1->setMaxVisibleItems(12);
    Label1->setBuddy(ComboBox1);
    linha->addWidget(Label1);
    linha->addWidget(ComboBox1);
    linha->addStretch(1);
    raiz->addLayout(linha);

    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DSQ);
    DBGrid1->setColumns({{QStringLiteral("NOME"), QStringLiteral("Nome"), 300},
                         {QStringLiteral("DD"), QStringLiteral("Aniversário"), 80}});
    DBGrid1->setMinimumSize(420, 260);
    raiz->addWidget(DBGrid1, 1);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    BitBtn1 = ui::makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("Imprimir"));
    botoes->addWidget(BitBtn1);
    raiz->addLayout(botoes);

    criaRelatorio();

    // Opens on the current month.
    ComboBox1->setCurrentIndex(system::today().month() - 1);
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TRelAniversario::ComboBox1Change);
    connect(BitBtn1, &QPushButton::clicked, this, &TRelAniversario::BitBtn1Click);
    onClose = [this] { Q->close(); };
    ComboBox1Change();
    ComboBox1->setFocus(Qt::OtherFocusReason);
}

TRelAniversario::~TRelAniversario() = default;

void TRelAniversario::criaRelatorio()
{
    m_report = std::make_unique<report::Report>(QStringLiteral("QuickRep1"));
    QuickRep1 = m_report.get();
    QuickRep1->title = QStringLiteral("Relação dos Aniversariantes");
    QuickRep1->dataSet = Q;
    QuickRep1->pageSetup.paper = QPageSize::A4;
    QuickRep1->pageSetup.orientation = QPageLayout::Portrait;

    // The title and, under it, the month line, on every page.
    report::PageHeader cab;
    cab.title = QStringLiteral("Relação dos Aniversariantes");
    cab.titleFont = report::arial(16, true);
    cab.subtitleFont = report::arial(16, true);
    cab.dateAndTime = false;
    cab.pageNumber = false;
    core::relatorios::cabecalho(*QuickRep1, cab);

    Band* titulos = QuickRep1->addBand(BandType::ColumnHeader, 7, QStringLiteral("ColumnHeaderBand1"));
    Band* detalhe = QuickRep1->addBand(BandType::Detail, 5, QStringLiteral("DetailBand1"));
    report::addColumns(titulos, detalhe, Q,
                       {{"NOME", "Nome", 0, 70},
                        {"ENDERECO", "Endereço", 70, 72},
                        {"TELEFONE", "Telefone", 142, 32},
                        {"DD", "Dia", 174, 16, "", Qt::AlignHCenter}});

    Band* resumo = QuickRep1->addBand(BandType::Summary, 9, QStringLiteral("SummaryBand1"));
    resumo->addLabel({0, 3, 48, 5}, QStringLiteral("Total de Aniversariantes:"), report::arial(10, true),
                     Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("QRLabelTotal"));
    resumo->addCount({48, 3, 30, 5}, report::arial(10), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("QRExprTotal"));
}

void TRelAniversario::ComboBox1Change()
{
    // The month's number is the item's first two characters.
    const int mes = ComboBox1->currentText().left(2).toInt();
    Q->close();
    Q->paramByName(QStringLiteral("MES")).setValue(mes);
    Q->open();
}

void TRelAniversario::BitBtn1Click()
{
    if (auto* mes = QuickRep1->elementAs<report::Label>(QStringLiteral("Subtitulo")))
        mes->text = QStringLiteral("Mês: ") + ComboBox1->currentText();
    report::preview(*QuickRep1);
}

}  // namespace vitaro::agenda
