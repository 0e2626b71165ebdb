/*
 * Holds the fixed list of state codes and fills a combo box with it, going through DBComboBox's
 * own list-only setting and items when the box is one.
 */
#include "platform/ui/States.h"

#include "platform/ui/DataControls.h"

#include <QComboBox>

namespace vitaro::ui {

const QStringList& stateCodes()
{
    // Built once on the first call and returned by reference, so every box gets the same list in
    // the same order.
    static const QStringList codes = {
        QStringLiteral("AC"), QStringLiteral("AL"), QStringLiteral("AM"), QStringLiteral("BA"), QStringLiteral("CE"),
        QStringLiteral("DF"), QStringLiteral("ES"), QStringLiteral("FN"), QStringLiteral("GO"), QStringLiteral("MA"),
        QStringLiteral("MG"), QStringLiteral("MS"), QStringLiteral("MT"), QStringLiteral("PA"), QStringLiteral("PE"),
        QStringLiteral("PI"), QStringLiteral("PR"), QStringLiteral("RJ"), QStringLiteral("RN"), QStringLiteral("RO"),
        QStringLiteral("RR"), QStringLiteral("RS"), QStringLiteral("SC"), QStringLiteral("SE"), QStringLiteral("SP"),
        QStringLiteral("TO")};
    return codes;
}

void fillStateCombo(QComboBox* combo)
{
    if (auto* db = qobject_cast<DBComboBox*>(combo)) {
        db->setListOnly(true);
        db->setItems(stateCodes());
        return;
    }
    // Blocking signals keeps clear, addItems and setCurrentIndex(-1) from reporting index changes;
    // index -1 leaves the box showing no state.
    const QSignalBlocker block(combo);
    combo->setEditable(false);
    combo->clear();
    combo->addItems(stateCodes());
    combo->setCurrentIndex(-1);
}

}  // namespace vitaro::ui
