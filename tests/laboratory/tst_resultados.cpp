// What the printed results are made of, without windows: the codes of a
// findings field, the findings text composed from a list with its
// formatting, and which members and sections of a result print.

#include "platform/dataset/Field.h"
#include "laboratory/Resultados.h"
#include "platform/rtf/Rtf.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

#include <set>

using namespace vitaro;
using namespace vitaro::laboratory;

namespace {

// A test of filled fields from the names that hold a value.
Preenchido com(const QStringList& campos)
{
    // The set is captured by value, so the returned test keeps working after the caller's list is
    // gone, and a name given twice counts once.
    const std::set<QString> s(campos.begin(), campos.end());
    return [s](const QString& c) { return s.count(c) > 0; };
}

// Flattens members to one string each, with a leading "+" when the member starts a new page: for
// example, "relHemogramaCompleto" and then "+relVhs". This lets a whole member list be checked
// with one QCOMPARE.
QStringList nomes(const QVector<Membro>& ms)
{
    QStringList r;
    for (const Membro& m : ms) r << (m.novaPagina ? QStringLiteral("+") : QString()) + m.relatorio;
    return r;
}

// Walks the blocks from the first to the last valid one. A document with no text still has one
// empty block, so the empty cases expect {""} and not an empty list.
QStringList paragrafos(const QTextDocument& d)
{
    QStringList r;
    for (QTextBlock b = d.begin(); b.isValid(); b = b.next()) r << b.text();
    return r;
}

// A list of five lines: the second bold, the fifth italic, the fourth
// repeating the first.
const char* const kLista =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 "
    "Ascaris lumbricoides\\par "
    "{\\b Giardia lamblia}\\par "
    "Negativo\\par "
    "Ascaris lumbricoides\\par "
    "{\\i Entamoeba coli}\\par}";

}  // namespace

