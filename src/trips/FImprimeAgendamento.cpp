/*
 * Builds a dialog that picks either all passengers or one car's passengers within a range of
 * departure times, and prints them from the AuxAgendamento table. The constructor opens the car
 * list, sets both times to now and builds the report once over TBAgendamento. imprimirClick then
 * closes TBAgendamento, swaps in a filtered statement with bound values, reopens it and previews
 * the report. The report's header labels read m_dataViagens, m_soCarro and m_carro in onPrint
 * lambdas when the page is printed, so imprimirClick must set these members before calling
 * preview.
 */
#include "trips/FImprimeAgendamento.h"

#include "platform/ui/Application.h"
#include "platform/system/Clock.h"
#include "platform/dataset/Convert.h"
#include "platform/ui/DataControls.h"
#include "core/Direitos.h"
#include "trips/FAgendamento.h"
#include "platform/dataset/Masks.h"
#include "platform/ui/Modal.h"
#include "platform/report/Preview.h"
#include "platform/report/Columns.h"
#include "core/Relatorios.h"
#include "platform/report/Report.h"
#include "platform/ui/ReportWindow.h"
#include "data/Datacliente.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vitaro::trips {

using dataset::DataSet;
using report::Band;
using report::BandType;
using report::arial;

TImprimeAgendamento::TImprimeAgendamento(QWidget* parent) : ui::Form(parent), m_dados(this)
{
    setObjectName(QStringLiteral("ImprimeAgendamento"));
    setWindowTitle(QStringLiteral("Seleção de Impressão"));
    setFixedFrame();

    // Cars in make order under the PT_BR collation. The lookup below lists them, and imprimirClick
    // reads MARCA from this dataset's current record.
    TBVeiculos = m_dados.dataset(QStringLiteral("TBVeiculos"),
                                 QStringLiteral("SELECT CODIGO, MARCA FROM VEICULOS ORDER BY MARCA COLLATE PT_BR"));
    auto* dsVeiculos = new dataset::DataSource(TBVeiculos, this);
    dsVeiculos->setObjectName(QStringLiteral("DSVeiculos"));
    // The unfiltered statement only gives the report a dataset to bind to here; imprimirClick
    // replaces it before every open.
    TBAgendamento = m_dados.dataset(QStringLiteral("TBAgendamento"), QStringLiteral("SELECT * FROM AuxAgendamento"));

    auto* raiz = new QVBoxLayout(this);
    auto* grupo = new QGroupBox(QStringLiteral("Opções de Impressão"), this);
    grupo->setObjectName(QStringLiteral("opcoesImpressao"));
    auto* g = new QGridLayout(grupo);
    todosPacientes = new QRadioButton(QStringLiteral("Todos os Pacientes"), grupo);
    todosPacientes->setObjectName(QStringLiteral("todosPacientes"));
    // All passengers is the default, so the opcoesImpressaoClick call at the end of the
    // constructor starts with the car and times disabled.
    todosPacientes->setChecked(true);
    pacientesDoCarro = new QRadioButton(QStringLiteral("Somente os Pacientes do Carro"), grupo);
    pacientesDoCarro->setObjectName(QStringLiteral("pacientesDoCarro"));
    carro = new ui::DBLookupComboBox(grupo);
    carro->setObjectName(QStringLiteral("carro"));
    carro->setListSource(dsVeiculos);
    carro->setKeyField(QStringLiteral("CODIGO"));
    carro->setListField(QStringLiteral("MARCA"));
    horaInicial = new ui::MaskEdit(dataset::masks::Time, grupo);
    horaInicial->setObjectName(QStringLiteral("horaInicial"));
    horaFinal = new ui::MaskEdit(dataset::masks::Time, grupo);
    horaFinal->setObjectName(QStringLiteral("horaFinal"));
    g->addWidget(todosPacientes, 0, 0, 1, 4);
    g->addWidget(pacientesDoCarro, 1, 0, 1, 2);
    g->addWidget(carro, 1, 2, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Faixa de Horário de Saída: Entre"), grupo), 2, 0);
    g->addWidget(horaInicial, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("e"), grupo), 2, 2);
    g->addWidget(horaFinal, 2, 3);
    raiz->addWidget(grupo);

    imprimir = ui::addButtonAtRight(raiz, this, QStringLiteral("imprimir"), QStringLiteral("Imprimir"), ui::MrOk);

    connect(todosPacientes, &QRadioButton::clicked, this, &TImprimeAgendamento::opcoesImpressaoClick);
    connect(pacientesDoCarro, &QRadioButton::clicked, this, &TImprimeAgendamento::opcoesImpressaoClick);
    connect(imprimir, &QPushButton::clicked, this, &TImprimeAgendamento::imprimirClick);

    // Opened here so the lookup has cars to list and imprimirClick can move to the first one.
    TBVeiculos->open();
    // Both times start at the same minute, e.g. 14:30 and 14:30, so until edited the range matches
    // only departures at HORA = 14:30.
    const QString agora = system::now().time().toString(QStringLiteral("hh:mm"));
    horaInicial->setText(agora);
    horaFinal->setText(agora);
    // Brings the enabled state of the car and times in line with the default radio.
    opcoesImpressaoClick();
    // Built once; each later print only reopens TBAgendamento under it.
    criaRelatorio();
}

