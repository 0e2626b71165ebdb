#include "PeriodBoxes.h"

#include "DataControls.h"
#include "Masks.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

namespace vitaro::ui {

data::Period PeriodBoxes::period() const
{
    if (!reversedMessage.isEmpty()) return data::requiredPeriod(from->fullText(), to->fullText(), reversedMessage);
    return data::requiredPeriod(from->fullText(), to->fullText());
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

PeriodBoxes addPeriodBoxes(QWidget* parent, const QString& title, const QString& fromName, const QString& toName,
                           const QString& toCaption)
{
    PeriodBoxes b;
    b.group = new QGroupBox(title, parent);
    auto* linha = new QHBoxLayout(b.group);
    b.from = new MaskEdit(data::masks::Date, b.group);
    b.from->setObjectName(fromName);
    b.to = new MaskEdit(data::masks::Date, b.group);
    b.to->setObjectName(toName);
    auto* de = new QLabel(QStringLiteral("De"), b.group);
    de->setBuddy(b.from);
    auto* ate = new QLabel(toCaption, b.group);
    ate->setBuddy(b.to);
    linha->addWidget(de);
    linha->addWidget(b.from);
    linha->addWidget(ate);
    linha->addWidget(b.to);
    linha->addStretch(1);
    return b;
}

}  // namespace vitaro::ui
