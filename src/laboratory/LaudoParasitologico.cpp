/*
 * Opens the parasitology findings list, with its vertical scroll bar always shown, through the
 * shared window's layout and loading.
 */
#include "laboratory/LaudoParasitologico.h"

namespace vitaro::laboratory {

TLaudoParasitologico::TLaudoParasitologico(QWidget* parent)
    : JanelaLaudos(QStringLiteral("LaudoParasitologico"), QStringLiteral("Laudos Parasitológicos"),
                   kLaudosParasitologico, true, parent)
{
}

}  // namespace vitaro::laboratory
