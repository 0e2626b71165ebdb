/*
 * Builds the haematology window and wires the blood count's arithmetic to its boxes. monta lays
 * out the window, then connects the leave and enter handlers. FormCreate opens the red-series
 * table, and formClose closes it after the base class. serieVermelha, percentualExit and
 * DBEdit11Enter all act on resultado() and do nothing unless it is open. The two that write put it
 * into edit mode first.
 */
#include "laboratory/FHemograma.h"

#include "platform/ui/DataControls.h"
#include "platform/dataset/DataSet.h"
#include "platform/ui/Messages.h"
#include "data/UDatacliente.h"
#include "platform/ui/UserEntry.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vitaro::laboratory {

using data::Datacliente;
using dataset::DataSet;

namespace {

// This warning is shown by DBEdit11Enter.
const char* const kSemGlobal = "Entre com o valor da Contagem Global...";

// The differential count: percentage column, absolute column, caption.
struct Celula {
    const char* percentual;
    const char* absoluto;
    const char* nome;
};
// Index k of this table matches the index into percentuais and absolutos and the k passed to
// percentualExit. Its order therefore sets both the on-screen columns and which pair of fields
// each handler reads and writes.
const Celula kCelulas[8] = {
    {"N1", "BASOFILOS", "Basófilos"},   {"N2", "EOSINOFILOS", "Eosinófilos"},
    {"N3", "MIELOCITOS", "Mielócitos"}, {"N4", "METAMIELOCITOS", "Metamielócitos"},
    {"N5", "BASTOES", "Bastões"},       {"N6", "SEGMENTADOS", "Segmentados"},
    {"N7", "LINFOCITOS", "Linfócitos"}, {"N8", "MONOCITOS", "Monócitos"},
};

// Field and object names are plain ASCII and go through Latin-1; captions with accents go through
// fromUtf8 instead.
QString latin(const char* s) { return QString::fromLatin1(s); }

}  // namespace

THemograma::THemograma(QWidget* parent) : JanelaExame(2, QStringLiteral("Hematologia"), parent)
{
    setObjectName(QStringLiteral("Hemograma"));
    monta();
    FormCreate();
}

