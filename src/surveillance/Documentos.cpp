/*
 * Builds three sanitary-surveillance print layouts: a notification, an inspection report and a
 * complaint form. Each is a report object whose bands are laid out in millimetres on an A4 page
 * with 15 mm margins, which leaves 180 mm of width. Escritor places bold captions and their data
 * expressions along a band, moving its y down and growing the band's height as it goes. The data
 * elements read their datasets only when they are evaluated, through small closures. Each report's
 * beforePrint hook writes the town name, inspection date, deadline, and today's place and date
 * into labels that hold placeholder text until then.
 */
#include "surveillance/Documentos.h"

#include "platform/system/Clock.h"
#include "platform/dataset/DataSet.h"
#include "platform/ui/EditMask.h"
#include "platform/dataset/Format.h"
#include "platform/dataset/Masks.h"
#include "core/Relatorios.h"

#include <QFontMetricsF>
#include <QImage>

namespace vitaro::surveillance {

using dataset::DataSet;
using report::Band;
using report::BandType;
using report::Report;

namespace {

// Template whose date placeholder paragrafoNotificacao replaces with the inspection date.
const QString kParagrafo = QStringLiteral(
    "Pelo  presente  termo,  o  responsável  pelo  referido  estabelecimento  fica  obrigado  a  corrigir  as  "
    "irregularidades,   listadas  em  relatório  de  inspeção  datado  de XX/XX/XXXX, nos  prazos abaixo "
    "determinados, serão verificados pela equipe de vigilância sanitária");
// Its XX becomes the deadline in days, through prazoEm.
const QString kPrazo =
    QStringLiteral("Estando ciente, o responsável tem o prazo de XX dias a contar do recebimento desta.");
const QString kPrazoLaudo = QStringLiteral("XX Dias");
// Shown only until beforePrint sets the heading's first line to prefeitura(cidade).
const QString kPrefeituraModelo = QStringLiteral("Prefeitura Municipal de XXX");

constexpr double kLinha = 6;     // mm between lines of 10-point text
constexpr double kAltura = 5;    // mm of one line of text

QFont arial(double pontos, bool negrito = false)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(pontos);
    f.setBold(negrito);
    return f;
}

// Alignments for labels: left for captions and values, centred for signature captions.
const int kEsquerda = Qt::AlignLeft | Qt::AlignTop;
const int kCentro = Qt::AlignHCenter | Qt::AlignTop;

// The width of a caption of 10-point bold text, measured as the report
// engine measures (1200 dots per inch), and a gap after it.
double larguraDe(const QString& texto, const QFont& fonte = arial(10, true))
{
    // A 1x1 monochrome image is enough to give QFontMetricsF the report's resolution; it is built
    // once, on the first call.
    static QImage medida = [] {
        QImage i(1, 1, QImage::Format_Mono);
        i.setDotsPerMeterX(47244);
        i.setDotsPerMeterY(47244);
        return i;
    }();
    // The advance in dots times 25.4/1200 gives millimetres: 600 dots make 12.7 mm, which is
    // returned as 14.7 once the gap is added.
    return QFontMetricsF(fonte, &medida).horizontalAdvance(texto) * 25.4 / 1200 + 2;
}

// A stored value shown through a mask ("12345678000199" as
// "12.345.678/0001-99"); NULL prints nothing.
QString mascarado(DataSet* ds, const QString& campo, const QString& mascara)
{
    // A missing or inactive dataset, or an unknown field, yields an empty text rather than a field
    // lookup.
    const dataset::Field* f = ds && ds->isActive() ? ds->findField(campo) : nullptr;
    if (!f || f->isNull()) return {};
    QString texto = ui::EditMask(mascara).valueToText(f->value());
    // Underscores in the masked text become spaces, and the ends are then trimmed away.
    texto.replace(QLatin1Char('_'), QLatin1Char(' '));
    return texto.trimmed();
}

QString texto(DataSet* ds, const QString& campo)
{
    const dataset::Field* f = ds && ds->isActive() ? ds->findField(campo) : nullptr;
    // Unlike valor, a null field still goes through asString.
    return f ? f->asString() : QString();
}

QVariant valor(DataSet* ds, const QString& campo)
{
    const dataset::Field* f = ds && ds->isActive() ? ds->findField(campo) : nullptr;
    // Null and absent fields both give an invalid QVariant, which callers test with isValid.
    return f && !f->isNull() ? f->value() : QVariant();
}

// The document's page header: its heading lines, centred and bold; the first
// becomes the town hall's name at every print.
Band* cabecalho(Report& r, const QStringList& linhas)
{
    // Heading kind with a 13-point bold title. The core builder makes the band, and its line
    // labels are later looked up by the names Linha1 and Linha2 so that they can be filled at
    // print.
    report::PageHeader h;
    h.kind = report::PageHeader::Heading;
    h.lines = linhas;
    h.titleFont = arial(13, true);
    return core::relatorios::cabecalho(r, h);
}

// Captions in bold, each followed by its value, on one line of a band.
struct Item {
    QString rotulo;
    // Called by the expression element, so it reads the dataset when the element is evaluated, not
    // when the report is built.
    std::function<QString()> valor;
    double largura;  // of the value
};

// Lays out consecutive lines on one band. y is the top of the next line in mm, and each line it
// writes raises the band's height to at least y. Callers also set y directly to skip space or to
// continue after elements they placed themselves.
class Escritor {
public:
    explicit Escritor(Band* b) : m_band(b) {}
    double y = 0;

