#include "patients/RelConsulta.h"

#include "platform/dataset/DataSet.h"
#include "core/Relatorios.h"

namespace vitaro::patients {

using report::Band;
using report::BandType;

namespace {
constexpr double kLarguraPagina = 190;  // mm across the page
}

RelConsulta::RelConsulta(dataset::DataSet* consulta, dataset::DataSet* diagnosticos, dataset::DataSet* pedido)
    : m_consulta(consulta), m_diagnosticos(diagnosticos), m_pedido(pedido)
{
    m_receita = std::make_unique<report::Report>(QStringLiteral("relReceita"));
    relReceita = m_receita.get();
    cabecalho(*relReceita, true);
    // Printed once: the whole text, word-wrapped, continued on the next pages.
    Band* detalhe = relReceita->addBand(BandType::Detail, 10, QStringLiteral("detalhe"));
    detalhe->keepTogether = false;
    report::RichText* texto = detalhe->addRichText({0, 0, kLarguraPagina, 10}, {}, report::RichText::Plain, QStringLiteral("textoConsulta"));
    texto->dataSet = m_consulta;
    texto->fieldName = QStringLiteral("CONSULTA");
    texto->font = report::arial(11);
    core::relatorios::rodapeClinico(*relReceita, &m_clinico, kLarguraPagina);

    m_cid = std::make_unique<report::Report>(QStringLiteral("relDiagnosticos"));
    relDiagnosticos = m_cid.get();
    relDiagnosticos->dataSet = m_diagnosticos;  // every diagnosis, one under the other
    cabecalho(*relDiagnosticos, false);
    Band* titulo = relDiagnosticos->addBand(BandType::ColumnHeader, 9, QStringLiteral("titulos"));
    titulo->addLabel({0, 2, kLarguraPagina, 6}, QStringLiteral("Diagnósticos do Paciente (CID-10)"), report::arial(12, true),
                     Qt::AlignLeft | Qt::AlignTop, QStringLiteral("QRLabelDiagnosticos"));
    Band* linha = relDiagnosticos->addBand(BandType::Detail, 6, QStringLiteral("detalhe"));
    report::FieldText* cid = linha->addField({0, 0.5, kLarguraPagina, 5}, m_diagnosticos, QStringLiteral("CID10"),
                                             report::arial(10), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("diagnostico"));
    cid->wordWrap = true;
    cid->stretch = true;
    core::relatorios::rodapeClinico(*relDiagnosticos, &m_clinico, kLarguraPagina);

    m_composto = std::make_unique<report::CompositeReport>();
    relConsulta = m_composto.get();
    relConsulta->title = QStringLiteral("Consulta");
    relConsulta->pageSetup.paper = QPageSize::Letter;
    relConsulta->pageSetup.orientation = QPageLayout::Portrait;
    relConsulta->addReports = [this](report::CompositeReport& c) {
        if (m_consulta->isActive() && !m_consulta->isEmpty()) c.add(relReceita);
        if (m_diagnosticos->isActive() && !m_diagnosticos->isEmpty()) c.add(relDiagnosticos);
    };
}

RelConsulta::~RelConsulta() = default;

Band* RelConsulta::cabecalho(report::Report& r, bool receituario)
{
    r.pageSetup.paper = QPageSize::A4;
    r.pageSetup.orientation = QPageLayout::Portrait;
    Band* b = r.addBand(BandType::PageHeader, receituario ? 62 : 54, QStringLiteral("cabecalho"));
    b->addImage({0, 0, 0, 0}, {}, QStringLiteral("logo"));
    b->addLine({0, 34, kLarguraPagina, 0}, report::Shape::HorizontalLine, 0.3, QStringLiteral("linhaCabecalho"));
    const QFont rotulo = report::arial(10, true);
    const QFont valor = report::arial(10);
    b->addLabel({0, 37, 20, 5}, QStringLiteral("Paciente:"), rotulo);
    b->addField({20, 37, 170, 5}, m_consulta, QStringLiteral("PACIENTE"), valor, Qt::AlignLeft | Qt::AlignTop,
                QStringLiteral("QRDBTextPaciente"));
    struct Medida {
        const char* rotulo;
        const char* coluna;
        const char* formato;
    };
    double x = 0;
    for (const Medida& m : {Medida{"Data:", "DATA", "dd/mm/yyyy"}, Medida{"Altura:", "ALTURA", ""},
                            Medida{"Peso:", "PESO", ""}, Medida{"Pressão", "PRESSAO", ""}}) {
        b->addLabel({x, 44, 15, 5}, QString::fromUtf8(m.rotulo), rotulo);
        report::FieldText* f = b->addField({x + 15, 44, 30, 5}, m_pedido, QString::fromLatin1(m.coluna), valor,
                                           Qt::AlignLeft | Qt::AlignTop, QStringLiteral("QRDBText") + QString::fromLatin1(m.coluna));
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
    auto* a = relReceita->elementAs<report::Image>(QStringLiteral("logo"));
    auto* b = relDiagnosticos->elementAs<report::Image>(QStringLiteral("logo"));
    core::relatorios::logo({a, b});
}

}  // namespace vitaro::patients
