#include "pharmacy/FFluxo.h"

#include "pharmacy/Apuracao.h"
#include "platform/ui/Application.h"
#include "platform/system/Clock.h"
#include "platform/report/Columns.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/ReportWindow.h"
#include "platform/dataset/DataSet.h"
#include "core/FProgresso.h"
#include "platform/dataset/Format.h"
#include "platform/report/Preview.h"
#include "platform/report/Report.h"
#include "data/Datacliente.h"
#include "platform/ui/WaitCursor.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QMap>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <optional>

namespace vitaro::pharmacy {

TFluxo* Fluxo = nullptr;

using data::Datacliente;
using dataset::DataSet;
using dataset::FieldType;
using report::Band;
using report::BandType;

namespace {

// Entries and exits of the period with their value at the medicine's cost;
// reversed exits are not in SAIDAMEDICAMENTOS.
const char* const kEntradas =
    "SELECT CODIGO, NOME, COALESCE(CUSTO, 0) CUSTO, SUM(QUANTIDADE) QUANTIDADE, "
    "SUM(QUANTIDADE) * COALESCE(CUSTO, 0) AS TOTAL FROM ENTMEDICAMENTOS WHERE (DATA BETWEEN :DE AND :ATE)";
const char* const kSaidas =
    "SELECT CODIGO, NOME, COALESCE(CUSTO, 0) CUSTO, SUM(QUANTIDADE) QUANTIDADE, "
    "SUM(QUANTIDADE) * COALESCE(CUSTO, 0) AS TOTAL FROM SAIDAMEDICAMENTOS WHERE (DATA BETWEEN :DE AND :ATE)";
const char* const kPorPaciente = "SELECT * FROM SAIDAMEDICAMENTOSPORPACIENTE WHERE (DATA BETWEEN :DE AND :ATE)";
// The merged report's sums per medicine of each ledger from the start of
// the period on: TOTAL in the period, DEPOIS after its end (with the
// period's own movements, what separates the stock at its start from the
// stock now). Removed lots are a ledger of their own, never exits. Each ledger is summed per medicine
// first (in storage order: "+ 0" keeps the engine off the medicine index)
// and the names joined to the sums.
const char* const kTotalEntrada =
    "SELECT M.CODIGO, M.NOME, T.TOTAL, T.DEPOIS FROM (SELECT E.MEDICAMENTO + 0 AS MEDICAMENTO, "
    "SUM(IIF(E.DATA <= :ATE, E.QUANTIDADE, 0)) TOTAL, SUM(IIF(E.DATA > :ATE, E.QUANTIDADE, 0)) DEPOIS "
    "FROM ENTRADADEMEDICAMENTOS E WHERE (E.DATA >= :DE)";
const char* const kTotalSaida =
    "SELECT M.CODIGO, M.NOME, T.TOTAL, T.DEPOIS FROM (SELECT S.MEDICAMENTO + 0 AS MEDICAMENTO, "
    "SUM(IIF(S.DATA <= :ATE, S.QUANTIDADE, 0)) TOTAL, SUM(IIF(S.DATA > :ATE, S.QUANTIDADE, 0)) DEPOIS "
    "FROM SAIDADEMEDICAMENTOS S WHERE (S.DATA >= :DE) AND COALESCE(S.CANCELADA, 'N') <> 'Y'";
const char* const kTotalExclusao =
    "SELECT M.CODIGO, M.NOME, T.TOTAL, T.DEPOIS FROM (SELECT X.MEDICAMENTO + 0 AS MEDICAMENTO, "
    "SUM(IIF(X.DATA <= :ATE, X.QUANTIDADE, 0)) TOTAL, SUM(IIF(X.DATA > :ATE, X.QUANTIDADE, 0)) DEPOIS "
    "FROM LOTESEXCLUIDOS X WHERE (X.DATA >= :DE)";
const char* const kGrupoLedger = " GROUP BY 1) T JOIN MEDICAMENTOS M ON (M.CODIGO = T.MEDICAMENTO)";
const char* const kGrupoTotal = " GROUP BY M.CODIGO, M.NOME";

const report::Column kColunasValor[] = {
    {"CODIGO", "Código", 0, 18},
    {"NOME", "Medicamento", 18, 90},
    {"QUANTIDADE", "Quantidade", 108, 26, "", Qt::AlignRight},
    {"CUSTO", "Valor Unitário", 134, 28, "0.00", Qt::AlignRight},
    {"TOTAL", "Valor Total", 162, 28, "0.00", Qt::AlignRight},
};
// The medicine, the site and the operator share what the date and time
// leave; colunasPorPaciente() gives them their widths at each printing.
const report::Column kColunasPaciente[] = {
    {"DATA", "", 4, 22, "dd/mm/yyyy"},
    {"HORA", "", 26, 14, "hh:mm"},
    {"MEDICAMENTO", "", 40, 68},
    {"QUANTIDADE", "", 108, 20, "", Qt::AlignHCenter},
    {"UNIDADE", "", 128, 32},
    {"OPERADOR", "", 160, 30},
};
constexpr double kInicioMedicamento = 40;  // mm, where the medicine's column starts
constexpr double kFimDaLinha = 190;        // the printable width of A4
constexpr double kLarguraQuantidade = 20;
constexpr double kFolga = 2;               // left free at a column's right
// The medicine's name keeps at least this much (it wraps at word
// boundaries); the site and operator at least the last.
constexpr double kMedicamentoMinimo = 40;
constexpr double kColunaMinima = 12;
// The last column is the current stock whatever the period; Estoque
// Inicial is the stock on the period's first day, so a line balances
// (Estoque Inicial + Entradas - Saídas - Excluídos = Estoque Atual) when
// nothing moved after the period.
const report::Column kColunasFluxo[] = {
    {"Codigo", "Código", 0, 14},
    {"Nome", "Medicamento", 14, 56},
    {"Inicial", "Estoque Inicial", 70, 28, "", Qt::AlignHCenter},
    {"Entrada", "Entradas", 98, 22, "", Qt::AlignHCenter},
    {"Saida", "Saídas", 120, 22, "", Qt::AlignHCenter},
    {"Exclusao", "Excluídos", 142, 22, "", Qt::AlignHCenter},
    {"Estoque", "Estoque Atual", 164, 26, "", Qt::AlignHCenter},
};

const int kEsquerda = Qt::AlignLeft | Qt::AlignVCenter;
const int kDireita = Qt::AlignRight | Qt::AlignVCenter;

QVariant valorDoCampo(DataSet* ds, const char* campo) { return ds->fieldByName(QString::fromLatin1(campo))->value(); }

}  // namespace

struct TFluxo::Filtro {
    QDate de, ate;
    std::optional<int> medicamento, unidade;
};

TFluxo::TFluxo(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("Fluxo"));
    setWindowTitle(QStringLiteral("Fluxo de Medicamentos"));
    setFixedFrame();
    if (!Fluxo) Fluxo = this;

