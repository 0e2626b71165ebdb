/*
 * Builds the urine (EAS) entry window. After the collection data, one horizontal row holds the
 * physical, chemical and sediment groups, and an observations memo follows. The six graded
 * chemical findings come from one loop over a table of field and caption, so each field name also
 * forms its combo's object name. Sediment counts read per microscope field carry the kPorCampo
 * unit. terminaJanela ends construction once all controls are placed.
 */
#include "laboratory/FExameUrina.h"

#include "platform/ui/DataControls.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vitaro::laboratory {

namespace {
// This unit label is shared by the leucocyte, erythrocyte, cast and crystal boxes.
const QString kPorCampo = QStringLiteral("p/c 400x");
}

TExameUrina::TExameUrina(QWidget* parent)
    : JanelaExame(1, QStringLiteral("EAS - Elementos Anormais e Sedimentoscopia"), parent)
{
    setObjectName(QStringLiteral("ExameUrina"));
    montaDadosDoExame(QStringLiteral("Data da Coleta"));
    // This graded list is shared by the six chemical rows; nitrite gets its own two-value list.
    const QStringList presenca = {QStringLiteral("AUSENTE"),    QStringLiteral("PRESENTE (TRAÇOS)"),
                                  QStringLiteral("PRESENTE +"), QStringLiteral("PRESENTE ++"),
                                  QStringLiteral("PRESENTE +++"), QStringLiteral("PRESENTE ++++")};
    // The three examinations side by side: the window stays lower than a
    // small screen.
    auto* lado = new QHBoxLayout;
    coluna()->addLayout(lado);
    auto* esquerda = new QVBoxLayout;
    lado->addLayout(esquerda);

    QGridLayout* fisico = grupo(QStringLiteral("GroupBoxFisico"), QStringLiteral("Exame Físico"), esquerda);
    // The stretch under the physical group keeps that group at the top of its column, instead of
    // letting it grow to the height of the groups beside it.
    esquerda->addStretch(1);
    ui::DBComboBox* cor = combo(QStringLiteral("DBComboBoxCor"), QStringLiteral("COR"),
                                {QStringLiteral("AMARELO CITRINO"), QStringLiteral("AMARELO PALHA"),
                                 QStringLiteral("AMARELO OURO")},
                                false);
    // The list has three items, so all three show at once when it opens.
    cor->setMaxVisibleItems(3);
    poe(fisico, 0, 0, QStringLiteral("Cor"), cor);
    poe(fisico, 1, 0, QStringLiteral("Aspecto"),
        combo(QStringLiteral("DBComboBoxAspecto"), QStringLiteral("ASPECTO"),
              {QStringLiteral("LÍMPIDO"), QStringLiteral("LIGEIRAMENTE TURVO"), QStringLiteral("TURVO")}, true));
    poe(fisico, 2, 0, QStringLiteral("PH"), edit(QStringLiteral("DBEditPH"), QStringLiteral("PH")));
    poe(fisico, 3, 0, QStringLiteral("Densidade"), edit(QStringLiteral("DBEditDensidade"), QStringLiteral("DENSIDADE")));

    QGridLayout* quimico = grupo(QStringLiteral("GroupBoxQuimico"), QStringLiteral("Exame Químico"), lado);
    // Each entry pairs a field with its caption. The field is decoded as Latin-1 and also builds
    // the object name (for example, DBComboBoxPROTEINAS). The caption holds accents and is decoded
    // as UTF-8.
    const struct {
        const char* campo;
        const char* legenda;
    } quimicos[] = {{"PROTEINAS", "Proteínas"}, {"CETONA", "Cetona"}, {"UROBILINOGENIO", "Urobilinogênio"},
                    {"PIGMENTOSBILIARES", "Pigmentos Biliares"}, {"SANGUE", "Sangue"}, {"GLICOSE", "Glicose"}};
    // linha counts the rows used; after the loop it is 6, the row that Nitrito takes.
    int linha = 0;
    for (const auto& q : quimicos) {
        const QString campo = QString::fromLatin1(q.campo);
        poe(quimico, linha++, 0, QString::fromUtf8(q.legenda),
            combo(QStringLiteral("DBComboBox") + campo, campo, presenca, true));
    }
    poe(quimico, linha, 0, QStringLiteral("Nitrito"),
        combo(QStringLiteral("DBComboBoxNITRITO"), QStringLiteral("NITRITO"),
              {QStringLiteral("POSITIVO"), QStringLiteral("NEGATIVO")}, true));

    QGridLayout* sedimento = grupo(QStringLiteral("GroupBoxSedimentoscopia"), QStringLiteral("Sedimentoscopia"), lado);
    poe(sedimento, 0, 0, QStringLiteral("Células Epiteliais"),
        combo(QStringLiteral("DBComboBoxCelulas"), QStringLiteral("CELULASEPITELIAIS"),
              {QStringLiteral("RARAS"), QStringLiteral("ALGUMAS"), QStringLiteral("NUMEROSAS")}, true));
    poe(sedimento, 1, 0, QStringLiteral("Leucócitos"), edit(QStringLiteral("DBEditLeucocitos"), QStringLiteral("LEUCOCITOS")),
        kPorCampo);
    poe(sedimento, 2, 0, QStringLiteral("Eritrócitos"),
        edit(QStringLiteral("DBEditEritrocitos"), QStringLiteral("ERITROCITOS")), kPorCampo);
    poe(sedimento, 3, 0, QStringLiteral("Muco"),
        combo(QStringLiteral("DBComboBoxMuco"), QStringLiteral("MUCO"),
              {QStringLiteral("LEVE"), QStringLiteral("MODERADO"), QStringLiteral("ABUNDANTE")}, true));
    poe(sedimento, 4, 0, QStringLiteral("Flora Bacteriana"),
        combo(QStringLiteral("DBComboBoxFlora"), QStringLiteral("FLORABACTERIANA"),
              {QStringLiteral("NORMAL"), QStringLiteral("MODERADA"), QStringLiteral("ATIVA E INTENSA")}, true));
    poe(sedimento, 5, 0, QStringLiteral("Cilindros"), edit(QStringLiteral("DBEditCilindros"), QStringLiteral("CILINDROS"), 160),
        kPorCampo);
    poe(sedimento, 6, 0, QStringLiteral("Cristais"), edit(QStringLiteral("DBEditCristais"), QStringLiteral("CRISTAIS"), 220),
        kPorCampo);
    // Row 7 comes just after the last used row and takes the spare height, so the seven sediment
    // rows stay together at the top.
    sedimento->setRowStretch(7, 1);

    grupo(QStringLiteral("GroupBoxObservacoes"), QStringLiteral("Observações"))
        ->addWidget(memo(QStringLiteral("DBMemo1"), QStringLiteral("OBSERVACAO")), 0, 0);
    terminaJanela();
}

}  // namespace vitaro::laboratory
