#include "trips/Viagens.h"

#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "platform/dataset/DataSet.h"
#include "trips/FAgendamento.h"
#include "trips/FAgendamentoSemanal.h"
#include "trips/FBalanceteViagens.h"
#include "trips/FCadAgendamento.h"
#include "trips/FImprimeAgendamento.h"
#include "trips/FPlanilhaAgendamento.h"
#include "trips/FVeiculos.h"
#include "platform/ui/FormManager.h"
#include "platform/ui/RecordWindow.h"

namespace vitaro::trips {

void registraJanelas()
{
    using ui::Opening;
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
    auto* dsLocais = new dataset::DataSource(locais, dono);
    dsLocais->setObjectName(QStringLiteral("DSLocalEncaminhamento"));
    const auto campo = ui::RecordField::lookup(QStringLiteral("DBLookupComboBox1"), QStringLiteral("SETOR"),
                                               QStringLiteral("Setor"), linha, coluna, largura, dsLocais,
                                               QStringLiteral("NOME"));
    return static_cast<ui::DBLookupComboBox*>(ui::addRecordField(grade, dono, fonte, campo, [] {}));
}

ui::DBGrid* listaDeAgendamentos(QWidget* dono, dataset::DataSource* fonte)
{
    auto* grade = new ui::DBGrid(dono);
    grade->setObjectName(QStringLiteral("DBGrid1"));
    grade->setDataSource(fonte);
    grade->setColumns({{QStringLiteral("HORA"), QStringLiteral("HORA"), 60},
                       {QStringLiteral("PACIENTE"), QStringLiteral("PACIENTE"), 240},
                       {QStringLiteral("DESTINO"), QStringLiteral("DESTINO"), 180},
                       {QStringLiteral("HORACONSULTA"), QStringLiteral("CONSULTA"), 70}});
    grade->setMinimumSize(580, 220);
    return grade;
}

}  // namespace vitaro::trips
