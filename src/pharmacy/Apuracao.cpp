#include "pharmacy/Apuracao.h"

#include "platform/dataset/Convert.h"
#include "core/DadosJanela.h"
#include "platform/ui/DataControls.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Masks.h"
#include "core/Relatorios.h"

#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vitaro::pharmacy {

namespace {
const QString kFormatoData = QStringLiteral("dd/MM/yyyy");
const QString kSemUnidade = QStringLiteral("Nenhuma unidade cadastrada!!!");
}

Periodo::Periodo(const QString& titulo, const QString& ate, QWidget* parent) : QGroupBox(titulo, parent)
{
    auto* grade = new QGridLayout(this);
    dataInicial = new ui::MaskEdit(dataset::masks::Date, this);
    dataInicial->setObjectName(QStringLiteral("dataInicial"));
    dataFinal = new ui::MaskEdit(dataset::masks::Date, this);
    dataFinal->setObjectName(QStringLiteral("dataFinal"));
    auto* l1 = new QLabel(QStringLiteral("De"), this);
    l1->setBuddy(dataInicial);
    auto* l2 = new QLabel(ate, this);
    l2->setBuddy(dataFinal);
    grade->addWidget(l1, 0, 0);
    grade->addWidget(dataInicial, 0, 1);
    grade->addWidget(l2, 0, 2);
    grade->addWidget(dataFinal, 0, 3);
}

void Periodo::preenche(const QDate& de, const QDate& ate)
{
    dataInicial->setValue(de.toString(kFormatoData));
    dataFinal->setValue(ate.toString(kFormatoData));
}

QString Periodo::textoDe() const { return dataInicial->fullText(); }
QString Periodo::textoAte() const { return dataFinal->fullText(); }

std::pair<QDate, QDate> Periodo::datas() const
{
    const QDate de = dataset::requiredDate(textoDe());
    const QDate ate = dataset::requiredDate(textoAte());
    if (ate < de) throw dataset::DataSetError(kPeriodoInvertido);
    return {de, ate};
}

LocalApuracao::LocalApuracao(core::DadosJanela& dados, const QString& sql, const QString& lookup, QWidget* parent)
    : QGroupBox(QStringLiteral("Local de Apuração"), parent)
{
    setObjectName(QStringLiteral("GroupBoxLocal"));
    TBUnidades = dados.dataset(QStringLiteral("TBUnidades"), sql);
    m_fonte = new dataset::DataSource(TBUnidades, this);
    auto* caixa = new QVBoxLayout(this);
    todasUnidades = new QRadioButton(QStringLiteral("Todas as unidades"), this);
    todasUnidades->setObjectName(QStringLiteral("todasUnidades"));
    todasUnidades->setChecked(true);
    somenteUnidade = new QRadioButton(QStringLiteral("Somente a unidade"), this);
    somenteUnidade->setObjectName(QStringLiteral("somenteUnidade"));
    Lookup = new ui::DBLookupComboBox(this);
    Lookup->setObjectName(lookup);
    Lookup->setKeyField(QStringLiteral("CODIGO"));
    Lookup->setListField(QStringLiteral("NOME"));
    Lookup->setListSource(m_fonte);
    Lookup->setEnabled(false);
    Lookup->setMinimumWidth(220);
    caixa->addWidget(todasUnidades);
    caixa->addWidget(somenteUnidade);
    caixa->addWidget(Lookup);
    connect(todasUnidades, &QRadioButton::clicked, this, &LocalApuracao::somenteUnidadeClick);
    connect(somenteUnidade, &QRadioButton::clicked, this, &LocalApuracao::somenteUnidadeClick);
}

void LocalApuracao::somenteUnidadeClick() { Lookup->setEnabled(somenteUnidade->isChecked()); }

std::optional<int> LocalApuracao::unidade() const
{
    if (!somenteUnidade->isChecked()) return std::nullopt;
    // The list's current row: the site chosen, else the first by name.
    if (!TBUnidades->isActive() || TBUnidades->isEmpty()) throw dataset::DataSetError(kSemUnidade);
    return TBUnidades->fieldByName(QStringLiteral("CODIGO"))->asInteger();
}

std::unique_ptr<report::Report> relatorio(const QString& nome, dataset::DataSet* ds, const report::PageHeader& cabecalho)
{
    auto r = std::make_unique<report::Report>(nome);
    r->title = cabecalho.title;
    r->dataSet = ds;
    r->pageSetup.paper = QPageSize::A4;
    r->pageSetup.orientation = QPageLayout::Portrait;
    cabecalhoFarmacia(*r, cabecalho);
    return r;
}

report::Band* cabecalhoFarmacia(report::Report& r, const report::PageHeader& cabecalho)
{
    report::Band* cab = core::relatorios::cabecalho(r, cabecalho);
    if (cabecalho.kind == report::PageHeader::Unit && !cabecalho.titleCentred) {
        // The title at the left takes what the period line beside it leaves.
        auto* titulo = cab->elementAs<report::Label>(QStringLiteral("Titulo"));
        auto* periodo = cab->elementAs<report::Label>(QStringLiteral("Subtitulo"));
        const double largura = titulo->rect.width() + periodo->rect.width();
        titulo->rect.setWidth(largura * 0.62);
        periodo->rect.setLeft(titulo->rect.right());
    }
    return cab;
}

report::PageHeader cabecalhoFluxo(const QString& titulo)
{
    report::PageHeader h;
    h.kind = report::PageHeader::Unit;
    h.title = titulo;
    h.dateCaptions = false;
    h.titleCentred = false;
    return h;
}

report::PageHeader cabecalhoLista(const QString& titulo)
{
    report::PageHeader h;
    h.kind = report::PageHeader::Unit;
    h.title = titulo;
    return h;
}

report::Band* resumoContagem(report::Report& r, const QString& rotulo, double largura)
{
    report::Band* resumo = r.addBand(report::BandType::Summary, 9, QStringLiteral("SummaryBand1"));
    const int esquerda = Qt::AlignLeft | Qt::AlignVCenter;
    resumo->addLabel({0, 3, largura, 5}, rotulo, report::arial(10, true), esquerda, QStringLiteral("QRLabelTotal"));
    resumo->addCount({largura, 3, 30, 5}, report::arial(10), esquerda, QStringLiteral("QRExprTotal"));
    return resumo;
}

void abrePeriodo(dataset::DataSet& q, const QString& sql, const dataset::Period& periodo, std::optional<int> unidade)
{
    q.close();
    q.setCommandText(sql);
    q.paramByName(QStringLiteral("DE")).setValue(periodo.from);
    q.paramByName(QStringLiteral("ATE")).setValue(periodo.to);
    if (unidade) q.paramByName(QStringLiteral("UNIDADE")).setValue(*unidade);
    q.open();
}

void subtitulo(report::Report& r, const QString& texto)
{
    if (auto* l = r.elementAs<report::Label>(QStringLiteral("Subtitulo"))) l->text = texto;
}

}  // namespace vitaro::pharmacy
