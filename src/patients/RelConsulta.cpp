/*
 * Builds the consultation print from two reports and a Letter-portrait composite that chains them.
 * The prescription report has no dataset of its own, and its single detail band prints the
 * CONSULTA text. The diagnoses report runs over the CONSULTACID10 rows, one line each. Both
 * reports get the header from cabecalho and the clinician footer bound to m_clinico. prepara,
 * called after construction, assigns the clinician and loads the logo into both headers. Only
 * later, when the composite asks, is each report added, and only when its dataset is open and has
 * rows.
 */
#include "patients/RelConsulta.h"

#include "platform/dataset/DataSet.h"
#include "core/Relatorios.h"

namespace vitaro::patients {

using report::Band;
using report::BandType;

namespace {
// This is the width that every full-width element spans: the rule, the texts, the titles and the
// footer.
constexpr double kLarguraPagina = 190;  // mm across the page
}

RelConsulta::RelConsulta(dataset::DataSet* consulta, dataset::DataSet* diagnosticos, dataset::DataSet* pedido)
    : m_consulta(consulta), m_diagnosticos(diagnosticos), m_pedido(pedido)
{
    m_receita = std::make_unique<report::Report>(QStringLiteral("QuickRep32"));
    QuickRep32 = m_receita.get();
    // Passing true adds the "Receituário do Paciente:" caption and makes the header 62 tall
    // instead of 54.
    cabecalho(*QuickRep32, true);
    // Printed once: the whole text, word-wrapped, continued on the next pages.
    Band* detalhe = QuickRep32->addBand(BandType::Detail, 10, QStringLiteral("DetailBand1"));
    // Turning keepTogether off lets a long text split across pages instead of being moved whole to
    // the next page.
    detalhe->keepTogether = false;
    report::RichText* texto = detalhe->addRichText({0, 0, kLarguraPagina, 10}, {}, report::RichText::Plain, QStringLiteral("QRDBRichText1"));
    texto->dataSet = m_consulta;
    texto->fieldName = QStringLiteral("CONSULTA");
    texto->font = report::arial(11);
    // The footer is handed m_clinico's address; that member stays default-constructed until
    // prepara assigns it.
    core::relatorios::rodapeClinico(*QuickRep32, &m_clinico, kLarguraPagina);

    m_cid = std::make_unique<report::Report>(QStringLiteral("QuickRep7"));
    QuickRep7 = m_cid.get();
    QuickRep7->dataSet = m_diagnosticos;  // every diagnosis, one under the other
    cabecalho(*QuickRep7, false);
    Band* titulo = QuickRep7->addBand(BandType::ColumnHeader, 9, QStringLiteral("ColumnHeaderBand1"));
    titulo->addLabel({0, 2, kLarguraPagina, 6}, QStringLiteral("Diagnósticos do Paciente (CID-10)"), report::arial(12, true),
                     Qt::AlignLeft | Qt::AlignTop, QStringLiteral("QRLabelDiagnosticos"));
    Band* linha = QuickRep7->addBand(BandType::Detail, 6, QStringLiteral("DetailBand1"));
    report::FieldText* cid = linha->addField({0, 0.5, kLarguraPagina, 5}, m_diagnosticos, QStringLiteral("CID10"),
                                             report::arial(10), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("QRDBText1"));
    // A long CID10 text wraps within the 190 mm width instead of running past it.
    cid->wordWrap = true;
    cid->stretch = true;
    core::relatorios::rodapeClinico(*QuickRep7, &m_clinico, kLarguraPagina);

    m_composto = std::make_unique<report::CompositeReport>();
    QRCompositeReport2 = m_composto.get();
    QRCompositeReport2->title = QStringLiteral("Consulta");
    // Letter paper is set on the composite, while each report's own page setup, from cabecalho,
    // says A4.
    QRCompositeReport2->pageSetup.paper = QPageSize::Letter;
    QRCompositeReport2->pageSetup.orientation = QPageLayout::Portrait;
    // The emptiness check is made whenever the composite calls this, not in the constructor. A
    // closed or empty dataset leaves its report out, and with both empty nothing is added.
    QRCompositeReport2->addReports = [this](report::CompositeReport& c) {
        if (m_consulta->isActive() && !m_consulta->isEmpty()) c.add(QuickRep32);
        if (m_diagnosticos->isActive() && !m_diagnosticos->isEmpty()) c.add(QuickRep7);
    };
}

RelConsulta::~RelConsulta() = default;

Band* RelConsulta::cabecalho(report::Report& r, bool receituario)
{
    r.pageSetup.paper = QPageSize::A4;
    r.pageSetup.orientation = QPageLayout::Portrait;
    // The prescription header is 8 taller, leaving room for its caption at 53 with height 7, which
    // ends at 60.
    Band* b = r.addBand(BandType::PageHeader, receituario ? 62 : 54, QStringLiteral("PageHeaderBand1"));
    // This image has a zero rectangle; prepara finds it by the name QRImage1 and hands it to
    // core::relatorios::logo.
    b->addImage({0, 0, 0, 0}, {}, QStringLiteral("QRImage1"));
    b->addLine({0, 34, kLarguraPagina, 0}, report::Shape::HorizontalLine, 0.3, QStringLiteral("QRShape1"));
    const QFont rotulo = report::arial(10, true);
    const QFont valor = report::arial(10);
    b->addLabel({0, 37, 20, 5}, QStringLiteral("Paciente:"), rotulo);
    // The patient's name comes from the consultation dataset, while the measurements in the row
    // below come from the request.
    b->addField({20, 37, 170, 5}, m_consulta, QStringLiteral("PACIENTE"), valor, Qt::AlignLeft | Qt::AlignTop,
                QStringLiteral("QRDBTextPaciente"));
    struct Medida {
        const char* rotulo;
        const char* coluna;
        const char* formato;
    };
    // This builds four label-and-value pairs 47 apart: each has a label of 15 and a value of 30.
    // They start at 0, 47, 94 and 141, and the last one ends at 186, inside the 190 width.
    double x = 0;
    for (const Medida& m : {Medida{"Data:", "DATA", "dd/mm/yyyy"}, Medida{"Altura:", "ALTURA", ""},
                            Medida{"Peso:", "PESO", ""}, Medida{"Pressão", "PRESSAO", ""}}) {
        b->addLabel({x, 44, 15, 5}, QString::fromUtf8(m.rotulo), rotulo);
        report::FieldText* f = b->addField({x + 15, 44, 30, 5}, m_pedido, QString::fromLatin1(m.coluna), valor,
                                           Qt::AlignLeft | Qt::AlignTop, QStringLiteral("QRDBText") + QString::fromLatin1(m.coluna));
        // Only DATA carries a format; the other three pass an empty one.
        f->format = QString::fromLatin1(m.formato);
        x += 47;
    }
    if (receituario)
        b->addLabel({0, 53, kLarguraPagina, 7}, QStringLiteral("Receituário do Paciente:"), report::arial(12, true),
                    Qt::AlignLeft | Qt::AlignTop, QStringLiteral("QRLabelReceituario"));
    return b;
}

void RelConsulta::prepara(const Clinico& clinico)
{
    m_clinico = clinico;
    // The two images are found by the element name cabecalho gave them and are filled together in
    // one call.
    auto* a = QuickRep32->elementAs<report::Image>(QStringLiteral("QRImage1"));
    auto* b = QuickRep7->elementAs<report::Image>(QStringLiteral("QRImage1"));
    core::relatorios::logo({a, b});
}

}  // namespace vitaro::patients