    auto consulta = [this](const char* nome, const char* sql) {
        DataSet* ds = m_dados.dataset(QString::fromLatin1(nome), QString::fromLatin1(sql));
        ds->params().declare(QStringLiteral("DE"), FieldType::Date);
        ds->params().declare(QStringLiteral("ATE"), FieldType::Date);
        ds->params().declare(QStringLiteral("MEDICAMENTO"), FieldType::Integer);
        ds->params().declare(QStringLiteral("UNIDADE"), FieldType::Integer);
        return ds;
    };
    QEntrada = consulta("QEntrada", kEntradas);
    QSaida = consulta("QSaida", kSaidas);
    QSaidaPaciente = consulta("QSaidaPaciente", kPorPaciente);
    QTotalEntrada = consulta("QTotalEntrada", kTotalEntrada);
    QTotalSaida = consulta("QTotalSaida", kTotalSaida);
    QTotalExclusao = consulta("QTotalExclusao", kTotalExclusao);
    QTotalEstoque = consulta("QTotalEstoque", "SELECT M.CODIGO, M.NOME, SUM(L.QUANTIDADE) TOTAL FROM MEDICAMENTOS M "
                                              "LEFT JOIN LOTES L ON (L.MEDICAMENTO = M.CODIGO)");
    TBMedicamentos = m_dados.lista(QStringLiteral("TBMedicamentos"), core::Lista::Medicamentos);

