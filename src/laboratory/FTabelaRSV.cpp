/*
 * Edit window for the red-series reference table that THemograma searches. It shows a grid of
 * haematocrit, red-cell and haemoglobin rows, three edit boxes for the current row, and a row of
 * record buttons, all on Datacliente->DSTabelaSRV. The constructor opens TBTabelaSrv if it is
 * closed. canClose asks whether to save a pending change, and formClose closes the table after the
 * base class.
 */
#include "laboratory/FTabelaRSV.h"

#include "platform/ui/Application.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "platform/dataset/DataSet.h"
#include "platform/ui/Modal.h"
#include "platform/ui/RecordButtons.h"
#include "data/Datacliente.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace vitaro::laboratory {

using data::Datacliente;

TTabelaRSV::TTabelaRSV(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("TabelaRSV"));
    setWindowTitle(QStringLiteral("Tabela Relação Série Vermelha"));
    setFixedFrame();
    dataset::DataSource* fonte = Datacliente->DSTabelaSRV;

    auto* v = new QVBoxLayout(this);
    // The grid columns follow haematocrit, red cells, haemoglobin: the order of
    // LinhaSerieVermelha's fields.
    lista = ui::makeGrid(this, QStringLiteral("lista"), fonte,
                         {{QStringLiteral("HEMATOCRITO"), QStringLiteral("Hematócrito"), 110},
                          {QStringLiteral("ERITROCITOS"), QStringLiteral("Eritrócitos"), 110},
                          {QStringLiteral("HEMOGLOBINA"), QStringLiteral("Hemoglobina"), 110}});
    lista->setBoldBlueTitles(true);
    lista->setMinimumSize(380, 220);
    v->addWidget(lista);

    auto* campos = new QGridLayout;
    hematocrito = ui::addCaptionedEdit(campos, this, 0, 0, 1, QStringLiteral("hematocrito"), fonte,
                                   QStringLiteral("HEMATOCRITO"), QStringLiteral("Hematócrito"));
    eritrocitos = ui::addCaptionedEdit(campos, this, 0, 1, 1, QStringLiteral("eritrocitos"), fonte,
                                   QStringLiteral("ERITROCITOS"), QStringLiteral("Eritrócitos"));
    hemoglobina = ui::addCaptionedEdit(campos, this, 0, 2, 1, QStringLiteral("hemoglobina"), fonte,
                                   QStringLiteral("HEMOGLOBINA"), QStringLiteral("Hemoglobina"));
    v->addLayout(campos);

    auto* linha = new QHBoxLayout;
    linhaRegistro.make(this, ui::RecordButtonRow::names({}), linha);
    v->addLayout(linha);

    // The key is typed: a new row stays where it is, nothing reopens.
    m_botoes = linhaRegistro.bind(fonte, this);
    m_botoes->setFirstControl(hematocrito);

    // The buttons are updated only after the table is open.
    if (!Datacliente->TBTabelaSrv->isActive()) Datacliente->TBTabelaSrv->open();
    m_botoes->update();
    adjustSize();
    // After adjustSize, the window is fixed at the size its layout asks for.
    setFixedSize(sizeHint());
    ui::centerOnScreen(this);
}

bool TTabelaRSV::canClose()
{
    try {
        // Esc on the question keeps the window, and the change, as they were.
        if (m_botoes->askSave() == ui::MbCancel) return false;
    } catch (...) {
        // An exception from askSave is shown, and the window stays open.
        ui::showCurrentException();
        return false;
    }
    return true;
}

void TTabelaRSV::formClose()
{
    // The base class closes first, then the table.
    ui::Form::formClose();
    Datacliente->TBTabelaSrv->close();
}

}  // namespace vitaro::laboratory
