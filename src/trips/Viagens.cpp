/*
 * Registers the trip windows with the form registry and builds the appointment-form widgets that
 * two windows share. registraJanelas pairs each registry name with a factory lambda that builds a
 * fresh window on every call, plus an opening mode. The helpers add data-bound controls to a
 * caller's grid or owner widget, bound to the caller's data source. They return those controls so
 * callers can keep working with them.
 */
#include "trips/Viagens.h"

#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "platform/dataset/DataSet.h"
#include "trips/FAgendamento.h"
#include "trips/FAgendamentoSemanal.h"
#include "trips/FBalanceteViagens.h"
#include "trips/FCadAgendamento.h"
#include "trips/FHistoricoViagem.h"
#include "trips/FImprimeAgendamento.h"
#include "trips/FPlanilhaAgendamento.h"
#include "trips/FVeiculos.h"
#include "platform/ui/FormManager.h"
#include "platform/ui/RecordWindow.h"

namespace vitaro::trips {

void registraJanelas()
{
    using ui::Opening;
    // Registry names match the window class names, so each name is the key that opens its window.
    auto& fm = ui::FormManager::instance();
    fm.registerForm(QStringLiteral("TAgendamento"), [] { return new TAgendamento; }, Opening::OneInstance);
    fm.registerForm(QStringLiteral("TCadAgendamento"), [] { return new TCadAgendamento; }, Opening::NewModal);
    fm.registerForm(QStringLiteral("TImprimeAgendamento"), [] { return new TImprimeAgendamento; }, Opening::NewModal);
    fm.registerForm(QStringLiteral("TAgendamentoSemanal"), [] { return new TAgendamentoSemanal; }, Opening::OneInstance);
    fm.registerForm(QStringLiteral("TVeiculos"), [] { return new TVeiculos; }, Opening::OneInstance);
    fm.registerForm(QStringLiteral("THistoricoViagem"), [] { return new THistoricoViagem; }, Opening::NewModal);
    fm.registerForm(QStringLiteral("TBalanceteViagens"), [] { return new TBalanceteViagens; }, Opening::OneInstance);
    fm.registerForm(QStringLiteral("TPlanilhaAgendamento"), [] { return new TPlanilhaAgendamento; },
                    Opening::OneInstance);
}

ui::DBLookupComboBox* caixaSetor(QGridLayout* grade, QWidget* dono, dataset::DataSource* fonte, dataset::DataSet* locais,
                                 int linha, int coluna, int largura)
{
    // The lookup's data source is given dono as owner and is built anew on every call, so each
    // appointment window gets its own source over the shared places dataset.
    auto* dsLocais = new dataset::DataSource(locais, dono);
    dsLocais->setObjectName(QStringLiteral("DSLocalEncaminhamento"));
    const auto campo = ui::RecordField::lookup(QStringLiteral("setor"), QStringLiteral("SETOR"),
                                               QStringLiteral("Setor"), linha, coluna, largura, dsLocais,
                                               QStringLiteral("NOME"));
    // The cast relies on addRecordField building a DBLookupComboBox for a lookup field; the empty
    // lambda gives it a callback that does nothing.
    return static_cast<ui::DBLookupComboBox*>(ui::addRecordField(grade, dono, fonte, campo, [] {}));
}

std::tuple<ui::DBEdit*, ui::DBEdit*, ui::DBEdit*> linhaDaViagem(QGridLayout* grade, QWidget* dono,
                                                                dataset::DataSource* fonte)
{
    // The tuple order is the left-to-right order of the edits. The last number before each name is
    // its width in columns: Paciente starts at column 1 and spans 2, so Destino starts at column
    // 3.
    return {ui::addCaptionedEdit(grade, dono, 0, 0, 1, QStringLiteral("horaSaida"), fonte, QStringLiteral("HORA"),
                                 QStringLiteral("Hora Saída")),
            ui::addCaptionedEdit(grade, dono, 0, 1, 2, QStringLiteral("paciente"), fonte, QStringLiteral("PACIENTE"),
                                 QStringLiteral("Paciente")),
            ui::addCaptionedEdit(grade, dono, 0, 3, 1, QStringLiteral("destino"), fonte, QStringLiteral("DESTINO"),
                                 QStringLiteral("Destino"))};
}

ui::DBGrid* listaDeAgendamentos(QWidget* dono, dataset::DataSource* fonte)
{
    // Each column is field, title and width. HORACONSULTA is titled CONSULTA, and the widths add
    // up to 550, which fits inside the 580 minimum width set below.
    auto* grade = ui::makeGrid(dono, QStringLiteral("lista"), fonte,
                               {{QStringLiteral("HORA"), QStringLiteral("HORA"), 60},
                                {QStringLiteral("PACIENTE"), QStringLiteral("PACIENTE"), 240},
                                {QStringLiteral("DESTINO"), QStringLiteral("DESTINO"), 180},
                                {QStringLiteral("HORACONSULTA"), QStringLiteral("CONSULTA"), 70}});
    grade->setMinimumSize(580, 220);
    return grade;
}

}  // namespace vitaro::trips