    auto* raiz = new QVBoxLayout(this);
    auto grupo = [this](const char* nome, const char* titulo) {
        auto* g = new QGroupBox(QString::fromUtf8(titulo), this);
        g->setObjectName(QString::fromLatin1(nome));
        new QVBoxLayout(g);
        return g;
    };
    auto radio = [](QGroupBox* g, const char* nome, const char* texto) {
        auto* r = new QRadioButton(QString::fromUtf8(texto), g);
        r->setObjectName(QString::fromLatin1(nome));
        g->layout()->addWidget(r);
        return r;
    };
    QGroupBox* tipo = grupo("tipoRelatorio", "Tipo de Relatório");
    entradaMedicamentos = radio(tipo, "entradaMedicamentos", "Entrada de Medicamentos");
    entradaMedicamentos->setChecked(true);
    saidaMedicamentos = radio(tipo, "saidaMedicamentos", "Saída de Medicamentos");
    agruparPorPaciente = new QCheckBox(QStringLiteral("Agrupar por paciente"), tipo);
    agruparPorPaciente->setObjectName(QStringLiteral("agruparPorPaciente"));
    agruparPorPaciente->setEnabled(false);
    tipo->layout()->addWidget(agruparPorPaciente);
    entradaSaidaEstoque = radio(tipo, "entradaSaidaEstoque", "Entrada e Saida de Medicamentos com estoque atual");
    connect(entradaMedicamentos, &QRadioButton::clicked, this, &TFluxo::tipoRelatorioClick);
    connect(saidaMedicamentos, &QRadioButton::clicked, this, &TFluxo::tipoRelatorioClick);

    periodo = ui::addPeriodBoxes(this, QStringLiteral("Período do Relatório"));
    periodo.group->setObjectName(QStringLiteral("periodo"));
    periodo.reversedMessage = kPeriodoInvertido;
    periodo.fillGroup();
    QGroupBox* ordem = grupo("ordemRelatorio", "Ordem do Relatório");
    ordemCodigo = radio(ordem, "ordemCodigo", "Código");
    ordemNome = radio(ordem, "ordemNome", "Nome");
    ordemNome->setChecked(true);

    QGroupBox* selecao = grupo("selecaoMedicamentos", "Seleção de Medicamentos");
    somenteMedicamento = new QCheckBox(QStringLiteral("Constar no relatório somente o medicamento selecionado"), selecao);
    somenteMedicamento->setObjectName(QStringLiteral("somenteMedicamento"));
    medicamento = new ui::DBLookupComboBox(selecao);
    medicamento->setObjectName(QStringLiteral("medicamento"));
    medicamento->setKeyField(QStringLiteral("CODIGO"));
    medicamento->setListField(QStringLiteral("NOME"));
    medicamento->setListSource(new dataset::DataSource(TBMedicamentos, this));
    medicamento->setEnabled(false);
    selecao->layout()->addWidget(somenteMedicamento);
    selecao->layout()->addWidget(medicamento);
    connect(somenteMedicamento, &QCheckBox::clicked, this, &TFluxo::somenteMedicamentoClick);

    localApuracao = new ui::SiteChoice(m_dados.lista(QStringLiteral("TBUnidades"), core::Lista::Unidades),
                                       QStringLiteral("unidade"), this);
    localApuracao->setObjectName(QStringLiteral("GroupBoxLocal"));

    auto* grade = new QGridLayout;
    grade->addWidget(tipo, 0, 0, 2, 1);
    grade->addWidget(periodo.group, 0, 1);
    grade->addWidget(ordem, 1, 1);
    grade->addWidget(selecao, 2, 0, 1, 2);
    grade->addWidget(localApuracao, 3, 0, 1, 2);
    raiz->addLayout(grade);
    auto* linha = new QHBoxLayout;
    linha->addStretch(1);
    imprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    imprimir->setObjectName(QStringLiteral("imprimir"));
    imprimir->setAutoDefault(false);
    fechar = new QPushButton(QStringLiteral("&Fechar"), this);
    fechar->setObjectName(QStringLiteral("fechar"));
    fechar->setAutoDefault(false);
    linha->addWidget(imprimir);
    linha->addWidget(fechar);
    raiz->addLayout(linha);
    connect(imprimir, &QPushButton::clicked, this, &TFluxo::imprimirClick);
    connect(fechar, &QPushButton::clicked, this, &QWidget::close);

    montaRelatorios();

    localApuracao->sites->open();
    const QDate hoje = system::today();
    periodo.set(QDate(hoje.year(), hoje.month(), 1), hoje);

    setFixedSize(sizeHint());
    ui::centerOnScreen(this);
    onClose = [this] {
        for (DataSet* ds : {localApuracao->sites, TBMedicamentos, QTotalEntrada, QTotalSaida, QTotalExclusao,
                            QTotalEstoque, QEntrada, QSaida, QSaidaPaciente})
            ds->close();
    };
}

