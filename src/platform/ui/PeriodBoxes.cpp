/*
 * Builds a group holding two date MaskEdits with their captions in one horizontal row and reads
 * them back. period() checks the boxes through dataset::requiredPeriod, line() builds the report
 * text and set() fills both boxes. fillGroup removes the trailing stretch that addPeriodBoxes puts
 * at the end of the row.
 */
#include "platform/ui/PeriodBoxes.h"

#include "platform/ui/DataControls.h"
#include "platform/dataset/Masks.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

namespace vitaro::ui {

dataset::Period PeriodBoxes::period() const
{
    // The custom wording is passed only when one was set, otherwise requiredPeriod uses its own.
    if (!reversedMessage.isEmpty()) return dataset::requiredPeriod(from->fullText(), to->fullText(), reversedMessage);
    return dataset::requiredPeriod(from->fullText(), to->fullText());
}

QString PeriodBoxes::line() const
{
    return QStringLiteral("Período: De ") + from->fullText() + QStringLiteral(" até ") + to->fullText();
}

void PeriodBoxes::set(const QDate& f, const QDate& t)
{
    from->setText(f.toString(QStringLiteral("dd/MM/yyyy")));
    to->setText(t.toString(QStringLiteral("dd/MM/yyyy")));
}

void PeriodBoxes::fillGroup()
{
    auto* linha = static_cast<QHBoxLayout*>(group->layout());
    QLayoutItem* ultimo = linha->itemAt(linha->count() - 1);
    // The last item is removed only when it is a spacer, so a widget added later is never taken
    // and a second call does nothing. takeAt hands over the item, hence the delete.
    if (ultimo && ultimo->spacerItem()) delete linha->takeAt(linha->count() - 1);
}

PeriodBoxes addPeriodBoxes(QWidget* parent, const QString& title, const QString& fromName, const QString& toName,
                           const QString& toCaption, const QString& fromCaption)
{
    PeriodBoxes b;
    b.group = new QGroupBox(title, parent);
    auto* linha = new QHBoxLayout(b.group);
    b.from = new MaskEdit(dataset::masks::Date, b.group);
    b.from->setObjectName(fromName);
    b.to = new MaskEdit(dataset::masks::Date, b.group);
    b.to->setObjectName(toName);
    auto* de = new QLabel(fromCaption, b.group);
    de->setBuddy(b.from);
    auto* ate = new QLabel(toCaption, b.group);
    ate->setBuddy(b.to);
    linha->addWidget(de);
    linha->addWidget(b.from);
    linha->addWidget(ate);
    linha->addWidget(b.to);
    // The stretch keeps both boxes at their own width, with the room left at the right, until
    // fillGroup removes it.
    linha->addStretch(1);
    return b;
}

}  // namespace vitaro::ui
