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

const char* const kMeses[] = {"JANEIRO", "FEVEREIRO", "MARÇO",    "ABRIL",   "MAIO",     "JUNHO",
                              "JULHO",   "AGOSTO",    "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};

}  // namespace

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
    setKeepHiddenOnClose(true);
    Q = m_dados.dataset(QStringLiteral("Q"), kSelect);
    Q->paramByName(QStringLiteral("DATAINICIAL")).setDeclaredType(dataset::FieldType::Date);
    Q->paramByName(QStringLiteral("DATAFINAL")).setDeclaredType(dataset::FieldType::Date);

    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel(QStringLiteral("Mês"), this), 0, 0);
    g->addWidget(new QLabel(QStringLiteral("Ano"), this), 0, 1);
    mes = new QComboBox(this);
    mes->setObjectName(QStringLiteral("mes"));
    for (const char* m : kMeses) mes->addItem(QString::fromUtf8(m));
    ano = new QLineEdit(this);
    ano->setObjectName(QStringLiteral("ano"));
    g->addWidget(mes, 1, 0);
    g->addWidget(ano, 1, 1);
    gerarPlanilha = ui::makeButton(this, QStringLiteral("gerarPlanilha"), QStringLiteral("Gerar Planilha"));
    g->addWidget(gerarPlanilha, 2, 0, 1, 2);
    connect(gerarPlanilha, &QPushButton::clicked, this, &TPlanilhaAgendamento::gerarPlanilhaClick);

    const QDate hoje = system::now().date();
    mes->setCurrentIndex(hoje.month() - 1);
    ano->setText(QString::number(hoje.year()));
}

QString TPlanilhaAgendamento::titulo() const
{
    return QStringLiteral("MUNICÍPIO: VALDORINA   >>>   MÊS: ") + mes->currentText() +
           QStringLiteral("   >>>   ANO: ") + ano->text();
}

void TPlanilhaAgendamento::gerarPlanilhaClick()
{
    // The month of the year typed; a year that is no number or gives no
    // date stops here, before the dialog.
    const std::optional<int> numeroAno = dataset::textToInteger(ano->text());
    if (!numeroAno) throw dataset::DataSetError(QStringLiteral("'%1' não é um valor inteiro válido").arg(ano->text()));
    const int numeroMes = mes->currentIndex() + 1;
    const QDate primeiro(*numeroAno, numeroMes, 1);
    if (*numeroAno < 1 || *numeroAno > 9999 || !primeiro.isValid())
        throw dataset::DataSetError(QStringLiteral("'01/%1/%2' não é uma data válida")
                                     .arg(numeroMes, 2, 10, QLatin1Char('0'))
                                     .arg(ano->text()));
    const QDate ultimo = core::ultimoDiaDoMes(primeiro);

    const QString arquivo = ui::saveFileName(this, QStringLiteral("Planilha do Excell"),
                                             QStringLiteral("Arquivo Excell (*.xlsx)|*.xlsx"), QStringLiteral("xlsx"));
    if (arquivo.isEmpty()) return;

    ui::WaitCursor espera;
    Q->close();
    Q->paramByName(QStringLiteral("DATAINICIAL")).setValue(primeiro);
    Q->paramByName(QStringLiteral("DATAFINAL")).setValue(ultimo);
    Q->open();
    // A title over fourteen columns, the data in thirteen.
    gravaPlanilha(*Q, {titulo(), 14, cabecalhosPlanilha()}, arquivo);
    Q->close();
    ui::showMessage(QStringLiteral("Planilha gerada com sucesso!!!"));
}

}  // namespace vitaro::trips