    void linha(const std::vector<Item>& itens)
    {
        // Items run from left to right: the caption's width comes from larguraDe, then the value
        // takes its own width plus a 3 mm gap. For example, a 14.7 mm caption with a 95 mm value
        // puts the next caption at 112.7.
        double x = 0;
        for (const Item& i : itens) {
            // An empty caption places only the value, at the current x.
            if (!i.rotulo.isEmpty()) {
                const double w = larguraDe(i.rotulo);
                m_band->addLabel(QRectF(x, y, w, kAltura), i.rotulo, arial(10, true), kEsquerda);
                x += w;
            }
            if (i.valor) {
                // A value longer than its place goes on over more lines.
                report::ExprText* v = m_band->addExpr(QRectF(x, y, i.largura, kAltura), i.valor, arial(10), kEsquerda);
                v->wordWrap = true;
                v->stretch = true;
            }
            x += i.largura + 3;
        }
        y += kLinha;
        // max keeps a height that was set earlier from shrinking.
        m_band->height = std::max(m_band->height, y);
    }
    // A bold heading line, 180 mm wide by default, which is the full printable width.
    report::Label* negrito(const QString& t, double x = 0, double largura = 180, int alinhamento = kEsquerda)
    {
        auto* l = m_band->addLabel(QRectF(x, y, largura, kAltura), t, arial(10, true), alinhamento);
        y += kLinha;
        m_band->height = std::max(m_band->height, y);
        return l;
    }

private:
    Band* m_band;
};

// The field name is copied into the closure, so the text is read from ds each time the element is
// evaluated.
std::function<QString()> de(DataSet* ds, const char* campo)
{
    const QString c = QString::fromLatin1(campo);
    return [ds, c] { return texto(ds, c); };
}

// Dates print as day/month/year with a four-digit year; a null or missing field prints nothing.
std::function<QString()> dataDe(DataSet* ds, const char* campo)
{
    const QString c = QString::fromLatin1(campo);
    return [ds, c] {
        const QVariant v = valor(ds, c);
        return v.isValid() ? v.toDate().toString(QStringLiteral("dd/MM/yyyy")) : QString();
    };
}

std::function<QString()> comMascara(DataSet* ds, const char* campo, const QString& mascara)
{
    const QString c = QString::fromLatin1(campo);
    return [ds, c, mascara] { return mascarado(ds, c, mascara); };
}

// The establishment's address lines, shared by both documents.
void endereco(Escritor& e, DataSet* cad)
{
    // Both documents call this right after their CNPJ line, so the address follows it at the same
    // widths in each.
    e.linha({{QStringLiteral("Endereço:"), de(cad, "ENDERECO"), 95}, {QStringLiteral("Bairro:"), de(cad, "BAIRRO"), 50}});
    e.linha({{QStringLiteral("Cidade:"), de(cad, "CIDADE"), 70},
             {QStringLiteral("Estado:"), de(cad, "ESTADO"), 10},
             {QStringLiteral("CEP:"), comMascara(cad, "CEP", dataset::masks::CepDigits), 25}});
}

// A text of the print buffer that wraps and grows its band.
report::FieldText* textoLongo(Band* b, double y, DataSet* buffer, const char* campo)
{
    // 180 mm wide at y; the last argument names the element Providencias, whatever field it shows.
    auto* t = b->addField(QRectF(0, y, 180, kAltura), buffer, QString::fromLatin1(campo), arial(10), kEsquerda,
                          QStringLiteral("Providencias"));
    t->wordWrap = true;
    t->stretch = true;
    // The band ends at this text's base height, so the text is meant to be placed last in its
    // band.
    b->height = y + kAltura;
    return t;
}

void folhaA4(Report& r)
{
    // A4 portrait with 15 mm margins leaves 180 mm across, the width that full-line elements here
    // use.
    r.pageSetup.paper = QPageSize::A4;
    r.pageSetup.orientation = QPageLayout::Portrait;
    r.pageSetup.leftMargin = r.pageSetup.rightMargin = 15;
    r.pageSetup.topMargin = r.pageSetup.bottomMargin = 15;
}

// A signature line with its caption under it.
void assinatura(Band* b, double x, double y, double largura, const QString& legenda)
{
    // The caption sits 1 mm under the line and is centred on the line's width.
    b->addLine(QRectF(x, y, largura, 0));
    b->addLabel(QRectF(x, y + 1, largura, kAltura), legenda, arial(10, true), kCentro);
}

}  // namespace