TFluxo::~TFluxo()
{
    if (Fluxo == this) Fluxo = nullptr;
}

void TFluxo::montaRelatorios()
{
    const QFont legenda = report::arial(10, true);
    const QFont texto = report::arial(10);

    // Entries and exits with their value: the total is the sum of the
    // amounts as printed (two decimals), exact, built afresh at every layout.
    auto valorizado = [&](int i, const char* nome, DataSet* ds, const char* titulo, const char* rotulo) {
        report::PageHeader cab = cabecalhoFluxo(QString::fromUtf8(titulo));
        if (i == 0) cab.susLine = QStringLiteral("Sistema Único de Saúde - Atendimento Ambulatorial");
        m_rep[i] = relatorio(QString::fromLatin1(nome), ds, cab);
        report::Report* r = m_rep[i].get();
        Band* titulos = r->addBand(BandType::ColumnHeader, 7, QStringLiteral("ColumnHeaderBand1"));
        Band* detalhe = r->addBand(BandType::Detail, 5, QStringLiteral("DetailBand1"));
        report::addColumns(titulos, detalhe, ds, kColunasValor);
        Band* resumo = r->addBand(BandType::Summary, 9, QStringLiteral("SummaryBand1"));
        resumo->addLabel({100, 3, 60, 5}, QString::fromUtf8(rotulo), legenda, kDireita, QStringLiteral("QRLabelTotal"));
        report::Aggregate* soma = resumo->add<report::Aggregate>({160, 3, 30, 5}, QStringLiteral("TotalGeral"));
        soma->kind = report::Aggregate::Sum;
        soma->font = texto;
        soma->alignment = kDireita;
        soma->format = QStringLiteral("0.00");
        // Each line's amount as printed, with two decimals.
        soma->value = [ds] {
            return QVariant(dataset::formatNumber(ds->fieldByName(QStringLiteral("TOTAL"))->asDecimal(), QStringLiteral("0.00")));
        };
        return r;
    };
    relEntradas = valorizado(0, "relEntradas", QEntrada, "Relatório de Entrada de Medicamentos", "Valor Total das Entradas:");
    relSaidas = valorizado(1, "relSaidas", QSaida, "Relatório de Saída de Medicamentos", "Valor Total das Saídas:");

    // Exits per patient: a group per patient (code or name), its total, and
    // the grand total.
    report::PageHeader cabPaciente = cabecalhoFluxo(QStringLiteral("Relatório detalhado de saída de medicamentos"));
    cabPaciente.titleFont = report::arial(12, true);
    m_rep[2] = relatorio(QStringLiteral("relSaidasPorPaciente"), QSaidaPaciente, cabPaciente);
    relSaidasPorPaciente = m_rep[2].get();
    report::Group* paciente = relSaidasPorPaciente->addGroup(QStringLiteral("QRGroup1"));
    paciente->setExpression(QSaidaPaciente, QStringLiteral("CODIGO"));
    Band* grupo = paciente->addHeader(7, QStringLiteral("GroupHeaderBand1"));
    // Names, sites and operators are printed whole: a long one takes more lines.
    for (report::FieldText* f :
         {grupo->addField({0, 1, 40, 5}, QSaidaPaciente, QStringLiteral("CODIGO"), legenda, kEsquerda,
                          QStringLiteral("PacienteCodigo")),
          grupo->addField({40, 1, 150, 5}, QSaidaPaciente, QStringLiteral("NOME"), legenda, kEsquerda,
                          QStringLiteral("PacienteNome"))})
        f->wordWrap = f->stretch = true;
    Band* detalhe = relSaidasPorPaciente->addBand(BandType::Detail, 5, QStringLiteral("DetailBand1"));
    report::ColumnStyle quebra;
    quebra.wrap = true;
    report::addColumns(nullptr, detalhe, QSaidaPaciente, kColunasPaciente, quebra);
    Band* rodape = paciente->addFooter(8, QStringLiteral("GroupFooterBand1"));
    rodape->addLabel({0, 1, 108, 5}, QStringLiteral("Total de Medicamentos do Paciente:"), legenda, kDireita,
                     QStringLiteral("QRLabelTotalPaciente"));
    rodape->addSum({108, 1, 20, 5}, QSaidaPaciente, QStringLiteral("QUANTIDADE"), {}, texto, Qt::AlignHCenter,
                   QStringLiteral("TotalPaciente"));
    Band* resumo = relSaidasPorPaciente->addBand(BandType::Summary, 9, QStringLiteral("SummaryBand1"));
    resumo->addLabel({0, 3, 108, 5}, QStringLiteral("Total de Medicamentos:"), legenda, kDireita,
                     QStringLiteral("QRLabelTotal"));
    resumo->addSum({108, 3, 20, 5}, QSaidaPaciente, QStringLiteral("QUANTIDADE"), {}, texto, Qt::AlignHCenter,
                   QStringLiteral("TotalGeral"));

    // Entries, exits and current stock per medicine.
    DataSet* aux = Datacliente->TBAuxFluxo;
    m_rep[3] = relatorio(QStringLiteral("relFluxo"), aux, cabecalhoFluxo(QStringLiteral("Relatório de Medicamentos")));
    relFluxo = m_rep[3].get();
    Band* titulos = relFluxo->addBand(BandType::ColumnHeader, 7, QStringLiteral("ColumnHeaderBand1"));
    Band* linhas = relFluxo->addBand(BandType::Detail, 5, QStringLiteral("DetailBand1"));
    report::addColumns(titulos, linhas, aux, kColunasFluxo);
    resumoContagem(*relFluxo, QStringLiteral("Total de Medicamentos:"));
}