TImprimeAgendamento::~TImprimeAgendamento() = default;

// Both radios call this on clicked, so the car and the times are enabled only while "Somente os
// Pacientes do Carro" is checked.
void TImprimeAgendamento::opcoesImpressaoClick()
{
    const bool soCarro = pacientesDoCarro->isChecked();
    carro->setEnabled(soCarro);
    horaInicial->setEnabled(soCarro);
    horaFinal->setEnabled(soCarro);
}

void TImprimeAgendamento::criaRelatorio()
{
    // Landscape; the date and the car under the title, the page header, the
    // column titles and the count framed.
    report::PageSetup folha;
    folha.orientation = QPageLayout::Landscape;
    // The printable width of the landscape page sizes both header labels (half each) and the last
    // column.
    const double largura = folha.printableRect().width();
    ui::ReportDef r =
        core::relatorios::relatorioDaUnidade(QStringLiteral("Relatório de Pacientes para Viagens"), TBAgendamento);
    r.orientation = folha.orientation;
    r.header.titleFont = arial(16, true);
    // The unit's standard header band, with one line added beneath its own height: the date on the
    // left half and the car on the right half.
    r.addHeader = [this, largura](report::Report& rep, const report::PageHeader& cab) {
        Band* topo = core::relatorios::cabecalho(rep, cab);
        const double y = topo->height;
        // The design text is replaced at print time by m_dataViagens, which imprimirClick fills
        // in.
        topo->addLabel({0, y, largura / 2, 6}, QStringLiteral("Data das Viagens:"), arial(12, true),
                       Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("QRLabelDataViagens"))
            ->onPrint = [this](report::TextElement&, QString& t) { t = m_dataViagens; };
        auto* rotuloCarro = topo->addLabel({largura / 2, y, largura / 2, 6}, QStringLiteral("Carro:"), arial(12, true),
                                           Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("QRLabelCarro"));
        // Blank when all passengers are printed, so the car shows only for a one-car list.
        rotuloCarro->onPrint = [this](report::TextElement&, QString& t) { t = m_soCarro ? m_carro : QString(); };
        // The labels are 6 tall and start at y, so 8 leaves a margin of 2 before the framed bottom
        // edge.
        topo->height = y + 8;
        topo->frame.top = topo->frame.bottom = true;
        return topo;
    };
    // Each left edge is the previous left edge plus its width: 0+28=28, 28+28=56, 56+110=166.
    // Destino takes the rest, so a printable width of 270 would give it 104.
    r.columns = {{"HORA", "Hora Saída", 0, 28, "hh:mm"},
                 {"HORACONSULTA", "Consulta", 28, 28, "hh:mm"},
                 {"PACIENTE", "Paciente", 56, 110},
                 {"DESTINO", "Destino", 166, largura - 166}};
    // m_report owns the report; relatorio is only a non-owning alias to it.
    m_report = ui::makeReport(r);
    relatorio = m_report.get();
    relatorio->band(BandType::ColumnHeader)->frame.bottom = true;

    const int esquerda = Qt::AlignLeft | Qt::AlignVCenter;
    Band* resumo = relatorio->addBand(BandType::Summary, 9, QStringLiteral("resumo"));
    resumo->frame.top = resumo->frame.bottom = true;
    resumo->addLabel({0, 2, 40, 5}, QStringLiteral("Total de Pacientes:"), arial(10, true), esquerda,
                     QStringLiteral("QRLabelTotal"));
    // The count sits beside its label on the same line of the summary band.
    resumo->addCount({40, 2, 30, 5}, arial(10), esquerda, QStringLiteral("QRExprTotal"));
}

