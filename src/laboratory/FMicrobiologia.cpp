/*
 * Builds the microbiology entry window: one grid of findings, from the fresh direct exam to
 * ectoparasites, then an observations memo. The two BAAR combos share one graded list. The
 * ectoparasites box gets its caption from legendaLaudo and its tooltip from dicaLaudos, both
 * declared in Resultados.h. A button from linkLaudos, naming TLaudoMicrobiologia, sits under it.
 */
#include "laboratory/FMicrobiologia.h"

#include "laboratory/Resultados.h"
#include "platform/ui/DataControls.h"

#include <QGridLayout>
#include <QPushButton>

namespace vitaro::laboratory {

TMicrobiologia::TMicrobiologia(QWidget* parent) : JanelaExame(4, QStringLiteral("Microbiologia"), parent)
{
    setObjectName(QStringLiteral("Microbiologia"));
    montaDadosDoExame(QStringLiteral("Data Coleta"));
    // This list is shared by the sputum and scraping combos; they differ only in object name and
    // field.
    const QStringList baar = {QStringLiteral("NEGATIVO"), QStringLiteral("POSITIVO +"), QStringLiteral("POSITIVO ++"),
                              QStringLiteral("POSITIVO +++"), QStringLiteral("POSITIVO ++++")};
    QGridLayout* g = grupo(QStringLiteral("GroupBoxMicrobiologia"), QStringLiteral("Microbiologia"));
    poe(g, 0, 0, QStringLiteral("Exame Direto a Fresco"),
        edit(QStringLiteral("DBEditFresco"), QStringLiteral("EXAMEDIRETOFRESCO"), 200));
    poe(g, 1, 0, QStringLiteral("Pesquisa de Baar (escarro)"),
        combo(QStringLiteral("baarEscarro"), QStringLiteral("PESQUISADEBAAR1"), baar, false));
    poe(g, 2, 0, QStringLiteral("Pesquisa de Baar (raspado)"),
        combo(QStringLiteral("baarRaspado"), QStringLiteral("PESQUISADEBAAR2"), baar, false));
    poe(g, 3, 0, QStringLiteral("Pesq. para Fungos (Sec.Vaginal)"),
        edit(QStringLiteral("fungosSecrecaoVaginal"), QStringLiteral("PESQUISAPARAFUNGOS1"), 200));
    poe(g, 4, 0, QStringLiteral("Pesq. para Fungos (Descamação)"),
        edit(QStringLiteral("fungosDescamacao"), QStringLiteral("PESQUISAPARAFUNGOS2"), 200));
    ui::DBEdit* ecto = edit(QStringLiteral("DBEditEctoparasitas"), QStringLiteral("ECTOPARASITAS"), 420);
    ecto->setToolTip(dicaLaudos());
    poe(g, 5, 0, legendaLaudo(QStringLiteral("ECTOPARASITAS")), ecto);
    verTabelaLaudos = linkLaudos(QStringLiteral("verTabelaLaudos"), QStringLiteral("Clique para ver a tabela"),
                         QStringLiteral("TLaudoMicrobiologia"));
    // The button goes in row 6, column 1, under the ectoparasites box, and is left-aligned.
    g->addWidget(verTabelaLaudos, 6, 1, Qt::AlignLeft);

    grupo(QStringLiteral("GroupBoxObs"), QStringLiteral("Observações (Microbiologia)"))
        ->addWidget(memo(QStringLiteral("observacao"), QStringLiteral("OBSMICROBIOLOGIA")), 0, 0);
    terminaJanela();
}

}  // namespace vitaro::laboratory