void TFluxo::tipoRelatorioClick() { agruparPorPaciente->setEnabled(saidaMedicamentos->isChecked()); }

void TFluxo::somenteMedicamentoClick()
{
    if (somenteMedicamento->isChecked() && !TBMedicamentos->isActive()) TBMedicamentos->open();
    medicamento->setEnabled(somenteMedicamento->isChecked());
}

QString TFluxo::linhaPeriodo() const
{
    return QStringLiteral("Período de ") + periodo.from->fullText() + QStringLiteral(" até ") + periodo.to->fullText();
}

TFluxo::Filtro TFluxo::filtro() const
{
    Filtro f;
    const dataset::Period p = periodo.period();
    f.de = p.from;
    f.ate = p.to;
    if (somenteMedicamento->isChecked()) {
        // The medicine chosen, else the first of the list by name.
        if (!TBMedicamentos->isActive()) TBMedicamentos->open();
        if (TBMedicamentos->isEmpty()) throw dataset::DataSetError(kSemMedicamento);
        f.medicamento = TBMedicamentos->fieldByName(QStringLiteral("CODIGO"))->asInteger();
    }
    f.unidade = localApuracao->unidade();
    return f;
}

void TFluxo::abre(DataSet* ds, QString sql, const Filtro& f, const char* campoMedicamento, const char* campoUnidade,
                  const QString& cauda)
{
    if (f.medicamento) sql += QStringLiteral(" AND (%1 = :MEDICAMENTO)").arg(QString::fromLatin1(campoMedicamento));
    if (f.unidade) sql += QStringLiteral(" AND (%1 = :UNIDADE)").arg(QString::fromLatin1(campoUnidade));
    ds->close();
    ds->setCommandText(sql + cauda);
    ds->paramByName(QStringLiteral("DE")).setValue(f.de);
    ds->paramByName(QStringLiteral("ATE")).setValue(f.ate);
    if (f.medicamento) ds->paramByName(QStringLiteral("MEDICAMENTO")).setValue(*f.medicamento);
    if (f.unidade) ds->paramByName(QStringLiteral("UNIDADE")).setValue(*f.unidade);
    ds->open();
}