void THemograma::monta()
{
    montaDadosDoExame(QStringLiteral("Data da Coleta"));
    EditIdade->setObjectName(QStringLiteral("DBEdit9"));
    EditDataColeta->setObjectName(QStringLiteral("DBEdit10"));
    EditMedico->setObjectName(QStringLiteral("DBEdit2"));

    // A captioned box with its unit: caption above, box and unit below.
    auto medida = [this](QGridLayout* g, int linha, int col, const char* nome, const char* campo,
                         const QString& legenda, const QString& unidade) {
        // Each measure takes a 2×2 block. The caption spans columns col and col+1 of row linha;
        // the box sits at (linha+1, col) and the unit at (linha+1, col+1). Callers therefore step
        // col and linha by 2: for example, VCM at (2,0) sits under Eritrócitos at (0,0).
        ui::DBEdit* e = edit(latin(nome), latin(campo));
        auto* l = new QLabel(legenda, this);
        l->setBuddy(e);
        g->addWidget(l, linha, col, 1, 2);
        g->addWidget(e, linha + 1, col);
        // An empty unit leaves the cell beside the box empty.
        if (!unidade.isEmpty()) g->addWidget(new QLabel(unidade, this), linha + 1, col + 1);
        return e;
    };

    auto* topo = new QHBoxLayout;
    coluna()->addLayout(topo);
    QGridLayout* eri = grupo(QStringLiteral("GroupBoxEritrograma"), QStringLiteral("Eritrograma"), topo);
    // Only the boxes that the handlers use later are kept in members; the coagulation boxes are
    // not.
    DBEdit1 = medida(eri, 0, 0, "DBEdit1", "ERITROCITOS", QStringLiteral("Eritrócitos"), QStringLiteral("milhões/µL"));
    DBEdit3 = medida(eri, 0, 2, "DBEdit3", "HEMOGLOBINA", QStringLiteral("Hemoglobina"), QStringLiteral("g%"));
    DBEdit4 = medida(eri, 0, 4, "DBEdit4", "HEMATOCRITO", QStringLiteral("Hematócrito"), QStringLiteral("%"));
    DBEdit5 = medida(eri, 2, 0, "DBEdit5", "VCM", QStringLiteral("VCM"), QStringLiteral("fl"));
    DBEdit6 = medida(eri, 2, 2, "DBEdit6", "HCM", QStringLiteral("HCM"), QStringLiteral("pg"));
    DBEdit7 = medida(eri, 2, 4, "DBEdit7", "CHCM", QStringLiteral("CHCM"), QStringLiteral("%"));

    QGridLayout* coag = grupo(QStringLiteral("GroupBoxCoagulograma"), QStringLiteral("Coagulograma"), topo);
    medida(coag, 0, 0, "DBEdit19", "COAGULOGRAMATS", QStringLiteral("TS (Tempo de Sangria)"), QStringLiteral("min."));
    medida(coag, 0, 2, "DBEdit20", "COAGULOGRAMATC", QStringLiteral("TC (Tempo de Coagulação)"), QStringLiteral("min."));
    medida(coag, 2, 0, "DBEdit21", "COAGULOGRAMARC", QStringLiteral("RC (Retração de Coágulo)"), QStringLiteral("%"));
    ui::DBComboBox* pl = combo(QStringLiteral("DBComboBox5"), QStringLiteral("COAGULOGRAMAPL"),
                               {QStringLiteral("NEGATIVO"), QStringLiteral("POSITIVO")}, false);
    // PL is a combo, which medida cannot make, so it is placed by hand in the same 2×2 shape.
    coag->addWidget(new QLabel(QStringLiteral("PL (Prova do Laço)"), this), 2, 2, 1, 2);
    coag->addWidget(pl, 3, 2, 1, 2);
    medida(coag, 4, 0, "DBEdit22", "COAGULOGRAMAPLAQUETAS", QStringLiteral("Plaquetas"), QStringLiteral("mm3"));

    QGridLayout* leu = grupo(QStringLiteral("GroupBoxLeucograma"), QStringLiteral("Leucograma"));
    DBEdit8 = medida(leu, 0, 0, "DBEdit8", "CONTAGEMGLOBAL", QStringLiteral("Contagem Global"), QStringLiteral("/mm³"));
    // Cell type k takes columns 2k and 2k+1; for k = 7 that is columns 14 and 15. The caption (row
    // 2) and the percentage box (row 3) span both columns. The absolute box sits at row 4, column
    // 2k, with its unit beside it. Rows 0 and 1 hold the global count.
    for (int k = 0; k < 8; ++k) {
        const Celula& c = kCelulas[k];
        // For k = 0..7 this gives DBEdit11..DBEdit18 bound to N1..N8, and DBEditAbs1..DBEditAbs8
        // bound to the absolute fields.
        ui::DBEdit* p = edit(QStringLiteral("DBEdit%1").arg(11 + k), latin(c.percentual), 70);
        ui::DBEdit* a = edit(QStringLiteral("DBEditAbs%1").arg(k + 1), latin(c.absoluto), 70);
        // percentualExit writes the absolute boxes, so they are read only and skipped by focus;
        // the user types only percentages.
        a->setDataReadOnly(true);
        a->setFocusPolicy(Qt::NoFocus);
        auto* nome = new QLabel(QString::fromUtf8(c.nome), this);
        nome->setBuddy(p);
        leu->addWidget(nome, 2, 2 * k, 1, 2);
        leu->addWidget(p, 3, 2 * k, 1, 2);
        leu->addWidget(a, 4, 2 * k);
        leu->addWidget(new QLabel(QStringLiteral("/mm³"), this), 4, 2 * k + 1);
        percentuais[k] = p;
        absolutos[k] = a;
        // k is captured by value, so each percentage box's exit handler passes its own index.
        connect(p, &ui::DBEdit::exited, this, [this, k] { percentualExit(k); });
    }
    // One enter handler serves all eight percentage boxes. DBEdit11Enter does not ask which box
    // was entered; it checks only the global count.
    ui::onUserEnters(QList<QWidget*>(std::begin(percentuais), std::end(percentuais)), [this] { DBEdit11Enter(); });

    // Beside the red series and the coagulation tests, one over the other:
    // the window stays lower than a small screen.
    auto* baixo = new QVBoxLayout;
    topo->addLayout(baixo);
    QGridLayout* grupoSangue = grupo(QStringLiteral("GroupBoxGrupo"), QStringLiteral("Grupo Sanguíneo + Fator RH/DU"), baixo);
    grupoSangue->addWidget(edit(QStringLiteral("DBEdit23"), QStringLiteral("GRUPOSANGRHDU"), 140), 0, 0);
    QGridLayout* vhs = grupo(QStringLiteral("GroupBoxVHS"), QStringLiteral("VHS (Velocidade de Hemossedimentação"), baixo);
    medida(vhs, 0, 0, "DBEdit24", "VHS1HORA", QStringLiteral("1 hora"), QStringLiteral("mm"));
    medida(vhs, 0, 2, "DBEdit25", "VHS2HORAS", QStringLiteral("2 horas"), QStringLiteral("mm"));
    baixo->addStretch(1);

    // Observations a few lines high (they scroll): the window, the tallest of
    // the results, fits a small screen.
    auto* memos = new QHBoxLayout;
    coluna()->addLayout(memos);
    const std::pair<const char*, const char*> observacoes[] = {{"DBMemo1", "OBSERVACAO"}, {"DBMemo2", "OBSVHS"},
                                                              {"DBMemo3", "OBSCOAGULOGRAMA"}};
    const QString grupos[] = {QStringLiteral("GroupBoxObs"), QStringLiteral("GroupBoxObsVHS"),
                              QStringLiteral("GroupBoxObsCoag")};
    const QString titulos[] = {QStringLiteral("Observações (Hematologia)"), QStringLiteral("Observações (VHS)"),
                               QStringLiteral("Observações (Coagulograma)")};
    for (int i = 0; i < 3; ++i) {
        ui::DBMemo* m = memo(latin(observacoes[i].first), latin(observacoes[i].second));
        m->setMaximumHeight(110);
        grupo(grupos[i], titulos[i], memos)->addWidget(m, 0, 0);
    }

    // Each red-series box passes its own column. The column tells serieVermelha which field to
    // search by and which two fields to fill.
    connect(DBEdit1, &ui::DBEdit::exited, this, [this] { serieVermelha(ColunaSerieVermelha::Eritrocitos); });
    connect(DBEdit3, &ui::DBEdit::exited, this, [this] { serieVermelha(ColunaSerieVermelha::Hemoglobina); });
    connect(DBEdit4, &ui::DBEdit::exited, this, [this] { serieVermelha(ColunaSerieVermelha::Hematocrito); });
    terminaJanela();
    EditIdade->setFocus(Qt::OtherFocusReason);
}

