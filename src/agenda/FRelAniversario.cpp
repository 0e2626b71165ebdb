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
    rotuloMes = new QLabel(QStringLiteral("Selecione o mês desejado:"), this);
    rotuloMes->setObjectName(QStringLiteral("rotuloMes"));
    mes = new QComboBox(this);
    mes->setObjectName(QStringLiteral("mes"));
    mes->addItems(meses());
    mes->setMaxVisibleItems(12);
    rotuloMes->setBuddy(mes);
    linha->addWidget(rotuloMes);
    linha->addWidget(mes);
    linha->addStretch(1);
    raiz->addLayout(linha);

    lista = new ui::DBGrid(this);
    lista->setObjectName(QStringLiteral("lista"));
    lista->setDataSource(DSQ);
    lista->setColumns({{QStringLiteral("NOME"), QStringLiteral("Nome"), 300},
                       {QStringLiteral("DD"), QStringLiteral("Aniversário"), 80}});
    lista->setMinimumSize(420, 260);
    raiz->addWidget(lista, 1);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    imprimir = ui::makeButton(this, QStringLiteral("imprimir"), QStringLiteral("Imprimir"));
    botoes->addWidget(imprimir);
    raiz->addLayout(botoes);

    criaRelatorio();

    // Opens on the current month.
    mes->setCurrentIndex(system::today().month() - 1);
    connect(mes, &QComboBox::currentIndexChanged, this, &TRelAniversario::mesChange);
    connect(imprimir, &QPushButton::clicked, this, &TRelAniversario::imprimirClick);
    onClose = [this] { Q->close(); };
    mesChange();
    mes->setFocus(Qt::OtherFocusReason);
}

TRelAniversario::~TRelAniversario() = default;

void TRelAniversario::criaRelatorio()
{
    m_report = std::make_unique<report::Report>(QStringLiteral("relatorio"));
    relatorio = m_report.get();
    relatorio->title = QStringLiteral("Relação dos Aniversariantes");
    relatorio->dataSet = Q;
    relatorio->pageSetup.paper = QPageSize::A4;
    relatorio->pageSetup.orientation = QPageLayout::Portrait;

    // The title and, under it, the month line, on every page.
    report::PageHeader cab;
    cab.title = QStringLiteral("Relação dos Aniversariantes");
    cab.titleFont = report::arial(16, true);
    cab.subtitleFont = report::arial(16, true);
    cab.dateAndTime = false;
    cab.pageNumber = false;
    core::relatorios::cabecalho(*relatorio, cab);

    Band* titulos = relatorio->addBand(BandType::ColumnHeader, 7, QStringLiteral("titulos"));
    Band* detalhe = relatorio->addBand(BandType::Detail, 5, QStringLiteral("detalhe"));
    report::addColumns(titulos, detalhe, Q,
                       {{"NOME", "Nome", 0, 70},
                        {"ENDERECO", "Endereço", 70, 72},
                        {"TELEFONE", "Telefone", 142, 32},
                        {"DD", "Dia", 174, 16, "", Qt::AlignHCenter}});

    Band* resumo = relatorio->addBand(BandType::Summary, 9, QStringLiteral("resumo"));
    resumo->addLabel({0, 3, 48, 5}, QStringLiteral("Total de Aniversariantes:"), report::arial(10, true),
                     Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("QRLabelTotal"));
    resumo->addCount({48, 3, 30, 5}, report::arial(10), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("QRExprTotal"));
}

void TRelAniversario::mesChange()
{
    // The month's number is the item's first two characters.
    const int numeroMes = mes->currentText().left(2).toInt();
    Q->close();
    Q->paramByName(QStringLiteral("MES")).setValue(numeroMes);
    Q->open();
}

void TRelAniversario::imprimirClick()
{
    if (auto* linhaMes = relatorio->elementAs<report::Label>(QStringLiteral("Subtitulo")))
        linhaMes->text = QStringLiteral("Mês: ") + mes->currentText();
    report::preview(*relatorio);
}

}  // namespace vitaro::agenda