report::Report* TFluxo::consulta()
{
    const bool porCodigo = ordemCodigo->isChecked();
    if (entradaSaidaEstoque->isChecked()) {
        ui::WaitCursor espera(Qt::BusyCursor);
        const Filtro f = filtro();
        mescla(f);
        Datacliente->TBAuxFluxo->setIndexName(porCodigo ? QStringLiteral("Codigo") : QStringLiteral("Nome"));
        subtitulo(*relFluxo, linhaPeriodo());
        return relFluxo;
    }
    const Filtro f = filtro();
    ui::WaitCursor espera;
    const QString grupo = porCodigo ? QStringLiteral(" GROUP BY 1, 2, 3 ORDER BY 1")
                                    : QStringLiteral(" GROUP BY 2, 1, 3 ORDER BY NOME COLLATE PT_BR, CODIGO");
    report::Report* r = nullptr;
    if (entradaMedicamentos->isChecked()) {
        abre(QEntrada, QString::fromLatin1(kEntradas), f, "CODIGO", "CODIGOUNIDADE", grupo);
        r = relEntradas;
    } else if (!agruparPorPaciente->isChecked()) {
        abre(QSaida, QString::fromLatin1(kSaidas), f, "CODIGO", "CODIGOUNIDADE", grupo);
        r = relSaidas;
    } else {
        abre(QSaidaPaciente, QString::fromLatin1(kPorPaciente), f, "CODMED", "CODIGOUNIDADE",
             porCodigo ? QStringLiteral(" ORDER BY CODIGO, DATA, HORA")
                       : QStringLiteral(" ORDER BY NOME COLLATE PT_BR, DATA, HORA"));
        relSaidasPorPaciente->groups().front()->setExpression(QSaidaPaciente,
                                                   porCodigo ? QStringLiteral("CODIGO") : QStringLiteral("NOME"));
        colunasPorPaciente();
        r = relSaidasPorPaciente;
    }
    subtitulo(*r, linhaPeriodo());
    return r;
}

// The site and the operator get the room their longest values in the rows
// read need, taken from the medicine's name (which wraps at word
// boundaries), so that neither breaks over lines while the name has room
// to give; when both together would leave the name less than its least
// width, the shorter keeps its need up to half of what is left and they
// wrap at word boundaries too. The quantity and the totals under it
// follow the name's column.
void TFluxo::colunasPorPaciente()
{
    const QFont texto = report::arial(10);
    auto precisa = [&](const char* campo) {
        // A little over the text's own width, so that measuring and laying
        // out never disagree by a rounding.
        const double largura = report::widestText(QSaidaPaciente, QString::fromLatin1(campo), texto);
        return std::max(kColunaMinima, largura + kFolga + 0.2);
    };
    double unidade = precisa("UNIDADE"), operador = precisa("OPERADOR");
    const double livre = kFimDaLinha - kInicioMedicamento - kLarguraQuantidade - kMedicamentoMinimo;
    if (unidade + operador > livre) {
        const double metade = livre / 2;
        if (unidade <= metade) operador = livre - unidade;
        else if (operador <= metade) unidade = livre - operador;
        else unidade = operador = metade;
    }
    const double medicamento = kFimDaLinha - kInicioMedicamento - kLarguraQuantidade - unidade - operador;
    const double quantidade = kInicioMedicamento + medicamento;
    auto coloca = [this](const char* nome, double x, double largura) {
        if (report::Element* e = relSaidasPorPaciente->element(QString::fromLatin1(nome))) {
            e->rect.moveLeft(x);
            e->rect.setWidth(largura);
        }
    };
    coloca("MEDICAMENTO", kInicioMedicamento, medicamento - kFolga);
    coloca("QUANTIDADE", quantidade, kLarguraQuantidade - kFolga);
    coloca("UNIDADE", quantidade + kLarguraQuantidade, unidade - kFolga);
    coloca("OPERADOR", quantidade + kLarguraQuantidade + unidade, operador - kFolga);
    // The totals' captions end where the quantity's column starts.
    coloca("QRLabelTotalPaciente", 0, quantidade);
    coloca("TotalPaciente", quantidade, kLarguraQuantidade);
    coloca("QRLabelTotal", 0, quantidade);
    coloca("TotalGeral", quantidade, kLarguraQuantidade);
}

