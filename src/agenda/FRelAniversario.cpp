/*
 * Lists the contacts born in a chosen month, by day, in a grid and a printable report. The month
 * combo drives the query: each change closes it, binds the month number to :MES and reopens it.
 * Printing reuses the same query, with the combo text as the report subtitle. The constructor
 * declares the parameter and fields, builds the widgets and the report, and selects the current
 * month before connecting the combo. It then calls mesChange itself, so the list is read once at
 * opening. Closing the window closes the query.
 */
#include "agenda/FRelAniversario.h"

#include "platform/system/Clock.h"
#include "platform/report/Columns.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Modal.h"
#include "platform/report/Preview.h"
#include "core/Relatorios.h"
#include "platform/report/Report.h"
#include "platform/ui/ReportWindow.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vitaro::agenda {

using dataset::FieldType;

namespace {

// The month is bound, never written into the text.
const QString kSelectAniversarios = QStringLiteral(
    "SELECT Codigo, Nome, Nascimento, Endereco, Bairro, Cidade, Estado, Cep, Telefone, Celular, Email, "
    "EXTRACT(DAY FROM Nascimento) AS DD FROM Contatos WHERE (EXTRACT(MONTH FROM Nascimento) = :MES) "
    "ORDER BY EXTRACT(DAY FROM Nascimento)");

}  // namespace

// mesChange parses the two leading digits of each item, so every item must keep the "NN - name"
// form; the list is a function-local static, built on the first call.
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

    // Owned by this window through m_dados; its text carries the :MES placeholder declared next,
    // which mesChange fills before each open.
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
    // DD is the day the SELECT extracts; it feeds the grid's Aniversário column and the report's
    // Dia column.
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

    lista = ui::makeGrid(this, QStringLiteral("lista"), DSQ,
                         {{QStringLiteral("NOME"), QStringLiteral("Nome"), 300},
                          {QStringLiteral("DD"), QStringLiteral("Aniversário"), 80}});
    lista->setMinimumSize(420, 260);
    raiz->addWidget(lista, 1);

    imprimir = ui::addButtonAtRight(raiz, this, QStringLiteral("imprimir"), QStringLiteral("Imprimir"));

    // Must follow the declaration of Q, because the report definition is built over Q.
    criaRelatorio();

    // Opens on the current month.
    mes->setCurrentIndex(system::today().month() - 1);
    // Connected only after the index is set above, so choosing the opening month does not read the
    // list; the direct call below does that. In March, month() is 3, giving index 2, "03 - Março".
    connect(mes, &QComboBox::currentIndexChanged, this, &TRelAniversario::mesChange);
    connect(imprimir, &QPushButton::clicked, this, &TRelAniversario::imprimirClick);
    // The query is closed with the window.
    onClose = [this] { Q->close(); };
    mesChange();
    mes->setFocus(Qt::OtherFocusReason);
}

TRelAniversario::~TRelAniversario() = default;

void TRelAniversario::criaRelatorio()
{
    // The title and, under it, the month line, on every page.
    ui::ReportDef r = core::relatorios::relatorioDaUnidade(QStringLiteral("Relação dos Aniversariantes"), Q);
    // Title and subtitle use the same font, so the month line matches the title.
    r.header.titleFont = report::arial(16, true);
    r.header.subtitleFont = report::arial(16, true);
    r.header.dateAndTime = false;
    r.header.pageNumber = false;
    // Each column starts where the previous one ends: 0 + 70 = 70, 70 + 72 = 142, 142 + 32 = 174.
    r.columns = {{"NOME", "Nome", 0, 70},
                 {"ENDERECO", "Endereço", 70, 72},
                 {"TELEFONE", "Telefone", 142, 32},
                 {"DD", "Dia", 174, 16, "", Qt::AlignHCenter}};
    r.countCaption = QStringLiteral("Total de Aniversariantes:");
    r.countAt = 48;
    m_report = ui::makeReport(r);
    // m_report owns the report; relatorio is a plain alias for the handlers.
    relatorio = m_report.get();
}

// "09 - Setembro" gives left(2) "09", so the month is 9. Closing first makes open run the query
// again with the new value.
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
    // Set on every print so the subtitle matches the combo at that moment, for example "Mês: 03 -
    // Março".
    ui::setSubtitle(*relatorio, QStringLiteral("Mês: ") + mes->currentText());
    report::preview(*relatorio);
}

}  // namespace vitaro::agenda
