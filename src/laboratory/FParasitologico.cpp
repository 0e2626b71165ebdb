/*
 * Builds the parasitology entry window: three findings boxes, each with a button on the next row
 * naming TLaudoParasitologico, then an observations memo. One loop over a table of field, button
 * name and member pointer creates each box and its button the same way.
 */
#include "laboratory/FParasitologico.h"

#include "laboratory/Resultados.h"
#include "platform/ui/DataControls.h"

#include <QGridLayout>
#include <QPushButton>

namespace vitaro::laboratory {

TParasitologico::TParasitologico(QWidget* parent) : JanelaExame(5, QStringLiteral("Parasitológico"), parent)
{
    setObjectName(QStringLiteral("Parasitologico"));
    montaDadosDoExame(QStringLiteral("Data Coleta"));
    QGridLayout* g = grupo(QStringLiteral("GroupBoxParasitologico"), QStringLiteral("Parasitológico"));
    // Each findings box under the caption the print's messages name it by.
    const struct {
        const char* campo;
        const char* nomeLink;
        // This is the address of the member that receives the button, so the loop fills
        // laudosFezes, laudosFezesMif and laudosFezesSwab in turn.
        QPushButton** link;
    } campos[] = {{"PARASITOLOGICO", "laudosFezes", &laudosFezes},
                  {"PARASITOLOGICOMIF", "laudosFezesMif", &laudosFezesMif},
                  {"PARASITOLOGICOSWAB", "laudosFezesSwab", &laudosFezesSwab}};
    int linha = 0;
    for (const auto& c : campos) {
        const QString campo = QString::fromLatin1(c.campo);
        ui::DBEdit* e = edit(QStringLiteral("DBEdit") + campo, campo, 420);
        e->setToolTip(dicaLaudos());
        poe(g, linha, 0, legendaLaudo(campo), e);
        *c.link = linkLaudos(QString::fromLatin1(c.nomeLink), QStringLiteral("Clique para ver a tabela de laudos"),
                             QStringLiteral("TLaudoParasitologico"));
        g->addWidget(*c.link, linha + 1, 1, Qt::AlignLeft);
        // Each field takes two rows: boxes sit at rows 0, 2 and 4, and their buttons at rows 1, 3
        // and 5.
        linha += 2;
    }
    grupo(QStringLiteral("GroupBoxObs"), QStringLiteral("Observações"))
        ->addWidget(memo(QStringLiteral("observacao"), QStringLiteral("OBSERVACAO")), 0, 0);
    terminaJanela();
}

}  // namespace vitaro::laboratory
