#pragma once
// The Brazilian state codes offered by every state box, in this order
// ("FN" is in, "AP" is not).

#include <QStringList>

class QComboBox;

namespace vitaro::ui {

const QStringList& stateCodes();
// Fills the combo with the 26 codes and makes it list-only (no free text).
void fillStateCombo(QComboBox* combo);

}  // namespace vitaro::ui