void TImprimeAgendamento::imprimirClick()
{
    // Closed first, because the command text and the parameters are replaced before it is
    // reopened.
    TBAgendamento->close();
    // The board's date; the user's rows; for one car, its make and the
    // range of departure times, all bound as values.
    const QString textoData = Agendamento ? Agendamento->textoData() : QString();
    const QDate dia = dataset::requiredDate(textoData);
    m_soCarro = pacientesDoCarro->isChecked();
    QString sql = QStringLiteral("SELECT * FROM AuxAgendamento WHERE (Data = :DATA) AND (Usuario = :USUARIO)");
    QTime de, ate;
    if (m_soCarro) {
        // The car chosen, else the first in make order.
        if (carro->keyValue().isNull()) TBVeiculos->first();
        // With no cars at all, marca stays null. CARRO is then bound to NULL, so the comparison
        // matches no rows and the list is empty.
        const dataset::Field* marca = TBVeiculos->isEmpty() ? nullptr : TBVeiculos->fieldByName(QStringLiteral("MARCA"));
        m_carro = QStringLiteral("Carro: ") + (marca ? marca->asString() : QString());
        // Only read in the one-car branch, where the time fields are enabled.
        de = dataset::requiredTime(horaInicial->fullText());
        ate = dataset::requiredTime(horaFinal->fullText());
        // CARRO is compared with the make text (MARCA), not with the vehicle's CODIGO.
        sql += QStringLiteral(" AND (CARRO = :CARRO) AND (HORA BETWEEN :HORAINICIAL AND :HORAFINAL)");
        // Both branches use the same ordering, appended after whatever filters apply.
        TBAgendamento->setCommandText(sql + QStringLiteral(" ORDER BY Hora, Destino COLLATE PT_BR, Paciente COLLATE PT_BR"));
        TBAgendamento->paramByName(QStringLiteral("CARRO")).setValue(marca ? marca->value() : QVariant());
        TBAgendamento->paramByName(QStringLiteral("HORAINICIAL")).setValue(de);
        TBAgendamento->paramByName(QStringLiteral("HORAFINAL")).setValue(ate);
    } else {
        TBAgendamento->setCommandText(sql + QStringLiteral(" ORDER BY Hora, Destino COLLATE PT_BR, Paciente COLLATE PT_BR"));
    }
    TBAgendamento->paramByName(QStringLiteral("DATA")).setValue(dia);
    // Limits the rows to the logged-in user's board.
    TBAgendamento->paramByName(QStringLiteral("USUARIO")).setValue(core::direitos::codigoUsuario());
    TBAgendamento->open();
    // Must be set before preview, because the header label reads it while the page prints.
    m_dataViagens = QStringLiteral("Data das viagens: ") + textoData;
    report::preview(*relatorio);
}

}  // namespace vitaro::trips
