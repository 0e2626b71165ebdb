#pragma once
// The period of a report window: a group of two date boxes, "De" and "até"
// (mask "!99/99/0000;1;_"), read as a period whose ends are both dates and
// whose end is not before its start (dataset::requiredPeriod), and the period
// line the reports print ("Período: De 01/03/2024 até 31/03/2024").

#include "platform/dataset/Convert.h"

#include <QDate>
#include <QString>

class QGroupBox;
class QWidget;

namespace vitaro::ui {

class MaskEdit;

struct PeriodBoxes {
    QGroupBox* group = nullptr;
    MaskEdit* from = nullptr;  // "De"
    MaskEdit* to = nullptr;    // "até"
    // Told when the end is before the start; none: "O período termina
    // antes de começar: ..." with both dates.
    QString reversedMessage;

    // Throws DataSetError: a box without a date, an end before the start.
    dataset::Period period() const;
    // "Período: De " from " até " to, as the boxes hold them.
    QString line() const;
    void set(const QDate& from, const QDate& to);
    // The two boxes share the group's width (else they keep their own and
    // the room left stays at the right).
    void fillGroup();
};

// The group titled `title` with its boxes named fromName and toName, the
// end box captioned `toCaption`, the start box `fromCaption`.
PeriodBoxes addPeriodBoxes(QWidget* parent, const QString& title, const QString& fromName = QStringLiteral("dataInicial"),
                           const QString& toName = QStringLiteral("dataFinal"),
                           const QString& toCaption = QStringLiteral("até"),
                           const QString& fromCaption = QStringLiteral("De"));

}  // namespace vitaro::ui
