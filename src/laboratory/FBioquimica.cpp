/*
 * Builds the biochemistry and serology entry window on top of JanelaExame. Below the exam-data
 * box, one row holds the biochemistry grid beside the serology grid, and a second row holds three
 * observation memos. Every box is bound by field name through the base class helpers, so the
 * constructor only creates and places widgets. terminaJanela runs last, once every control exists.
 */
#include "laboratory/FBioquimica.h"

#include "platform/ui/DataControls.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vitaro::laboratory {

TBioquimica::TBioquimica(QWidget* parent) : JanelaExame(3, QStringLiteral("Bioquimica"), parent)
{
    setObjectName(QStringLiteral("Bioquimica"));
    QGroupBox* dados = montaDadosDoExame(QStringLiteral("Data Coleta"));
    DBCheckBox1 = new ui::DBCheckBox(dados);
    DBCheckBox1->setObjectName(QStringLiteral("DBCheckBox1"));
    DBCheckBox1->setText(QStringLiteral("Gestante"));
    DBCheckBox1->setDataSource(fonte());
    // The check box is bound to the same source, fonte(), as the boxes the helpers make.
    DBCheckBox1->setDataField(QStringLiteral("GESTANTE"));
    static_cast<QGridLayout*>(dados->layout())->addWidget(DBCheckBox1, 2, 3);

    const QString mgdl = QStringLiteral("mg/dl");
    const QString uiml = QStringLiteral("UI/mL");
    auto* lado = new QHBoxLayout;
    coluna()->addLayout(lado);
    QGridLayout* g = grupo(QStringLiteral("GroupBoxBioquimica"), QStringLiteral("Bioquímica"), lado);
    // Both helpers build the object name from the field name with a prefix. For example,
    // "GLICEMIA" gives DBEditGLICEMIA, and "VDRL" gives DBComboBoxVDRL. The combos pass false as
    // combo's last argument.
    auto numero = [this](const char* campo) {
        const QString c = QString::fromLatin1(campo);
        return edit(QStringLiteral("DBEdit") + c, c);
    };
    auto lista = [this](const char* campo, const QStringList& itens) {
        const QString c = QString::fromLatin1(campo);
        return combo(QStringLiteral("DBComboBox") + c, c, itens, false);
    };
    poe(g, 0, 0, QStringLiteral("Glicemia"), numero("GLICEMIA"), mgdl);
    poe(g, 1, 0, QStringLiteral("Colesterol Total"), numero("COLESTEROLTOTAL"), mgdl);
    auto* caixaFracoes = new QGroupBox(QStringLiteral("Colesterol Frações"), this);
    caixaFracoes->setObjectName(QStringLiteral("GroupBoxFracoes"));
    auto* fracoes = new QGridLayout(caixaFracoes);
    // The fractions box spans rows 2 to 6 and columns 0 to 2 of g, top-aligned. Its own three rows
    // therefore sit inside the biochemistry grid, under Colesterol Total.
    g->addWidget(caixaFracoes, 2, 0, 5, 3, Qt::AlignTop);
    poe(fracoes, 0, 0, QStringLiteral("HDL"), numero("COLESTEROLFRACOESHDL"), mgdl);
    poe(fracoes, 1, 0, QStringLiteral("LDL"), numero("COLESTEROLFRACOESLDL"), mgdl);
    poe(fracoes, 2, 0, QStringLiteral("VLDL"), numero("COLESTEROLFRACOESVLDL"), mgdl);
    // The rest in a second column beside them, so the window is not taller
    // than a small screen.
    poe(g, 0, 3, QStringLiteral("Triglicerídeos"), numero("TRIGLICERIDEOS"), mgdl);
    poe(g, 1, 3, QStringLiteral("Ácido Úrico"), numero("ACIDOURICO"), mgdl);
    poe(g, 2, 3, QStringLiteral("Creatinina"), numero("CREATINA"), mgdl);
    poe(g, 3, 3, QStringLiteral("Uréia"), numero("UREIA"), mgdl);
    poe(g, 4, 3, QStringLiteral("Hemoglobina"), numero("HEMOGLOBINA"), QStringLiteral("g/dL"));
    poe(g, 5, 3, QStringLiteral("Lípides Totais"), numero("LIPIDESTOTAIS"), mgdl);
    // Row 6 gets stretch 1, so spare height goes there instead of spreading the rows above apart.
    g->setRowStretch(6, 1);

    QGridLayout* s = grupo(QStringLiteral("GroupBoxSorologia"), QStringLiteral("Sorologia"), lado);
    // VDRL and the two HCG lists have no unit, so poe is called without its unit argument.
    poe(s, 0, 0, QStringLiteral("VDRL"), lista("VDRL", {QStringLiteral("REATIVO"), QStringLiteral("NÃO REATIVO")}));
    poe(s, 1, 0, QStringLiteral("PCR - Proteína C Reativa"),
        lista("PCR", {QStringLiteral("3"), QStringLiteral("6"), QStringLiteral("12"), QStringLiteral("24"),
                      QStringLiteral("48"), QStringLiteral("96"), QStringLiteral("192")}),
        mgdl);
    poe(s, 2, 0, QStringLiteral("Aslo - Antiestreptolisina O"),
        lista("ANTIESTREPTOLISINA", {QStringLiteral("100"), QStringLiteral("200"), QStringLiteral("400"),
                                     QStringLiteral("600"), QStringLiteral("800"), QStringLiteral("1000")}),
        uiml);
    poe(s, 3, 0, QStringLiteral("Látex FR - Fator Reumatóide"),
        lista("LATEXFR", {QStringLiteral("4"), QStringLiteral("8"), QStringLiteral("16"), QStringLiteral("32"),
                          QStringLiteral("64"), QStringLiteral("128")}),
        uiml);
    // One list serves both HCG combos, so both offer the same three answers in the same order.
    const QStringList hcg = {QStringLiteral("NEGATIVO"), QStringLiteral("POSITIVO"), QStringLiteral("INDETERMINADO")};
    poe(s, 4, 0, QStringLiteral("HCG, BETA (Sangue / Soro)"), lista("HCGBETASANGUESORO", hcg));
    poe(s, 5, 0, QStringLiteral("HCG, BETA (Urina)"), lista("HCGBETAURINA", hcg));
    s->setRowStretch(6, 1);

    // The memos go on a new row of coluna(), below lado, in three groups side by side.
    auto* memos = new QHBoxLayout;
    coluna()->addLayout(memos);
    grupo(QStringLiteral("GroupBoxObs"), QStringLiteral("Observações (Bioquímica)"), memos)
        ->addWidget(memo(QStringLiteral("DBMemo1"), QStringLiteral("OBSERVACAO")), 0, 0);
    grupo(QStringLiteral("GroupBoxObsHCGSS"), QStringLiteral("Observações (HCG, BETA - Sangue Soro)"), memos)
        ->addWidget(memo(QStringLiteral("DBMemo2"), QStringLiteral("OBSERVACAOHCGSS")), 0, 0);
    grupo(QStringLiteral("GroupBoxObsHCGU"), QStringLiteral("Observações (HCG, BETA - Urina)"), memos)
        ->addWidget(memo(QStringLiteral("DBMemo3"), QStringLiteral("OBSERVACAOHCGU")), 0, 0);
    terminaJanela();
}

}  // namespace vitaro::laboratory