void THemograma::FormCreate()
{
    // The table is opened only when it is not already active, the same test TTabelaRSV makes.
    DataSet* tabela = Datacliente->TBTabelaSrv;
    if (!tabela->isActive()) tabela->open();
}

void THemograma::formClose()
{
    // The base class closes first, then the red-series table.
    JanelaExame::formClose();
    Datacliente->TBTabelaSrv->close();
}

void THemograma::serieVermelha(ColunaSerieVermelha coluna)
{
    DataSet* ds = resultado();
    if (!ds || !ds->isActive()) return;
    auto valor = [ds](const char* campo) { return fixoDe(ds->fieldByName(latin(campo))->value()); };
    const char* origem = coluna == ColunaSerieVermelha::Eritrocitos   ? "ERITROCITOS"
                         : coluna == ColunaSerieVermelha::Hemoglobina ? "HEMOGLOBINA"
                                                                      : "HEMATOCRITO";
    // For example, leaving the haematocrit box at 42 gives procurado = 420000. An empty or zero
    // box returns here, before the result is put into edit mode.
    const Fixo procurado = valor(origem);
    if (procurado == 0) return;

    // The red-series table as it is read (haematocrit order).
    DataSet* tabela = Datacliente->TBTabelaSrv;
    // If the table is closed, linhas stays empty and no row matches. Only the indices are then
    // recomputed, from the values already stored.
    std::vector<LinhaSerieVermelha> linhas;
    if (tabela->isActive()) {
        // Column indexes are looked up once by name; each row's values are then read by position
        // with valueAt.
        const int h = tabela->fieldByName(QStringLiteral("HEMATOCRITO"))->index();
        const int e = tabela->fieldByName(QStringLiteral("ERITROCITOS"))->index();
        const int g = tabela->fieldByName(QStringLiteral("HEMOGLOBINA"))->index();
        linhas.reserve(size_t(tabela->recordCount()));
        for (int i = 0; i < tabela->recordCount(); ++i)
            linhas.push_back({fixoDe(tabela->valueAt(i, h)), fixoDe(tabela->valueAt(i, e)), fixoDe(tabela->valueAt(i, g))});
    }
    // Edit mode is entered only when not already editing, so the writes join any edit in progress.
    if (!ds->isEditing()) ds->edit();
    auto grava = [ds](const char* campo, Fixo v) { ds->fieldByName(latin(campo))->setValue(QVariant::fromValue(decimalDe(v))); };
    // Only the other two columns are overwritten. The searched column keeps the typed value, which
    // equals the row's value anyway because the match is exact.
    if (const auto linha = procuraSerieVermelha(linhas, coluna, procurado)) {
        if (coluna != ColunaSerieVermelha::Eritrocitos) grava("ERITROCITOS", linha->eritrocitos);
        if (coluna != ColunaSerieVermelha::Hemoglobina) grava("HEMOGLOBINA", linha->hemoglobina);
        if (coluna != ColunaSerieVermelha::Hematocrito) grava("HEMATOCRITO", linha->hematocrito);
    }
    // The three values are read back after the writes, so the indices use the table's values. For
    // example, red cells 4.5, haemoglobin 13.5 and haematocrit 42 give VCM 93.3333, HCM 30 and
    // CHCM 32.1429, stored as 93.33, 30.00 and 32.14.
    if (const auto i = indices(valor("ERITROCITOS"), valor("HEMOGLOBINA"), valor("HEMATOCRITO"))) {
        grava("VCM", i->vcm);
        grava("HCM", i->hcm);
        grava("CHCM", i->chcm);
    }
}