void TFluxo::mescla(const Filtro& f)
{
    abre(QTotalEntrada, QString::fromLatin1(kTotalEntrada), f, "E.MEDICAMENTO", "E.CODIGOUNIDADE",
         QString::fromLatin1(kGrupoLedger));
    abre(QTotalSaida, QString::fromLatin1(kTotalSaida), f, "S.MEDICAMENTO", "S.CODIGOUNIDADE",
         QString::fromLatin1(kGrupoLedger));
    abre(QTotalExclusao, QString::fromLatin1(kTotalExclusao), f, "X.MEDICAMENTO", "X.CODIGOUNIDADE",
         QString::fromLatin1(kGrupoLedger));
    // The current stock (no period): with one site only its lots are summed,
    // every medicine staying.
    QString estoque = QStringLiteral("SELECT M.CODIGO, M.NOME, SUM(L.QUANTIDADE) TOTAL FROM MEDICAMENTOS M "
                                     "LEFT JOIN LOTES L ON (L.MEDICAMENTO = M.CODIGO");
    if (f.unidade) estoque += QStringLiteral(" AND L.CODIGOUNIDADE = :UNIDADE");
    estoque += QStringLiteral(")");
    if (f.medicamento) estoque += QStringLiteral(" WHERE (M.CODIGO = :MEDICAMENTO)");
    QTotalEstoque->close();
    QTotalEstoque->setCommandText(estoque + QString::fromLatin1(kGrupoTotal));
    if (f.medicamento) QTotalEstoque->paramByName(QStringLiteral("MEDICAMENTO")).setValue(*f.medicamento);
    if (f.unidade) QTotalEstoque->paramByName(QStringLiteral("UNIDADE")).setValue(*f.unidade);
    QTotalEstoque->open();

    DataSet* aux = Datacliente->TBAuxFluxo;
    aux->emptyDataSet();
    aux->setIndexName({});

    QPointer<core::TProgresso> progresso = new core::TProgresso;
    // Gone at the end, also when the work fails half-way.
    const auto fim = qScopeGuard([&progresso] { delete progresso.data(); });
    progresso->show();
    progresso->setMaxValue(QTotalEntrada->recordCount() + QTotalSaida->recordCount() +
                           QTotalExclusao->recordCount() + QTotalEstoque->recordCount());
    auto passo = [&] {
        if (progresso) progresso->passo();
    };

    // Per medicine listed: the period's entries, exits and removals, and
    // what moved after the period (exact, in thousandths).
    struct Linha {
        QVariant nome;
        qint64 entrada = 0, saida = 0, exclusao = 0, depois = 0;
    };
    QMap<int, Linha> linhas;
    QHash<int, qint64> depois;  // net entry after the period, every medicine
    auto milesimos = [](DataSet* q, const char* campo) {
        return q->fieldByName(QString::fromLatin1(campo))->asDecimal(3).rescaled(3).units;
    };
    // sinal: +1 for entries, -1 for exits and removals.
    auto soma = [&](DataSet* q, qint64 Linha::*coluna, int sinal) {
        q->disableControls();
        for (q->first(); !q->eof(); q->next()) {
            const int codigo = q->fieldByName(QStringLiteral("CODIGO"))->asInteger();
            const qint64 total = milesimos(q, "TOTAL");
            depois[codigo] += sinal * milesimos(q, "DEPOIS");
            if (total != 0) {
                Linha& l = linhas[codigo];
                l.nome = valorDoCampo(q, "NOME");
                l.*coluna = total;
            }
            passo();
        }
        q->enableControls();
    };
    soma(QTotalEntrada, &Linha::entrada, 1);
    soma(QTotalSaida, &Linha::saida, -1);
    soma(QTotalExclusao, &Linha::exclusao, -1);

    // The last column is the stock now. The stock at the start of the
    // period is the stock now less what moved after the period and in it.
    auto numero = [](qint64 milesimos) { return double(milesimos) / 1000.0; };
    QTotalEstoque->disableControls();
    for (QTotalEstoque->first(); !QTotalEstoque->eof(); QTotalEstoque->next()) {
        const int codigo = QTotalEstoque->fieldByName(QStringLiteral("CODIGO"))->asInteger();
        const auto l = linhas.constFind(codigo);
        if (l != linhas.constEnd()) {
            const qint64 atual = milesimos(QTotalEstoque, "TOTAL");
            const qint64 final = atual - depois.value(codigo);
            const qint64 inicial = final - l->entrada + l->saida + l->exclusao;
            aux->append();
            aux->fieldByName(QStringLiteral("Codigo"))->setValue(codigo);
            aux->fieldByName(QStringLiteral("Nome"))->setValue(l->nome);
            aux->fieldByName(QStringLiteral("Inicial"))->setValue(numero(inicial));
            aux->fieldByName(QStringLiteral("Entrada"))->setValue(numero(l->entrada));
            aux->fieldByName(QStringLiteral("Saida"))->setValue(numero(l->saida));
            aux->fieldByName(QStringLiteral("Exclusao"))->setValue(numero(l->exclusao));
            aux->fieldByName(QStringLiteral("Estoque"))->setValue(numero(atual));
            aux->post();
        }
        passo();
    }
    QTotalEstoque->enableControls();
}

void TFluxo::imprimirClick()
{
    ui::guarded([this] {
        report::Report* r = consulta();
        report::preview(*r);
    });
}

}  // namespace vitaro::pharmacy
