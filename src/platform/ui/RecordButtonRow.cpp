/*
 * Creates the four record buttons in the fixed order Novo, Grava, Cancela, Exclui and hands them
 * to RecordButtons. names() and captions() use the same order, so index i of each list belongs to
 * the same button.
 */
#include "platform/ui/RecordButtonRow.h"

#include "platform/ui/Modal.h"
#include "platform/ui/RecordButtons.h"

#include <QBoxLayout>
#include <QPushButton>

namespace vitaro::ui {

QStringList RecordButtonRow::captions()
{
    return {QStringLiteral("&Novo"), QStringLiteral("&Grava"), QStringLiteral("&Cancela"), QStringLiteral("E&xclui")};
}

QStringList RecordButtonRow::names(const QString& prefix, const QString& suffix)
{
    QStringList nomes;
    for (const char* acao : {"Novo", "Grava", "Cancela", "Exclui"}) nomes << prefix + QLatin1String(acao) + suffix;
    return nomes;
}

void RecordButtonRow::make(QWidget* parent, const QStringList& names, QBoxLayout* row, const QStringList& captions)
{
    QPushButton** botoes[] = {&novo, &grava, &cancela, &exclui};
    for (int i = 0; i < 4; ++i) {
        *botoes[i] = makeButton(parent, names.value(i), captions.value(i));
        // Adding them in creation order keeps the row order equal to the tab order.
        if (row) row->addWidget(*botoes[i]);
    }
}

RecordButtons* RecordButtonRow::bind(dataset::DataSource* source, QObject* owner, bool connectClicks) const
{
    return new RecordButtons(source, novo, grava, cancela, exclui, owner, connectClicks);
}

}  // namespace vitaro::ui