// Prefixes the city name; the result becomes the heading's first line at print.
QString prefeitura(const QString& cidade) { return QStringLiteral("Prefeitura Muncipal de ") + cidade; }

// The city, a comma, then the long form of the date from dataset::longDate.
QString localEData(const QString& cidade, const QDate& dia) { return cidade + QStringLiteral(", ") + dataset::longDate(dia); }

QString paragrafoNotificacao(const QVariant& dataInspecao)
{
    QString t = kParagrafo;
    // Null or invalid input gives an invalid date, and so an empty text where the date goes.
    const QDate d = dataInspecao.isValid() && !dataInspecao.isNull() ? dataInspecao.toDate() : QDate();
    return t.replace(QStringLiteral("XX/XX/XXXX"), d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString());
}

namespace {
QString prazoEm(QString modelo, const QVariant& prazo)
{
    // Days print as a whole number: 30 gives "30 dias" in the notification and "30 Dias" in the
    // report; a null value leaves the gap empty.
    const QString dias = prazo.isValid() && !prazo.isNull() ? QString::number(prazo.toLongLong()) : QString();
    return modelo.replace(QStringLiteral("XX"), dias);
}
}  // namespace

QString prazoNotificacao(const QVariant& prazo) { return prazoEm(kPrazo, prazo); }
QString prazoLaudo(const QVariant& prazo) { return prazoEm(kPrazoLaudo, prazo); }

// ---------------------------------------------------------------- notification

