/*
 * Builds a modal view with two grids in a stack: the referrals on Datacliente->DSEncaminhamentos
 * and the medicine history on the consultation window's DSQHistorico. Two radio buttons pick the
 * grid through one slot, escolhaListaClick. Choosing the history first asks the consultation
 * window's history page to search again, so the grid shows fresh rows. The grids only display data
 * sources owned elsewhere.
 */
#include "patients/FVisualizacao.h"

#include "patients/FCadAss.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Modal.h"
#include "patients/PaginaHistorico.h"
#include "platform/ui/Pages.h"
#include "data/Datacliente.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vitaro::patients {

using data::Datacliente;

// The consultation window is held by reference, so this dialog must not outlive it.
TVisualizacao::TVisualizacao(TCadAss& janela, QWidget* parent) : ui::Form(parent), m_janela(janela)
{
    setObjectName(QStringLiteral("Visualizacao"));
    setWindowTitle(QStringLiteral("Visualização de encaminhamentos e históricos"));
    setFixedFrame();

    auto* v = new QVBoxLayout(this);
    auto* escolha = new QHBoxLayout;
    visualizarEncaminhamentos = new QRadioButton(QStringLiteral("Visualizar Encaminhamentos"), this);
    visualizarEncaminhamentos->setObjectName(QStringLiteral("visualizarEncaminhamentos"));
    // Checked at start to match the stack's first page, the referrals grid added first below.
    visualizarEncaminhamentos->setChecked(true);
    visualizarHistorico = new QRadioButton(QStringLiteral("Visualizar histórico de medicamentos"), this);
    visualizarHistorico->setObjectName(QStringLiteral("visualizarHistorico"));
    escolha->addWidget(visualizarEncaminhamentos);
    escolha->addWidget(visualizarHistorico);
    escolha->addStretch(1);
    v->addLayout(escolha);

    listas = new QStackedWidget(this);
    listaEncaminhamentos = ui::makeGrid(listas, QStringLiteral("listaEncaminhamentos"), Datacliente->DSEncaminhamentos,
                                        {{QStringLiteral("DATA"), QStringLiteral("DATA")},
                                         {QStringLiteral("EXAME"), QStringLiteral("EXAME"), 260},
                                         {QStringLiteral("OBSERVACAO"), QStringLiteral("OBSERVAÇÃO"), 300}});
    listaHistorico = ui::makeGrid(listas, QStringLiteral("listaHistorico"), janela.DSQHistorico,
                                  {{QStringLiteral("DATA"), QStringLiteral("DATA")},
                                   {QStringLiteral("HORA"), QStringLiteral("HORA")},
                                   {QStringLiteral("NOME"), QStringLiteral("NOME"), 300},
                                   {QStringLiteral("QUANTIDADE"), QStringLiteral("QUANTIDADE")}});
    // Order matters: index 0 is the referrals grid, shown first while its radio button is checked.
    listas->addWidget(listaEncaminhamentos);
    listas->addWidget(listaHistorico);
    listas->setMinimumSize(700, 320);
    v->addWidget(listas, 1);
    auto* rodape = new QHBoxLayout;
    rodape->addStretch(1);
    fechar = ui::makeButton(this, QStringLiteral("fechar"), QStringLiteral("&Fechar"));
    rodape->addWidget(fechar);
    v->addLayout(rodape);

    // Both buttons share one slot, which decides by the referrals button's state alone.
    connect(visualizarEncaminhamentos, &QRadioButton::clicked, this, &TVisualizacao::escolhaListaClick);
    connect(visualizarHistorico, &QRadioButton::clicked, this, &TVisualizacao::escolhaListaClick);
    closesOnClick(fechar);
    move(0, 0);
}

void TVisualizacao::escolhaListaClick()
{
    if (visualizarEncaminhamentos->isChecked()) {
        listas->setCurrentWidget(listaEncaminhamentos);
        return;
    }
    // qobject_cast gives null when the page at Historico is not a PaginaHistorico; the grid then
    // switches without a new search.
    if (auto* historico = qobject_cast<PaginaHistorico*>(m_janela.paginas()->page(TCadAss::Historico)))
        historico->pesquisarHistoricoClick();
    listas->setCurrentWidget(listaHistorico);
}

}  // namespace vitaro::patients