// Each private slot is one test; a slot named with _data fills the rows its partner slot fetches.
class TstResultados : public QObject {
    Q_OBJECT

private slots:
    // Two characters from every third one on, while they start before the
    // last character: a lone last character and a separator at the end are
    // not read; a piece that is no number names no line and is kept as
    // stored, so that the print says so. Nothing throws.
    void codigos_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QVector<int>>("codigos");
        QTest::addColumn<QStringList>("ilegiveis");
        QTest::newRow("vazio") << "" << QVector<int>{} << QStringList{};
        QTest::newRow("um") << "02" << QVector<int>{2} << QStringList{};
        QTest::newRow("hífen") << "02-05" << QVector<int>{2, 5} << QStringList{};
        QTest::newRow("espaço") << "02 05 11" << QVector<int>{2, 5, 11} << QStringList{};
        QTest::newRow("qualquer separador") << "01;02x03" << QVector<int>{1, 2, 3} << QStringList{};
        // The trailing "-" sits at position 6 in a six-character text, so no third read starts.
        QTest::newRow("separador no fim") << "02-05-" << QVector<int>{2, 5} << QStringList{};
        QTest::newRow("zero") << "00" << QVector<int>{0} << QStringList{};
        QTest::newRow("um dígito só") << "5" << QVector<int>{} << QStringList{};
        // Position 0 gives 06. Position 3 holds "1", which is the last character, so it is not
        // read.
        QTest::newRow("último de um dígito") << "06-1" << QVector<int>{6} << QStringList{};
        // Position 0 gives 02. The next read would start at position 3, which is the final "5", so
        // "05" is never read as a code.
        QTest::newRow("sem separador") << "0205" << QVector<int>{2} << QStringList{};
        // Reads happen at positions 0, 3 and 6, giving 02, "x5" and 07. "x5" is not a number, so
        // it is reported as illegible and not as a code.
        QTest::newRow("letra") << "02-x5-07" << QVector<int>{2, 7} << QStringList{"x5"};
        // Position 0 reads "2-", which is not a number. Position 3 is the last character, so
        // nothing else is read.
        QTest::newRow("um dígito no começo") << "2-05" << QVector<int>{} << QStringList{"2-"};
        // Nineteen "01-" plus "20" makes 59 characters. Reads at positions 0, 3 … 57 give nineteen
        // 1s and then 20.
        QTest::newRow("campo cheio") << QStringLiteral("01-").repeated(19) + QStringLiteral("20")
                                     << (QVector<int>(19, 1) << 20) << QStringList{};
    }
    void codigos()
    {
        QFETCH(QString, texto);
        QFETCH(QVector<int>, codigos);
        QFETCH(QStringList, ilegiveis);
        // The result carries the parsed numbers and the unreadable pieces separately.
        const CodigosLaudo lidos = codigosLaudo(texto);
        QCOMPARE(lidos.numeros, codigos);
        QCOMPARE(lidos.ilegiveis, ilegiveis);
    }

    // Each code's line with its formatting, one per paragraph; what is not
    // found after the line found last adds nothing and is told.
    void composicao_data()
    {
        QTest::addColumn<QVector<int>>("codigos");
        QTest::addColumn<QStringList>("linhas");
        QTest::addColumn<QVector<int>>("ausentes");
        // The codes count lines of kLista from 1, so 2 is "Giardia lamblia" and 5 is "Entamoeba
        // coli".
        QTest::newRow("2 e 5") << QVector<int>{2, 5} << QStringList{"Giardia lamblia", "Entamoeba coli"}
                               << QVector<int>{};
        QTest::newRow("crescente") << QVector<int>{1, 2, 3} << QStringList{"Ascaris lumbricoides", "Giardia lamblia", "Negativo"}
                                   << QVector<int>{};
        // Line 1's text occurs again as line 4: named twice, both found.
        QTest::newRow("repetida") << QVector<int>{1, 1} << QStringList{"Ascaris lumbricoides", "Ascaris lumbricoides"}
                                  << QVector<int>{};
        QTest::newRow("descendo") << QVector<int>{3, 2} << QStringList{"Negativo"} << QVector<int>{2};
        QTest::newRow("zero") << QVector<int>{0, 3} << QStringList{"Negativo"} << QVector<int>{0};
        // The list has five lines, so 7 finds nothing, and the text is a single empty paragraph.
        QTest::newRow("além da lista") << QVector<int>{7} << QStringList{""} << QVector<int>{7};
        QTest::newRow("nenhum") << QVector<int>{} << QStringList{""} << QVector<int>{};
    }
    void composicao()
    {
        QFETCH(QVector<int>, codigos);
        QFETCH(QStringList, linhas);
        QFETCH(QVector<int>, ausentes);
        QTextDocument lista;
        // The list is read from RTF so that its lines carry the bold and italic formatting that
        // composition must keep.
        rtf::read(kLista, lista);
        const LaudoComposto c = comporLaudo(lista, codigos);
        QCOMPARE(paragrafos(*c.texto), linhas);
        QCOMPARE(c.ausentes, ausentes);
    }

    void composicaoMantemFormato()
    {
        QTextDocument lista;
        rtf::read(kLista, lista);
        const LaudoComposto c = comporLaudo(lista, codigosLaudo(QStringLiteral("02-05")).numeros);
        const QTextBlock a = c.texto->begin();
        const QTextBlock b = a.next();
        // Only the first fragment of each paragraph is checked, since each chosen line holds a
        // single formatted run.
        QVERIFY(a.begin().fragment().charFormat().font().bold());
        QVERIFY(!a.begin().fragment().charFormat().font().italic());
        QVERIFY(b.begin().fragment().charFormat().font().italic());
        QVERIFY(!b.begin().fragment().charFormat().font().bold());
    }

    // Which members print and which start a new page.
    void membrosDoHemograma_data()
    {
        QTest::addColumn<QStringList>("preenchidos");
        QTest::addColumn<QStringList>("membros");
        QTest::addColumn<QString>("grupos");  // RC, PL, platelets shown in the coagulogram
        QTest::newRow("só vermelha") << QStringList{"ERITROCITOS", "HEMOGLOBINA"} << QStringList{"relSerieVermelha"} << "---";
        QTest::newRow("só branca") << QStringList{"CONTAGEMGLOBAL", "N1"} << QStringList{"relSerieBranca"} << "---";
        QTest::newRow("completo") << QStringList{"ERITROCITOS", "CONTAGEMGLOBAL"} << QStringList{"relHemogramaCompleto"} << "---";
        // Indices such as VCM without ERITROCITOS give no member, even though hemoglobin is
        // filled.
        QTest::newRow("índices sem eritrócitos") << QStringList{"HEMOGLOBINA", "VCM"} << QStringList{} << "---";
        // The sedimentation rate prints after the blood count and starts a new page.
        QTest::newRow("completo e VHS")
            << QStringList{"ERITROCITOS", "CONTAGEMGLOBAL", "VHS2HORAS"} << QStringList{"relHemogramaCompleto", "+relVhs"} << "---";
        QTest::newRow("só plaquetas") << QStringList{"COAGULOGRAMAPLAQUETAS"} << QStringList{"relCoagulograma"} << "--P";
        QTest::newRow("TS") << QStringList{"COAGULOGRAMATS"} << QStringList{"relCoagulograma"} << "---";
        // RC and PL each set their own flag; platelets stay off because COAGULOGRAMAPLAQUETAS is
        // not filled.
        QTest::newRow("RC e PL") << QStringList{"COAGULOGRAMARC", "COAGULOGRAMAPL"} << QStringList{"relCoagulograma"} << "RL-";
        QTest::newRow("só grupo") << QStringList{"GRUPOSANGRHDU"} << QStringList{"relGrupoSanguineo"} << "---";
        // Observation fields alone make nothing print.
        QTest::newRow("observações sozinhas")
            << QStringList{"OBSERVACAO", "OBSVHS", "OBSCOAGULOGRAMA"} << QStringList{} << "---";
        QTest::newRow("tudo")
            << QStringList{"ERITROCITOS", "VHS1HORA", "COAGULOGRAMATC", "GRUPOSANGRHDU", "COAGULOGRAMARC",
                           "COAGULOGRAMAPL", "COAGULOGRAMAPLAQUETAS"}
            << QStringList{"relSerieVermelha", "+relVhs", "relCoagulograma", "relGrupoSanguineo"} << "RLP";
    }
    void membrosDoHemograma()
    {
        QFETCH(QStringList, preenchidos);
        QFETCH(QStringList, membros);
        QFETCH(QString, grupos);
        QCOMPARE(nomes(membrosHemograma(com(preenchidos))), membros);
        const GruposCoagulograma g = gruposCoagulograma(com(preenchidos));
        // The three coagulogram flags are written as one string, R, L and P or '-' for each, so
        // that every row compares a single value such as "RL-".
        QCOMPARE(QString(QLatin1Char(g.rc ? 'R' : '-')) + QLatin1Char(g.pl ? 'L' : '-') + QLatin1Char(g.plaquetas ? 'P' : '-'),
                 grupos);
    }

    void membrosDaBioquimica_data()
    {
        QTest::addColumn<QStringList>("preenchidos");
        QTest::addColumn<QStringList>("membros");
        QTest::addColumn<QVector<int>>("secoes");
        QTest::newRow("só HCG na urina") << QStringList{"HCGBETAURINA"} << QStringList{"relHcgUrina"} << QVector<int>{};
        // An observation alone still prints the biochemistry member, with section 14 only.
        QTest::newRow("só observação") << QStringList{"OBSERVACAO"} << QStringList{"relBioquimica"} << QVector<int>{14};
        QTest::newRow("frações") << QStringList{"COLESTEROLFRACOESLDL"} << QStringList{"relBioquimica"} << QVector<int>{3};
        QTest::newRow("glicemia e HCG")
            << QStringList{"GLICEMIA", "HCGBETASANGUESORO", "HCGBETAURINA"}
            << QStringList{"relBioquimica", "relHcgSangue", "relHcgUrina"} << QVector<int>{1};
        // Pregnancy and its urine HCG observation alone make nothing print.
        QTest::newRow("gestante sozinha") << QStringList{"GESTANTE", "OBSERVACAOHCGU"} << QStringList{} << QVector<int>{};
        // Each field's section appears once, in ascending order. HEMOGLOBINA here is a
        // biochemistry field, in section 13.
        QTest::newRow("várias seções")
            << QStringList{"UREIA", "ACIDOURICO", "LIPIDESTOTAIS", "VDRL", "HEMOGLOBINA"} << QStringList{"relBioquimica"}
            << QVector<int>{5, 7, 8, 12, 13};
    }
    void membrosDaBioquimica()
    {
        QFETCH(QStringList, preenchidos);
        QFETCH(QStringList, membros);
        QFETCH(QVector<int>, secoes);
        QCOMPARE(nomes(membrosBioquimica(com(preenchidos))), membros);
        QCOMPARE(secoesBioquimica(com(preenchidos)), secoes);
    }

    void secoesSimples()
    {
        QCOMPARE(secoesMicrobiologia(com({"PESQUISADEBAAR1"})), (QVector<int>{2}));
        QCOMPARE(secoesMicrobiologia(com({"ECTOPARASITAS", "OBSMICROBIOLOGIA"})), (QVector<int>{6, 7}));
        // With nothing filled, the parasitological result still has section 4.
        QCOMPARE(secoesParasitologico(com({})), (QVector<int>{4}));
        QCOMPARE(secoesParasitologico(com({"PARASITOLOGICOSWAB"})), (QVector<int>{3, 4}));
        // The suffix " p/c 400x" is added even when the crystal text is empty.
        QCOMPARE(linhaCristais(QString()), QStringLiteral(" p/c 400x"));
        QCOMPARE(linhaCristais(QStringLiteral("Oxalato")), QStringLiteral("Oxalato p/c 400x"));
    }
};

// Builds the test program's main, which runs every private slot and feeds each _data row to its
// partner.
QTEST_MAIN(TstResultados)
#include "tst_resultados.moc"
