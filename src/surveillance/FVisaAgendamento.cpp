/*
 * Builds the appointments window on the shared period-list base. A definition gives the data
 * source, caption and the three listed columns (DATA, HORA, LOCAL). The constructor lays the five
 * record fields into a grid and then runs FormCreate. The global pointer holds the first instance
 * only.
 */
#include "surveillance/FVisaAgendamento.h"

#include "data/UDatacliente.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace vitaro::surveillance {

TVisaAgendamento* VisaAgendamento = nullptr;

namespace {

JanelaPeriodoDef definicaoAgendamento()
{
    JanelaPeriodoDef d;
    d.objectName = QStringLiteral("VisaAgendamento");
    d.caption = QStringLiteral("Agendamentos (Vigilância Sanitária)");
    d.source = data::Datacliente->DSVisaAg;
    d.columns = {{"DATA", "Data", 90}, {"HORA", "Hora", 60}, {"LOCAL", "Local", 330}};
    return d;
}

const QList<ui::RecordField> kCampos = {
    {"DBEdit1", "DATA", "Data", 0, 0},
    {"DBEdit2", "HORA", "Hora", 0, 1},
    {"DBEdit3", "LOCAL", "Local", 2, 0, 2},
    {"DBEdit4", "REQUERENTE", "Requerente", 4, 0, 2},
    {"DBMemo1", "MOTIVO", "Motivo", 6, 0, 2, ui::RecordField::Memo},
};

}  // namespace

TVisaAgendamento::TVisaAgendamento(QWidget* parent) : JanelaPeriodo(definicaoAgendamento(), parent)
{
    // A second window leaves the pointer on the first; only the window stored here clears it in
    // the destructor.
    if (!VisaAgendamento) VisaAgendamento = this;
    auto* grade = new QGridLayout;
    area()->addLayout(grade);
    for (const ui::RecordField& f : kCampos) {
        QWidget* w = campo(grade, this, f);
        // DBEdit1, the date, is the field that gets focus first.
        if (f.name == QLatin1String("DBEdit1")) setPrimeiroCampo(w);
    }
    FormCreate();
}

TVisaAgendamento::~TVisaAgendamento()
{
    if (VisaAgendamento == this) VisaAgendamento = nullptr;
}

}  // namespace vitaro::surveillance
