/*
 * Exports one month of appointments (AGENDAMENTO joined to the patients' data) to an xlsx file.
 * The user picks a month and types a year; BitBtn1Click checks them, asks for a file, and runs Q
 * from the month's first day to its last. It then passes the open dataset to gravaPlanilha with
 * the title row and the column titles. Those titles are matched to kSelect's columns by position,
 * so the two lists must keep the same order.
 */
#include "trips/FPlanilhaAgendamento.h"

#include "core/Calendario.h"
#include "platform/system/Clock.h"
#include "platform/dataset/Convert.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "trips/Planilha.h"
#include "platform/ui/WaitCursor.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vitaro::trips {

namespace {

// Column titles with a blank, a slash or an accent are aliased plainly in
// the statement and titled from cabecalhosPlanilha().
const QString kSelect = QStringLiteral(
    "SELECT P.CODIGO AS CARTAO_SUS, A.PACIENTE AS NOME, P.SEXO, P.NASCIMENTO AS DATA_NASC, P.COR AS R_COR, "
    "P.ENDERECORESIDENCIAL AS ENDERECO, P.BAIRRORESIDENCIAL AS BAIRRO, A.DATA AS DATA_VIAGEM, A.QUILOMETRAGEM, "
    "A.DESTINO, A.ACOMPANHANTE, P.TELEFONERESIDENCIAL AS FONE, A.LOCALESPERA AS LOCAL_ESPERA "
    "FROM AGENDAMENTO A LEFT JOIN PACIENTES P ON A.CODIGOPACIENTE = P.CODIGO "
    "WHERE A.DATA BETWEEN :DATAINICIAL AND :DATAFINAL");

// Index 0 is JANEIRO. The combo's index plus one is the month number.
const char* const kMeses[] = {"JANEIRO", "FEVEREIRO", "MARÇO",    "ABRIL",   "MAIO",     "JUNHO",
                              "JULHO",   "AGOSTO",    "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};

}  // namespace

// Thirteen titles, one for each column of kSelect in order. gravaPlanilha uses the field's name
// for any column past this list.
QStringList cabecalhosPlanilha()
{
    return {QStringLiteral("CARTAO SUS"),   QStringLiteral("NOME"),         QStringLiteral("SEXO"),
            QStringLiteral("DATA NASC"),    QStringLiteral("R/COR"),        QStringLiteral("ENDEREÇO"),
            QStringLiteral("BAIRRO"),       QStringLiteral("DATA VIAGEM"),  QStringLiteral("QUILOMETRAGEM"),
            QStringLiteral("DESTINO"),      QStringLiteral("ACOMPANHANTE"), QStringLiteral("FONE"),
            QStringLiteral("LOCAL ESPERA")};
}

TPlanilhaAgendamento::TPlanilhaAgendamento(QWidget* parent) : ui::Form(parent), m_dados(this)
{
    setObjectName(QStringLiteral("PlanilhaAgendamento"));
    setWindowTitle(QStringLiteral("Planilha de Agendamentos"));
    setFixedFrame();
    // Closing only hides the window, so the month and year typed stay in the boxes.
    setKeepHiddenOnClose(true);
    Q = m_dados.dataset(QStringLiteral("Q"), kSelect);
    // Both bounds are declared as dates before any value is bound to them.
    Q->paramByName(QStringLiteral("DATAINICIAL")).setDeclaredType(dataset::FieldType::Date);
    Q->paramByName(QStringLiteral("DATAFINAL")).setDeclaredType(dataset::FieldType::Date);

    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel(QStringLiteral("Mês"), this), 0, 0);
    g->addWidget(new QLabel(QStringLiteral("Ano"), this), 0, 1);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    for (const char* m : kMeses) ComboBox1->addItem(QString::fromUtf8(m));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    g->addWidget(ComboBox1, 1, 0);
    g->addWidget(Edit1, 1, 1);
    BitBtn1 = ui::makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("Gerar Planilha"));
    g->addWidget(BitBtn1, 2, 0, 1, 2);
    connect(BitBtn1, &QPushButton::clicked, this, &TPlanilhaAgendamento::BitBtn1Click);

    const QDate hoje = system::now().date();
    // Starts on the current month and year.
    ComboBox1->setCurrentIndex(hoje.month() - 1);
    Edit1->setText(QString::number(hoje.year()));
}

// The municipality is fixed text; the month is taken as shown in the combo and the year as typed.
QString TPlanilhaAgendamento::titulo() const
{
    return QStringLiteral("MUNICÍPIO: VALDORINA   >>>   MÊS: ") + ComboBox1->currentText() +
           QStringLiteral("   >>>   ANO: ") + Edit1->text();
}

void TPlanilhaAgendamento::BitBtn1Click()
{
    // The month of the year typed; a year that is no number or gives no
    // date stops here, before the dialog.
    const std::optional<int> ano = dataset::textToInteger(Edit1->text());
    // Text that is not a number, e.g. "20a4", fails here.
    if (!ano) throw dataset::DataSetError(QStringLiteral("'%1' não é um valor inteiro válido").arg(Edit1->text()));
    const int mes = ComboBox1->currentIndex() + 1;
    const QDate primeiro(*ano, mes, 1);
    // Years outside 1..9999 are rejected; e.g. "0" gives the message '01/03/0' for March.
    if (*ano < 1 || *ano > 9999 || !primeiro.isValid())
        throw dataset::DataSetError(QStringLiteral("'01/%1/%2' não é uma data válida")
                                     .arg(mes, 2, 10, QLatin1Char('0'))
                                     .arg(Edit1->text()));
    const QDate ultimo = core::ultimoDiaDoMes(primeiro);

    const QString arquivo = ui::saveFileName(this, QStringLiteral("Planilha do Excell"),
                                             QStringLiteral("Arquivo Excell (*.xlsx)|*.xlsx"), QStringLiteral("xlsx"));
    // A cancelled dialog returns the empty string, and nothing is queried or written.
    if (arquivo.isEmpty()) return;

    ui::WaitCursor espera;
    Q->close();
    Q->paramByName(QStringLiteral("DATAINICIAL")).setValue(primeiro);
    Q->paramByName(QStringLiteral("DATAFINAL")).setValue(ultimo);
    Q->open();
    // A title over fourteen columns, the data in thirteen.
    gravaPlanilha(*Q, {titulo(), 14, cabecalhosPlanilha()}, arquivo);
    // Closed after writing; the next export rebinds the parameters and reopens it.
    Q->close();
    ui::showMessage(QStringLiteral("Planilha gerada com sucesso!!!"));
}

}  // namespace vitaro::trips