std::unique_ptr<Report> criaNotificacao(const FontesVisa& f)
{
    // Each call builds a fresh report; the beforePrint hook below points into this one.
    auto r = std::make_unique<Report>(QStringLiteral("QuickRep1"));
    r->title = QStringLiteral("Notificação");
    folhaA4(*r);
    // cad supplies the establishment lines, f.buffer supplies the actions, and f.notificacao
    // supplies the inspection date and the deadline.
    DataSet* cad = f.estabelecimento;

    Band* topo = cabecalho(*r, {kPrefeituraModelo, QStringLiteral("Vigilância Sanitária")});
    topo->height += 4;

    // The establishment's data goes in a column-header band between the heading and the detail.
    Band* dados = r->addBand(BandType::ColumnHeader, 0, QStringLiteral("ColumnHeaderBand1"));
    Escritor e(dados);
    e.linha({{QStringLiteral("Empresa:"), de(cad, "ESTABELECIMENTO"), 150}});
    e.linha({{QStringLiteral("C.N.P.J.:"), comMascara(cad, "CNPJ", dataset::masks::CnpjDigits), 45},
             {QStringLiteral("Atividade:"), de(cad, "ATIVIDADE"), 80}});
    endereco(e, cad);
    e.linha({{QStringLiteral("Responsável Legal:"), de(cad, "REPRESENTANTE"), 120}});
    e.linha({{QStringLiteral("C.P.F."), comMascara(cad, "CPFREP", dataset::masks::CpfDigits), 35},
             {QStringLiteral("R.G."), de(cad, "RGREP"), 50}});
    e.linha({{QStringLiteral("Responsável Técnico:"), de(cad, "RESPTECNICO"), 120}});
    e.linha({{QStringLiteral("Especialização:"), de(cad, "ESPECIALIZACAORT"), 65},
             {QStringLiteral("Número Inscrição:"), de(cad, "NUMEROINSCRICAORT"), 30}});
    dados->height += 4;

    Band* detalhe = r->addBand(BandType::Detail, 0, QStringLiteral("DetailBand1"));
    // Lets the detail split across pages when the list of actions is long.
    detalhe->keepTogether = false;
    // Holds the template text until beforePrint inserts the inspection date; it starts 15 mm tall,
    // wraps and stretches.
    auto* paragrafo = detalhe->addLabel(QRectF(0, 0, 180, 15), kParagrafo, arial(10), Qt::AlignJustify | Qt::AlignTop,
                                        QStringLiteral("QRLabelParagrafo"));
    paragrafo->wordWrap = true;
    paragrafo->stretch = true;
    detalhe->addLabel(QRectF(0, 18, 40, kAltura), QStringLiteral("Providenciar:"), arial(10, true), kEsquerda);
    // The actions start one line under the "Providenciar:" caption at 18 mm.
    textoLongo(detalhe, 18 + kLinha, f.buffer, "Providencias");

    Band* resumo = r->addBand(BandType::Summary, 0, QStringLiteral("SummaryBand1"));
    // Positions down the summary: the deadline at 6, "Notifique-se" at 16, the place and date at
    // 26, the signatures at 50, and the witness lines at 70, 82 and 94, all inside a band 100 mm
    // tall.
    auto* prazo = resumo->addLabel(QRectF(0, 6, 180, kAltura), kPrazo, arial(10), kEsquerda, QStringLiteral("QRLabelPrazo"));
    resumo->addLabel(QRectF(0, 16, 180, kAltura), QStringLiteral("Notifique-se"), arial(10), kEsquerda);
    auto* data = resumo->addLabel(QRectF(0, 26, 180, kAltura), QStringLiteral("XXXXXXXXXXXXXXXXXXXXX, XX DE XXXXXXX DE XXX"),
                                  arial(10, true), Qt::AlignRight | Qt::AlignTop, QStringLiteral("QRLabelData"));
    assinatura(resumo, 0, 50, 80, QStringLiteral("Responsável Legal"));
    assinatura(resumo, 100, 50, 80, QStringLiteral("Fiscal de Vigilância"));
    resumo->addLabel(QRectF(0, 66, 35, kAltura), QStringLiteral("Testemunhas"), arial(10, true), kEsquerda);
    for (int i = 0; i < 3; ++i) resumo->addLine(QRectF(40, 70 + i * 12, 100, 0));
    resumo->height = 100;

    DataSet* notificacao = f.notificacao;
    // Taken from the heading band by the name the core builder gives its first line.
    auto* linha1 = topo->elementAs<report::Label>(QStringLiteral("Linha1"));
    // Runs before each print, so the city, inspection date, deadline and today's date are the ones
    // current when printing, not when the report was built.
    r->beforePrint = [=](Report&) {
        const QString cidade = core::relatorios::cidade();
        linha1->text = prefeitura(cidade);
        // Empty when the notification dataset is closed or the date is null.
        paragrafo->text = paragrafoNotificacao(valor(notificacao, QStringLiteral("DATAINSPECAO")));
        prazo->text = prazoNotificacao(valor(notificacao, QStringLiteral("PRAZO")));
        data->text = localEData(cidade, system::today());
    };
    return r;
}

// ---------------------------------------------------------------- inspection report

