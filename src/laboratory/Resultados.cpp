/*
 * Reads the line codes stored in a findings field, builds the findings text from a list document,
 * and decides which members and sections of the laboratory printouts appear. Each decision
 * function takes a Preenchido predicate, so it can run on a dataset's current row through
 * preenchidoEm or on any other test of a field name. The section functions return 1-based section
 * numbers in table order. The field tables are function-local statics, built on the first call and
 * then handed out by reference.
 */
#include "laboratory/Resultados.h"

#include "platform/dataset/Convert.h"
#include "platform/dataset/DataSet.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <optional>

namespace vitaro::laboratory {

// Each piece is read on its own, so a bad piece never hides the good ones: "02-x5-07" gives
// numeros {2, 7} and ilegiveis {"x5"}.
CodigosLaudo codigosLaudo(const QString& codigos)
{
    CodigosLaudo r;
    // Pieces start at every third character (two of the code, one of
    // separator) before the last character.
    for (qsizetype i = 0; i + 1 < codigos.size(); i += 3) {
        // The loop bound i + 1 < size guarantees two characters here: for "02-05" (size 5) i takes
        // 0 and 3, and at i = 6 the loop stops.
        const QString peca = codigos.mid(i, 2);
        std::optional<int> n;
        // The platform conversion throws DataSetError on text that is no integer; catching it
        // leaves n empty, so the piece goes to ilegiveis instead of ending the whole read.
        try {
            n = dataset::textToInteger(peca);
        } catch (const dataset::DataSetError&) {
        }
        if (n) r.numeros.append(*n);
        else r.ilegiveis.append(peca);
    }
    return r;
}

const QVector<CampoLaudo>& camposLaudo()
{
    static const QVector<CampoLaudo> campos = {
        {"ECTOPARASITAS", "Pesq. de Ectoparasitas"},
        {"PARASITOLOGICO", "Parasitológico de Fezes"},
        {"PARASITOLOGICOMIF", "Parasitológico de Fezes - MIF"},
        {"PARASITOLOGICOSWAB", "Parasitológico de Fezes (Anal SWAB)"},
    };
    return campos;
}

QString legendaLaudo(const QString& campo)
{
    // A linear search through the four entries; the name is compared as Latin-1 and the caption is
    // decoded as UTF-8.
    for (const CampoLaudo& c : camposLaudo())
        if (campo == QLatin1String(c.campo)) return QString::fromUtf8(c.legenda);
    return campo;
}

LaudoComposto comporLaudo(const QTextDocument& lista, const QVector<int>& codigos)
{
    LaudoComposto r;
    // Each call makes a fresh document, owned through the shared pointer, so composing again never
    // changes an earlier result.
    r.texto = std::make_shared<QTextDocument>();
    // Copies the list's default font, so that text carrying no explicit format looks the same as
    // it does in the list.
    r.texto->setDefaultFont(lista.defaultFont());
    QTextCursor destino(r.texto.get());
    bool primeira = true;
    int inicio = 0;  // the search starts after the line found last
    for (int n : codigos) {
        // Codes below 1 and numbers past the last paragraph give an invalid block, which reads as
        // an empty line and is therefore counted absent.
        const QTextBlock bloco = n >= 1 ? lista.findBlockByNumber(n - 1) : QTextBlock();
        const QString linha = bloco.isValid() ? bloco.text() : QString();
        const QTextCursor achado = linha.isEmpty()
                                       ? QTextCursor()
                                       : lista.find(linha, inicio, QTextDocument::FindCaseSensitively);
        if (achado.isNull() || !achado.hasSelection()) {
            r.ausentes.append(n);
            continue;
        }
        inicio = achado.selectionEnd();
        // A paragraph break goes before every piece except the first, so the text neither starts
        // nor ends with an empty paragraph.
        if (!primeira) destino.insertBlock();
        primeira = false;
        destino.insertFragment(achado.selection());
    }
    return r;
}

Preenchido preenchidoEm(const dataset::DataSet& ds)
{
    // The lambda keeps only a pointer, so the DataSet must outlive the returned function; each
    // call reads whichever row is current at that moment.
    const dataset::DataSet* d = &ds;
    return [d](const QString& campo) {
        // With an inactive or empty dataset every field counts as empty.
        if (!d->isActive() || d->isEmpty()) return false;
        const dataset::Field* f = d->findField(campo);
        return f && !f->isNull() && !f->asString().isEmpty();
    };
}

namespace {

// Returns true at the first filled field; an empty list gives false.
bool algum(const Preenchido& p, std::initializer_list<const char*> campos)
{
    for (const char* c : campos)
        if (p(QString::fromLatin1(c))) return true;
    return false;
}

// Positions are 1-based: for {"A", "B", "C"} with only C filled the result is {3}.
QVector<int> secoes(const Preenchido& p, const QStringList& campos)
{
    QVector<int> r;
    for (int i = 0; i < campos.size(); ++i)
        if (p(campos.at(i))) r.append(i + 1);
    return r;
}

}  // namespace

QVector<Membro> membrosHemograma(const Preenchido& p)
{
    QVector<Membro> r;
    // The red and white series are tested first, because when both are filled only the combined
    // member is added.
    const bool vermelha = p(QStringLiteral("ERITROCITOS"));
    const bool branca = p(QStringLiteral("CONTAGEMGLOBAL"));
    if (vermelha && branca) {
        r.append({QStringLiteral("relHemogramaCompleto")});
    } else {
        if (vermelha) r.append({QStringLiteral("relSerieVermelha")});
        if (branca) r.append({QStringLiteral("relSerieBranca")});
    }
    // The sedimentation rate is the only member created with novaPagina set.
    if (algum(p, {"VHS1HORA", "VHS2HORAS"})) r.append({QStringLiteral("relVhs"), true});
    if (algum(p, {"COAGULOGRAMAPL", "COAGULOGRAMAPLAQUETAS", "COAGULOGRAMARC", "COAGULOGRAMATC", "COAGULOGRAMATS"}))
        r.append({QStringLiteral("relCoagulograma")});
    if (p(QStringLiteral("GRUPOSANGRHDU"))) r.append({QStringLiteral("relGrupoSanguineo")});
    return r;
}

GruposCoagulograma gruposCoagulograma(const Preenchido& p)
{
    // Aggregate order follows the struct: rc, pl, plaquetas.
    return {p(QStringLiteral("COAGULOGRAMARC")), p(QStringLiteral("COAGULOGRAMAPL")),
            p(QStringLiteral("COAGULOGRAMAPLAQUETAS"))};
}

const QVector<QStringList>& camposSecoesBioquimica()
{
    static const QVector<QStringList> campos = {
        {QStringLiteral("GLICEMIA")},
        {QStringLiteral("COLESTEROLTOTAL")},
        {QStringLiteral("COLESTEROLFRACOESHDL"), QStringLiteral("COLESTEROLFRACOESLDL"),
         QStringLiteral("COLESTEROLFRACOESVLDL")},
        {QStringLiteral("TRIGLICERIDEOS")},
        {QStringLiteral("ACIDOURICO")},
        {QStringLiteral("CREATINA")},
        {QStringLiteral("UREIA")},
        {QStringLiteral("VDRL")},
        {QStringLiteral("PCR")},
        {QStringLiteral("ANTIESTREPTOLISINA")},
        {QStringLiteral("LATEXFR")},
        {QStringLiteral("HEMOGLOBINA")},
        {QStringLiteral("LIPIDESTOTAIS")},
        {QStringLiteral("OBSERVACAO")},
    };
    return campos;
}

QVector<int> secoesBioquimica(const Preenchido& p)
{
    QVector<int> r;
    const QVector<QStringList>& campos = camposSecoesBioquimica();
    // A section is added once even when several of its fields are filled: with only
    // COLESTEROLFRACOESLDL filled the result is {3}.
    for (int i = 0; i < campos.size(); ++i)
        for (const QString& c : campos.at(i))
            if (p(c)) {
                r.append(i + 1);
                break;
            }
    return r;
}

QVector<Membro> membrosBioquimica(const Preenchido& p)
{
    QVector<Membro> r;
    // The biochemistry member is added when at least one of its sections would print.
    if (!secoesBioquimica(p).isEmpty()) r.append({QStringLiteral("relBioquimica")});
    if (p(QStringLiteral("HCGBETASANGUESORO"))) r.append({QStringLiteral("relHcgSangue")});
    if (p(QStringLiteral("HCGBETAURINA"))) r.append({QStringLiteral("relHcgUrina")});
    return r;
}

const QStringList& camposMicrobiologia()
{
    static const QStringList campos = {
        QStringLiteral("EXAMEDIRETOFRESCO"),   QStringLiteral("PESQUISADEBAAR1"),     QStringLiteral("PESQUISADEBAAR2"),
        QStringLiteral("PESQUISAPARAFUNGOS1"), QStringLiteral("PESQUISAPARAFUNGOS2"), QStringLiteral("ECTOPARASITAS"),
        QStringLiteral("OBSMICROBIOLOGIA")};
    return campos;
}

QVector<int> secoesMicrobiologia(const Preenchido& p) { return secoes(p, camposMicrobiologia()); }

const QStringList& camposParasitologico()
{
    static const QStringList campos = {QStringLiteral("PARASITOLOGICO"), QStringLiteral("PARASITOLOGICOMIF"),
                                       QStringLiteral("PARASITOLOGICOSWAB")};
    return campos;
}

QVector<int> secoesParasitologico(const Preenchido& p)
{
    // Section 4 is appended after the filled ones, so the list stays ascending: with only
    // PARASITOLOGICOMIF filled the result is {2, 4}.
    QVector<int> r = secoes(p, camposParasitologico());
    r.append(4);
    return r;
}

// An empty CRISTAIS still gives the suffix, with its leading space.
QString linhaCristais(const QString& cristais) { return cristais + QStringLiteral(" p/c 400x"); }

}  // namespace vitaro::laboratory