void THemograma::DBEdit11Enter()
{
    DataSet* ds = resultado();
    if (!ds || !ds->isActive()) return;
    // Any non-zero global count lets the entry through. A count of 0, which includes an empty
    // field, triggers the warning.
    if (fixoDe(ds->fieldByName(QStringLiteral("CONTAGEMGLOBAL"))->value()) != 0) return;
    ui::messageDlg(QString::fromUtf8(kSemGlobal), ui::MsgKind::Warning);
    // Focus goes back to the global-count box.
    DBEdit8->setFocus(Qt::OtherFocusReason);
}

void THemograma::percentualExit(int k)
{
    DataSet* ds = resultado();
    // A k outside 0..7 would index past kCelulas, so it is rejected here.
    if (!ds || !ds->isActive() || k < 0 || k > 7) return;
    // For example, a global count of 8000 and a percentage of 60 store 8000 / 100 × 60 = 4800. If
    // either is 0, 0 is stored, so clearing a percentage also clears its absolute count.
    const Fixo global = fixoDe(ds->fieldByName(QStringLiteral("CONTAGEMGLOBAL"))->value());
    const Fixo percentual = fixoDe(ds->fieldByName(latin(kCelulas[k].percentual))->value());
    if (!ds->isEditing()) ds->edit();
    ds->fieldByName(latin(kCelulas[k].absoluto))
        ->setValue(QVariant::fromValue(decimalDe(contagemAbsoluta(global, percentual))));
}

}  // namespace vitaro::laboratory