std::unique_ptr<Report> criaLaudo(const FontesVisa& f)
{
    auto r = std::make_unique<Report>(QStringLiteral("QuickRep2"));
    r->title = QStringLiteral("Laudo de Inspeção");
    folhaA4(*r);
    DataSet* cad = f.estabelecimento;
    // laudo supplies the deadline, the two officials' names and the receipt date.
    DataSet* laudo = f.laudo;

    Band* topo = cabecalho(*r, {kPrefeituraModelo, QStringLiteral("Vigilância Sanitária Municipal"),
                                QStringLiteral("Laudo de Inspeção Sanitária")});
    topo->height += 4;

    Band* dados = r->addBand(BandType::ColumnHeader, 0, QStringLiteral("ColumnHeaderBand1"));
    Escritor e(dados);
    e.negrito(QStringLiteral("1 - Elementos Cadastrais"));
    e.linha({{QStringLiteral("Empresa:"), de(cad, "ESTABELECIMENTO"), 150}});
    e.linha({{QStringLiteral("C.N.P.J.:"), comMascara(cad, "CNPJ", dataset::masks::CnpjDigits), 45}});
    endereco(e, cad);
    e.linha({{QStringLiteral("Razão Social:"), de(cad, "RAZAOSOCIAL"), 140}});
    e.linha({{QStringLiteral("Ramo de Atividade:"), de(cad, "ATIVIDADE"), 120}});
    e.linha({{QStringLiteral("Responsável Legal:"), de(cad, "REPRESENTANTE"), 120}});
    dados->height += 4;

    Band* detalhe = r->addBand(BandType::Detail, 0, QStringLiteral("DetailBand1"));
    detalhe->keepTogether = false;
    detalhe->addLabel(QRectF(0, 0, 90, kAltura), QStringLiteral("2 - Itens a serem providenciados:"), arial(10, true),
                      kEsquerda);
    // The actions start one line below the section 2 caption.
    textoLongo(detalhe, kLinha, f.buffer, "Providencias");

    Band* resumo = r->addBand(BandType::Summary, 0, QStringLiteral("SummaryBand1"));
    Escritor s(resumo);
    s.y = 6;
    const QString rotuloPrazo = QStringLiteral("3 - Prazo para Adequação:");
    // The deadline value starts right where the measured caption ends, gap included.
    resumo->addLabel(QRectF(0, s.y, larguraDe(rotuloPrazo), kAltura), rotuloPrazo, arial(10, true), kEsquerda);
    auto* prazo = resumo->addLabel(QRectF(larguraDe(rotuloPrazo), s.y, 40, kAltura), kPrazoLaudo, arial(10), kEsquerda,
                                   QStringLiteral("QRLabelPrazo"));
    s.y += kLinha;
    // A fixed text given as a closure, so it wraps like the data values if it is longer than 160
    // mm.
    s.linha({{QStringLiteral("OBS.:"), [] { return QStringLiteral("só será emitido o alvará sanitário mediante tais adequações"); }, 160}});
    s.y += 4;
    s.negrito(QStringLiteral("4 - Fiscal(is) Responsável(is):"));
    // The signature lines sit 18 mm under the section 4 heading; the names print 1 mm under them
    // and the titles one line lower.
    const double ya = s.y + 18;
    resumo->addLine(QRectF(0, ya, 80, 0));
    resumo->addLine(QRectF(100, ya, 80, 0));
    resumo->addExpr(QRectF(0, ya + 1, 80, kAltura), de(laudo, "COORDENADORVISA"), arial(10), kCentro,
                    QStringLiteral("QRDBTextCoordenador"));
    resumo->addExpr(QRectF(100, ya + 1, 80, kAltura), de(laudo, "FISCALVISA"), arial(10), kCentro,
                    QStringLiteral("QRDBTextFiscal"));
    resumo->addLabel(QRectF(0, ya + 1 + kLinha, 80, kAltura), QStringLiteral("Coordenador(a) Vigilância Sanitária"),
                     arial(10, true), kCentro);
    resumo->addLabel(QRectF(100, ya + 1 + kLinha, 80, kAltura), QStringLiteral("Fiscal Sanitário"), arial(10, true),
                     kCentro);
    // ya + 1 + 3 line steps puts the receipt date two line steps below the titles' top.
    s.y = ya + 1 + 3 * kLinha;
    s.linha({{QStringLiteral("Data de Recebimento do laudo:"), dataDe(laudo, "RECEBIMENTOLAUDO"), 30}});
    s.y += 4;
    // Placeholder until beforePrint writes the city and today's long date, aligned to the right.
    auto* data = resumo->addLabel(QRectF(0, s.y, 180, kAltura), QStringLiteral("XXXXXXXX, XX de XXXXX de XXXXX"),
                                  arial(10, true), Qt::AlignRight | Qt::AlignTop, QStringLiteral("QRLabelData"));
    // The band ends one line below the place and date.
    resumo->height = s.y + kLinha;

    auto* linha1 = topo->elementAs<report::Label>(QStringLiteral("Linha1"));
    // Unlike the notification, only the deadline and the place and date change here; this report
    // has no date paragraph.
    r->beforePrint = [=](Report&) {
        const QString cidade = core::relatorios::cidade();
        linha1->text = prefeitura(cidade);
        prazo->text = prazoLaudo(valor(laudo, QStringLiteral("PRAZO")));
        data->text = localEData(cidade, system::today());
    };
    return r;
}

