#include "laboratory/FParasitologico.h"

#include "platform/ui/DataControls.h"

#include <QGridLayout>
#include <QPushButton>

namespace vitaro::laboratory {

TParasitologico::TParasitologico(QWidget* parent) : JanelaExame(5, QStringLiteral("Parasitológico"), parent)
{
    setObjectName(QStringLiteral("Parasitologico"));
    montaDadosDoExame(QStringLiteral("Data Coleta"));
    QGridLayout* g = grupo(QStringLiteral("GroupBoxParasitologico"), QStringLiteral("Parasitológico"));
    const struct {
        const char* campo;
        const char* legenda;
        QPushButton** link;
    } campos[] = {{"PARASITOLOGICO", "Parasitológico de Fezes", &Label20},
                  {"PARASITOLOGICOMIF", "Parasitológico de Fezes - MIF", &Label21},
                  {"PARASITOLOGICOSWAB", "Parasitológico de Fezes (Anal SWAB)", &Label22}};
    int linha = 0;
    for (const auto& c : campos) {
        const QString campo = QString::fromLatin1(c.campo);
        ui::DBEdit* e = edit(QStringLiteral("DBEdit") + campo, campo, 420);
        e->setToolTip(dicaLaudos());
        poe(g, linha, 0, QString::fromUtf8(c.legenda), e);
        *c.link = linkLaudos(QStringLiteral("Label%1").arg(20 + linha / 2), QStringLiteral("Clique para ver a tabela de laudos"),
                             QStringLiteral("TLaudoParasitologico"));
        g->addWidget(*c.link, linha + 1, 1, Qt::AlignLeft);
        linha += 2;
    }
    grupo(QStringLiteral("GroupBoxObs"), QStringLiteral("Observações"))
        ->addWidget(memo(QStringLiteral("DBMemo1"), QStringLiteral("OBSERVACAO")), 0, 0);
    terminaJanela();
}

}  // namespace vitaro::laboratory
