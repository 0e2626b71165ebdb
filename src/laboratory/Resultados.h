#pragma once
// What the printed results are made of, apart from their layouts: the
// findings text composed from a findings field's codes, and the rules that
// choose which parts of a result print (the members of the blood-count and
// biochemistry printouts, the sections of the biochemistry, microbiology and
// parasitology reports).
//
// A result's value counts as filled when its text is not empty: NULL and ""
// are empty, a stored 0 is a value.

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

class QTextDocument;

namespace vitaro::dataset {
class DataSet;
}

namespace vitaro::laboratory {

// ----- findings text

// The line numbers a findings field names: two characters from the 1st,
// 4th, 7th ... character on, as long as that character comes before the
// text's last one ("02-05", "02 05", "02;05" name lines 2 and 5). A last
// piece of one character is thus not read ("06-1" names line 6 alone, "5"
// no line), nor is a separator at the end. A piece that is no whole number
// ("x5") names no line either: it is kept, as stored, in `ilegiveis`, so
// that the print can say so; nothing a field holds stops a print.
struct CodigosLaudo {
    QVector<int> numeros;
    QStringList ilegiveis;
};
CodigosLaudo codigosLaudo(const QString& codigos);

// The findings fields, each with the caption the entry windows show it under
// (what the messages about a field call it): ECTOPARASITAS of the
// microbiology, the three fields of the parasitology.
struct CampoLaudo {
    const char* campo;
    const char* legenda;  // UTF-8
};
const QVector<CampoLaudo>& camposLaudo();
// The caption of a findings field (the field's name when it is none).
QString legendaLaudo(const QString& campo);

// The findings text of a field: for each code in turn, the line of that
// number in the list (its paragraphs counted from 1) is searched in the
// list's text from the end of the line found last (from the start for the
// first one), letter case counting; the occurrence found is copied with its
// formatting, each line a paragraph of its own. A code whose line is not
// found there (00, a number past the list's end, a line above the one found
// last, an empty line) adds nothing and is kept in `ausentes`.
struct LaudoComposto {
    std::shared_ptr<QTextDocument> texto;
    QVector<int> ausentes;
};
LaudoComposto comporLaudo(const QTextDocument& lista, const QVector<int>& codigos);

// ----- what prints

// Whether a field of the result holds a value.
using Preenchido = std::function<bool(const QString& campo)>;
// The test on the current row of a dataset (a missing field is empty).
Preenchido preenchidoEm(const dataset::DataSet& ds);

// A member of a composite printout: the report's name and whether it starts
// on a new page.
struct Membro {
    QString relatorio;
    bool novaPagina = false;
    bool operator==(const Membro&) const = default;
};

// The blood count: "relHemogramaCompleto" (red and white cells), else "relSerieVermelha" (red)
// and/or "relSerieBranca" (white); "relVhs" sedimentation rate (new page);
// "relCoagulograma" coagulogram; "relGrupoSanguineo" blood group. The observations never
// choose a member.
QVector<Membro> membrosHemograma(const Preenchido& p);
// Groups of the coagulogram shown besides TS and TC (always shown).
struct GruposCoagulograma {
    bool rc = false, pl = false, plaquetas = false;
};
GruposCoagulograma gruposCoagulograma(const Preenchido& p);

// The biochemistry: "relBioquimica" (any of its fourteen sections), "relHcgSangue"
// HCG in serum, "relHcgUrina" HCG in urine. GESTANTE prints nowhere.
QVector<Membro> membrosBioquimica(const Preenchido& p);
// The fields of the fourteen sections of "relBioquimica" (section n at n-1):
// a section prints when any of its fields is filled.
const QVector<QStringList>& camposSecoesBioquimica();
// The sections (1 to 14) that print.
QVector<int> secoesBioquimica(const Preenchido& p);

// The microbiology's seven sections, in order, each printed when its field
// is filled: EXAMEDIRETOFRESCO, PESQUISADEBAAR1, PESQUISADEBAAR2,
// PESQUISAPARAFUNGOS1, PESQUISAPARAFUNGOS2, ECTOPARASITAS, OBSMICROBIOLOGIA.
const QStringList& camposMicrobiologia();
QVector<int> secoesMicrobiologia(const Preenchido& p);

// The parasitology's three findings fields (sections 1 to 3, each printed
// when filled); section 4, the observation, always prints.
const QStringList& camposParasitologico();
QVector<int> secoesParasitologico(const Preenchido& p);

// The urine report's crystals line: CRISTAIS + " p/c 400x".
QString linhaCristais(const QString& cristais);

}  // namespace vitaro::laboratory