// ---------------------------------------------------------------- complaint

const CaixaReclamacao kCaixasReclamacao[15] = {
    {"ATENDIMENTOQUEIXA", "QRAtendimento", "Atendimento da Queixa"},
    {"VACINACAOCANINAFELINA", "QRVascinacaoCanina", "Vascinação Canina e Felina"},
    {"VISTORIASANITARIA", "QRVistoriaSanitaria", "Vistoria Sanitária"},
    {"RENOVACAOALVARA", "QRRenovacaoAlvara", "Renovação de Alvará"},
    {"ABERTURAFIRMA", "QRAberturaFirma", "Abertura de Firma"},
    {"ROTINA", "QRRotina", "Rotina"},
    {"PESSOALMENTE", "QRPessoalmente", "Pessoalmente"},
    {"PORTELEFONE", "QRPorTelefone", "PorTelefone"},
    {"ORIENTACAO", "QROrientacao", "Orientação"},
    {"VASCINACAO", "QRVascinacao", "Vascinação"},
    {"NOTIFICACAO", "QRNotificacao", "Notificação"},
    {"DEDETIZACAO", "QrDedetizacao", "Dedetização"},
    {"AUTODEINFRACAO", "QRAutoInfracao", "Auto de Infração"},
    {"ENCAMINHADO", "QREncaminhadoa", "Encaminhado a"},
    {"MEMORANDO", "QRMemorando", "Memorando n°"},
};

// Fills a box black when its field holds the text Y, and white for anything else, null or missing
// included.
void MarcaCaixa(const QVariant& valor, report::Shape& caixa)
{
    const bool marcada = valor.isValid() && !valor.isNull() && valor.toString() == QLatin1String("Y");
    caixa.fill = marcada ? QColor(Qt::black) : QColor(Qt::white);
}

namespace {

const CaixaReclamacao& caixaDe(const char* campo)
{
    // A linear search by field name with qstrcmp; a name not in the table falls back to the first
    // entry.
    for (const CaixaReclamacao& c : kCaixasReclamacao)
        if (qstrcmp(c.campo, campo) == 0) return c;
    return kCaixasReclamacao[0];
}

// A box and its caption; returns where the next thing on the line goes.
double caixa(Band* b, double x, double y, const char* campo)
{
    const CaixaReclamacao& c = caixaDe(campo);
    // A white box 3.5 mm square, 0.8 mm below the line's top, named after its table entry.
    b->addBox(QRectF(x, y + 0.8, 3.5, 3.5), Qt::white, 0.3, QString::fromLatin1(c.caixa));
    const QString legenda = QString::fromUtf8(c.legenda);
    const double w = larguraDe(legenda, arial(10));
    b->addLabel(QRectF(x + 5, y, w, kAltura), legenda, arial(10), kEsquerda);
    // The caption starts 5 mm after the box, plus a 3 mm gap: a 20 mm caption at x=0 puts the next
    // item at 28.
    return x + 5 + w + 3;
}

report::FieldText* areaDeTexto(Band* b, double x, double y, double largura, DataSet* ds, const char* campo)
{
    auto* t = b->addField(QRectF(x, y, largura, kAltura), ds, QString::fromLatin1(campo), arial(10), kEsquerda,
                          QString::fromLatin1(campo));
    t->wordWrap = true;
    t->stretch = true;
    return t;
}

}  // namespace

