/*
 * Opens the microbiology findings list, without a permanent vertical scroll bar, through the
 * shared window's layout and loading.
 */
#include "laboratory/LaudoMicrobiologia.h"

namespace vitaro::laboratory {

TLaudoMicrobiologia::TLaudoMicrobiologia(QWidget* parent)
    : JanelaLaudos(QStringLiteral("LaudoMicrobiologia"), QStringLiteral("Laudos de Microbiologia"),
                   kLaudosMicrobiologia, false, parent)
{
}

}  // namespace vitaro::laboratory
