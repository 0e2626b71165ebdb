/*
 * Drives a dataset through its data source with four actions: novo appends, grava posts, cancela
 * cancels and exclui deletes after a confirmation. Each action lets an optional before hook veto
 * it, and an after hook follows. The enabled state of the buttons and the grid follows whether the
 * dataset is editing. update runs on each state change of the source and after each action.
 * askSave turns the save question into grava or cancela.
 */
#include "platform/ui/RecordButtons.h"

#include "platform/ui/Beep.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/Messages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPalette>

namespace vitaro::ui {

RecordButtons::RecordButtons(dataset::DataSource* source, QAbstractButton* novo, QAbstractButton* grava,
                             QAbstractButton* cancela, QAbstractButton* exclui, QObject* parent, bool connectClicks)
    : QObject(parent), m_source(source), m_novo(novo), m_grava(grava), m_cancela(cancela), m_exclui(exclui)
{
    // Without connectClicks the clicks are left to the window, for example through
    // RecordButtonRow::onClicks.
    if (connectClicks) {
        if (novo) connect(novo, &QAbstractButton::clicked, this, [this] { this->novo(); });
        if (grava) connect(grava, &QAbstractButton::clicked, this, [this] { this->grava(); });
        if (cancela) connect(cancela, &QAbstractButton::clicked, this, [this] { this->cancela(); });
        if (exclui) connect(exclui, &QAbstractButton::clicked, this, [this] { this->exclui(); });
    }
    markLeavesEdit(cancela);
    if (source) connect(source, &dataset::DataSource::stateChanged, this, [this] { update(); });
    update();
}

// A null source gives a null dataset, and every action then returns at once.
dataset::DataSet* RecordButtons::dataSet() const { return m_source ? m_source->dataSet() : nullptr; }

void RecordButtons::setGrid(QWidget* grid, bool greyText)
{
    m_grid = grid;
    m_greyGrid = greyText;
    update();
}

void RecordButtons::setEditingLook(bool editing)
{
    if (m_novo) m_novo->setEnabled(!editing);
    if (m_exclui) m_exclui->setEnabled(!editing);
    if (m_grava) m_grava->setEnabled(editing);
    if (m_cancela) m_cancela->setEnabled(editing);
    if (m_grid) {
        auto* grid = qobject_cast<DBGrid*>(m_grid.data());
        // The grid is only greyed when it is a DBGrid and greyText was asked for; otherwise it is
        // disabled while editing.
        if (grid && m_greyGrid) grid->setEditingLook(editing);
        else m_grid->setEnabled(!editing);
    }
}

void RecordButtons::update()
{
    dataset::DataSet* ds = dataSet();
    setEditingLook(ds && ds->isEditing());
}

void RecordButtons::novo()
{
    dataset::DataSet* ds = dataSet();
    if (!ds) return;
    if (beforeNovo && !beforeNovo()) return;
    if (m_first) m_first->setFocus(Qt::OtherFocusReason);
    ds->append();
    update();
    if (m_first) m_first->setFocus(Qt::OtherFocusReason);
    if (afterNovo) afterNovo();
}

void RecordButtons::grava()
{
    dataset::DataSet* ds = dataSet();
    if (!ds) return;
    // The window's rules see what the controls hold, also when Grava was
    // reached by its shortcut with the focus still in a box.
    if (ds->isEditing()) emit ds->updateRecord();
    if (beforeGrava && !beforeGrava()) return;
    // Read before post, which leaves the insert state.
    const bool wasInsert = ds->state() == dataset::DataSetState::Insert;
    try {
        ds->post();
    } catch (const dataset::DataSetError& e) {
        // A required field left empty: the cursor goes to its control.
        if (!e.field().isEmpty() && m_grava) {
            // Looks for the first visible, enabled control in the button's window whose FieldLink
            // is bound to this dataset and to the error's field (case-insensitive).
            for (FieldLink* link : m_grava->window()->findChildren<FieldLink*>()) {
                auto* control = qobject_cast<QWidget*>(link->parent());
                if (link->dataSet() == ds && link->dataField().compare(e.field(), Qt::CaseInsensitive) == 0 && control &&
                    control->isVisible() && control->isEnabled()) {
                    control->setFocus(Qt::OtherFocusReason);
                    break;
                }
            }
        }
        // The error still reaches the caller to be shown.
        throw;
    }
    // Refused (and told): the record is being edited again with what was
    // typed, and nothing of a save follows.
    if (ds->isEditing()) {
        update();
        return;
    }
    // After an insert with reopenAfterInsert, the dataset is reopened and moved to its last row
    // before afterGrava.
    if (wasInsert && reopenAfterInsert) {
        ds->close();
        ds->open();
        ds->last();
    }
    update();
    if (afterGrava) afterGrava(wasInsert);
}

void RecordButtons::cancela()
{
    dataset::DataSet* ds = dataSet();
    if (!ds) return;
    if (beforeCancela && !beforeCancela()) return;
    ds->cancel();
    update();
    if (afterCancela) afterCancela();
}

void RecordButtons::exclui()
{
    dataset::DataSet* ds = dataSet();
    // A closed or empty dataset returns quietly, with no question.
    if (!ds || !ds->isActive() || ds->isEmpty()) return;
    if (beforeExclui && !beforeExclui()) return;
    if (beepBeforeDelete) ui::beep();
    // Yes is the default button.
    const int answer = messageDlg(deletePrompt, MsgKind::Confirmation, MbYes | MbNo, MbYes);
    // Esc and the close box answer No, so both rules agree on them.
    if (deleteOnlyOnYes ? answer != MbYes : answer == MbNo) return;
    ds->deleteRecord();
    update();
    if (afterExclui) afterExclui();
}

int RecordButtons::askSave()
{
    dataset::DataSet* ds = dataSet();
    // 0 means nothing was being edited and no question was asked.
    if (!ds || !ds->isEditing()) return 0;
    const int answer = askSaveChanges(savePrompt);
    // Yes and No run grava or cancela with their hooks. Any other answer leaves the record being
    // edited, and the answer is returned in every case.
    if (answer == MbYes) grava();
    else if (answer == MbNo) cancela();
    return answer;
}

}  // namespace vitaro::ui