std::unique_ptr<Report> criaReclamacao(const FontesVisa& f)
{
    auto r = std::make_unique<Report>(QStringLiteral("QuickRep1"));
    r->title = QStringLiteral("Reclamação");
    folhaA4(*r);
    // Data comes from the complaint dataset and, for the complainant's name only, from the print
    // buffer.
    DataSet* rec = f.reclamacao;

    // The second heading line is a placeholder that beforePrint replaces with the city.
    Band* topo = cabecalho(*r, {QStringLiteral("Vigilância Sanitária Municipal"), QStringLiteral("XXX"),
                                QStringLiteral("Atendimento de Reclamações")});
    topo->height += 4;

    // 1 - the service asked for, 2 - the place.
    Band* servico = r->addBand(BandType::ColumnHeader, 0, QStringLiteral("ColumnHeaderBand1"));
    Escritor e(servico);
    servico->addLabel(QRectF(0, 0, 80, kAltura), QStringLiteral("1 - Tipo de Serviço Solicitado:"), arial(10, true),
                      kEsquerda);
    servico->addLabel(QRectF(120, 0, 12, kAltura), QStringLiteral("Data:"), arial(10, true), kEsquerda);
    servico->addExpr(QRectF(132, 0, 30, kAltura), dataDe(rec, "DATA"), arial(10), kEsquerda);
    // The boxes start one line plus 1 mm down, below the section caption and the date.
    e.y = kLinha + 1;
    caixa(servico, 0, e.y, "ATENDIMENTOQUEIXA");
    servico->addLabel(QRectF(70, e.y, 16, kAltura), QStringLiteral("Motivo:"), arial(10, true), kEsquerda);
    // The reason beside the first boxes, two lines at least; a longer one
    // grows and moves what is under it down.
    auto* motivo = areaDeTexto(servico, 86, e.y, 94, rec, "MOTIVOQUEIXA");
    // Sets the base height to 11 mm, two line steps less 1 mm, so the reason spans the first two
    // rows of boxes.
    motivo->rect.setHeight(2 * kLinha - 1);
    e.y += kLinha;
    caixa(servico, 0, e.y, "VACINACAOCANINAFELINA");
    e.y += kLinha;
    // The inspection row carries four boxes: the returned x chains each box after the last one,
    // with 12 mm left for the "Tipo:" caption.
    double x = caixa(servico, 0, e.y, "VISTORIASANITARIA");
    servico->addLabel(QRectF(x, e.y, 12, kAltura), QStringLiteral("Tipo:"), arial(10, true), kEsquerda);
    x = caixa(servico, x + 12, e.y, "RENOVACAOALVARA");
    x = caixa(servico, x, e.y, "ABERTURAFIRMA");
    caixa(servico, x, e.y, "ROTINA");
    e.y += kLinha + 3;
    e.negrito(QStringLiteral("2 - Local:"));
    e.linha({{QStringLiteral("Estabelecimento:"), de(rec, "ESTABELECIMENTO"), 90},
             {QStringLiteral("Atividade:"), de(rec, "ATIVIDADEESTABELECIMENTO"), 40}});
    e.linha({{QStringLiteral("Endereço:"), de(rec, "ENDERECOESTABELECIMENTO"), 90},
             {QStringLiteral("Bairro:"), de(rec, "BAIRROESTABELECIMENTO"), 50}});
    e.linha({{QStringLiteral("Proprietário:"), de(rec, "PROPRIETARIOESTABELECIMENTO"), 120}});
    servico->height = e.y + 3;

    // 3 - the complainant, from the print buffer.
    Band* detalhe = r->addBand(BandType::Detail, 0, QStringLiteral("DetailBand1"));
    Escritor d(detalhe);
    d.negrito(QStringLiteral("3 - Reclamante:"));
    // Only the name comes from the buffer; the address and district come from the complaint
    // record.
    d.linha({{QStringLiteral("Nome"), de(f.buffer, "NomeReclamante"), 150}});
    d.linha({{QStringLiteral("Endereço:"), de(rec, "ENDERECORECLAMANTE"), 90},
             {QStringLiteral("Bairro:"), de(rec, "BAIRRORECLAMANTE"), 50}});
    x = caixa(detalhe, 0, d.y, "PESSOALMENTE");
    caixa(detalhe, x, d.y, "PORTELEFONE");
    // The band ends one line plus 3 mm below the row of contact boxes.
    detalhe->height = d.y + kLinha + 3;

    // 4 - verification, 5 - what was done, 6 and 7.
    Band* resumo = r->addBand(BandType::Summary, 0, QStringLiteral("SummaryBand1"));
    resumo->keepTogether = false;
    double y = 0;
    resumo->addLabel(QRectF(0, y, 50, kAltura), QStringLiteral("4 - Verificação:"), arial(10, true), kEsquerda);
    resumo->addLabel(QRectF(120, y, 12, kAltura), QStringLiteral("Data:"), arial(10, true), kEsquerda);
    resumo->addExpr(QRectF(132, y, 30, kAltura), dataDe(rec, "DATAVERIFICACAO"), arial(10), kEsquerda);
    // The header row is exactly one line tall; the verification text goes in its own child band.
    resumo->height = kLinha;
    // The verification's text grows as long as it is; what follows comes after it.
    Band* verificacao = resumo->addChild(kAltura, QStringLiteral("ChildBand1"));
    verificacao->keepTogether = false;
    areaDeTexto(verificacao, 0, 0, 180, rec, "VERIFICACAO");
    // From here on, resumo is the second child band, which holds sections 5 to 7.
    resumo = resumo->addChild(0, QStringLiteral("ChildBand2"));
    y = 3;
    resumo->addLabel(QRectF(0, y, 80, kAltura), QStringLiteral("5 - Procedimento Utilizado"), arial(10, true), kEsquerda);
    y += kLinha;
    x = caixa(resumo, 0, y, "ORIENTACAO");
    // The boxes align in columns at 50 and 100 mm, unless an earlier caption is wider and pushes
    // the next box further right.
    x = caixa(resumo, std::max(x, 50.0), y, "NOTIFICACAO");
    caixa(resumo, std::max(x, 100.0), y, "AUTODEINFRACAO");
    y += kLinha;
    x = caixa(resumo, 0, y, "VASCINACAO");
    x = caixa(resumo, std::max(x, 50.0), y, "DEDETIZACAO");
    x = caixa(resumo, std::max(x, 100.0), y, "ENCAMINHADO");
    // x includes the 3 mm gap, so x-2 starts the text 1 mm after the caption, and its width runs
    // to the 180 mm edge.
    report::ExprText* encaminhado = resumo->addExpr(QRectF(x - 2, y, 180 - x + 2, kAltura), de(rec, "ENCAMINHADOA"),
                                                    arial(10), kEsquerda, QStringLiteral("QRDBTextEncaminhadoa"));
    encaminhado->wordWrap = true;
    encaminhado->stretch = true;
    y += kLinha;
    x = caixa(resumo, 0, y, "MEMORANDO");
    report::ExprText* memorando = resumo->addExpr(QRectF(x - 2, y, 80, kAltura), de(rec, "MEMORANDONUM"), arial(10),
                                                  kEsquerda, QStringLiteral("QRDBTextMemorandoNum"));
    memorando->wordWrap = true;
    memorando->stretch = true;
    y += kLinha + 3;
    // A writer continues on the same band from the y reached by hand.
    Escritor s(resumo);
    s.y = y;
    s.linha({{QStringLiteral("Fiscal:"), de(rec, "FISCAL"), 90}});
    s.linha({{QStringLiteral("6 - Prazo Concedido:"), de(rec, "PRAZOCONCEDIDO"), 70}});
    s.linha({{QStringLiteral("7 - Retorno em:"), dataDe(rec, "RETORNOEM"), 30}});
    // The signature line and its caption sit on the right, 6 mm under the return date.
    resumo->addLabel(QRectF(110, s.y + 6, 70, kAltura), QStringLiteral("_________________________________"), arial(10),
                     kCentro);
    resumo->addLabel(QRectF(110, s.y + 6 + kLinha, 70, kAltura), QStringLiteral("Ass. e Carimbo do Fiscal Sanitário"),
                     arial(10, true), kCentro);
    // The band ends one line after the signature caption.
    resumo->height = s.y + 6 + 2 * kLinha;

    auto* linha2 = topo->elementAs<report::Label>(QStringLiteral("Linha2"));
    // Only the city changes at print; this form has no town-hall line.
    r->beforePrint = [=](Report&) { linha2->text = core::relatorios::cidade(); };
    return r;
}

}  // namespace vitaro::surveillance
