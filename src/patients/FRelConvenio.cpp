#include "patients/FRelConvenio.h"

#include "platform/ui/Application.h"
#include "platform/system/Clock.h"
#include "platform/report/Columns.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Modal.h"
#include "platform/report/Preview.h"
#include "core/Relatorios.h"
#include "platform/report/Report.h"
#include "platform/ui/SearchFrame.h"
#include "platform/dataset/TextSearch.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace vitaro::patients {

using dataset::DataSet;
using dataset::FieldType;
using report::Band;
using report::BandType;

namespace {

// Every value is bound; the search text as wide as its box.
constexpr int kTamanhoBuscaConvenio = 255;
const QString kExames = QStringLiteral(
    "SELECT ESTABELECIMENTO, EXAMECONSULTA, DESCRICAO FROM EXAMECONSULTACONVENIOS WHERE ESTABELECIMENTO = :CONVENIO "
    "ORDER BY DESCRICAO COLLATE PT_BR");
// The code as typed begins the patient's code; the name anywhere in the
// patient's name, whatever its accents and case.
const QString kPacientes =
    QStringLiteral("SELECT CODIGO, NOME FROM PACIENTES WHERE CAST(CODIGO AS VARCHAR(40)) STARTING WITH "
                   "CAST(:NOME AS VARCHAR(255)) OR ") +
    dataset::sqlContains(QStringLiteral("NOME"), QStringLiteral("NOME"), kTamanhoBuscaConvenio);
const QString kNumeroExames = QStringLiteral(
    "SELECT P.EXAMECONSULTA, COUNT(P.CODIGOEXAMECONSULTA) QUANTIDADEEXAMES, COALESCE(E.VALOR, 0) VALOREXAME, "
    "COUNT(P.CODIGOEXAMECONSULTA) * COALESCE(E.VALOR, 0) VALORTOTAL FROM PACIENTESCONVENIO P LEFT JOIN "
    "EXAMECONSULTACONVENIOS E ON (P.CODIGOEXAMECONSULTA = E.EXAMECONSULTA) WHERE (P.CODIGOCONVENIO = :CONVENIO) AND "
    "(P.DATA BETWEEN :DATAINICIAL AND :DATAFINAL) GROUP BY 1, 3");
const QString kExamePaciente = QStringLiteral(
    "SELECT PC.DATA, PC.HORA, PC.NOMECONVENIO, PC.EXAMECONSULTA, COALESCE(P.NOME, 'Não Consta') PACIENTE FROM "
    "PACIENTESCONVENIO PC LEFT JOIN PACIENTES P ON (PC.PACIENTE = P.CODIGO) WHERE (PC.DATA BETWEEN :DATAINICIAL AND "
    ":DATAFINAL) AND (PC.CODIGOCONVENIO = :CONVENIO) AND (PC.CODIGOEXAMECONSULTA = :EXAME) ORDER BY PC.DATA, PC.HORA");
const QString kPacienteExame = QStringLiteral(
    "SELECT PC.DATA, PC.HORA, PC.NOMECONVENIO, PC.EXAMECONSULTA, COALESCE(P.NOME, 'Não Consta') PACIENTE FROM "
    "PACIENTESCONVENIO PC LEFT JOIN PACIENTES P ON (PC.PACIENTE = P.CODIGO) WHERE (PC.DATA BETWEEN :DATAINICIAL AND "
    ":DATAFINAL) AND (PC.PACIENTE = :PACIENTE) ORDER BY PC.DATA, PC.HORA");

// The current row's value of a column (NULL when closed or empty).
QVariant atualConvenio(DataSet* ds, const char* coluna)
{
    if (!ds->isActive() || ds->isEmpty()) return {};
    return ds->fieldByName(QString::fromLatin1(coluna))->value();
}

void tipos(DataSet* ds, std::initializer_list<std::pair<const char*, FieldType>> params)
{
    for (const auto& [nome, tipo] : params) ds->params().declare(QString::fromLatin1(nome), tipo);
}

}  // namespace

TRelConvenio::TRelConvenio(QWidget* parent) : ui::Form(parent), m_dados(this)
{
    setObjectName(QStringLiteral("RelConvenio"));
    setWindowTitle(QStringLiteral("Relatório de Convênios"));
    setFixedFrame();

    // Every dataset opens through the data module, as every window's.
    TBConvenios = m_dados.lista(QStringLiteral("TBConvenios"), core::Lista::Convenios);
    TBExames = m_dados.dataset(QStringLiteral("TBExames"), kExames);
    TBPacientes = m_dados.dataset(QStringLiteral("TBPacientes"), kPacientes);
    QNumeroExames = m_dados.dataset(QStringLiteral("QNumeroExames"), kNumeroExames);
    QExamePaciente = m_dados.dataset(QStringLiteral("QExamePaciente"), kExamePaciente);
    QPacienteExame = m_dados.dataset(QStringLiteral("QPacienteExame"), kPacienteExame);
    tipos(TBExames, {{"CONVENIO", FieldType::Integer}});
    tipos(TBPacientes, {{"NOME", FieldType::String}});
    tipos(QNumeroExames, {{"CONVENIO", FieldType::Integer}, {"DATAINICIAL", FieldType::Date}, {"DATAFINAL", FieldType::Date}});
    tipos(QExamePaciente, {{"CONVENIO", FieldType::Integer}, {"EXAME", FieldType::Integer},
                           {"DATAINICIAL", FieldType::Date}, {"DATAFINAL", FieldType::Date}});
    tipos(QPacienteExame, {{"PACIENTE", FieldType::String}, {"DATAINICIAL", FieldType::Date}, {"DATAFINAL", FieldType::Date}});

    auto* raiz = new QVBoxLayout(this);
    periodo = ui::addPeriodBoxes(this, QStringLiteral("Período de Apuração"));
    periodo.group->setObjectName(QStringLiteral("GroupBox1"));
    raiz->addWidget(periodo.group);

    auto* tipo = new QGroupBox(QStringLiteral("Tipo de Relatório"), this);
    tipo->setObjectName(QStringLiteral("GroupBox2"));
    auto* linhaTipo = new QHBoxLayout(tipo);
    RadioButton1 = new QRadioButton(QStringLiteral("Relatório por Convênio"), tipo);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(QStringLiteral("Relatório por Paciente"), tipo);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    linhaTipo->addWidget(RadioButton1);
    linhaTipo->addWidget(RadioButton2);
    raiz->addWidget(tipo);

    // The agreement options and the patient search share one place.
    auto* lugar = m_lugar = new QStackedLayout;
    GroupBox3 = new QGroupBox(this);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    auto* g3 = new QGridLayout(GroupBox3);
    auto lookup = [this](const char* nome, DataSet* lista, const char* chave, const char* mostrado) {
        auto* c = new ui::DBLookupComboBox(GroupBox3);
        c->setObjectName(QString::fromLatin1(nome));
        c->setListSource(new dataset::DataSource(lista, this));
        c->setKeyField(QString::fromLatin1(chave));
        c->setListField(QString::fromLatin1(mostrado));
        c->setMinimumWidth(300);
        return c;
    };
    auto* rotulo = new QLabel(QStringLiteral("Convênio"), GroupBox3);
    DBLookupComboBox1 = lookup("DBLookupComboBox1", TBConvenios, "CODIGO", "NOME");
    rotulo->setBuddy(DBLookupComboBox1);
    DBLookupComboBox2 = lookup("DBLookupComboBox2", TBExames, "EXAMECONSULTA", "DESCRICAO");
    DBLookupComboBox2->setEnabled(false);
    RadioButton3 = new QRadioButton(QStringLiteral("Relacionar todos os exames"), GroupBox3);
    RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
    RadioButton3->setChecked(true);
    RadioButton4 = new QRadioButton(QStringLiteral("Relacionar somente o exame"), GroupBox3);
    RadioButton4->setObjectName(QStringLiteral("RadioButton4"));
    g3->addWidget(rotulo, 0, 0);
    g3->addWidget(DBLookupComboBox1, 0, 1);
    g3->addWidget(RadioButton3, 1, 0, 1, 2);
    g3->addWidget(RadioButton4, 2, 0);
    g3->addWidget(DBLookupComboBox2, 2, 1);
    lugar->addWidget(GroupBox3);

    GroupBox4 = new QGroupBox(this);
    GroupBox4->setObjectName(QStringLiteral("GroupBox4"));
    auto* g4 = new QVBoxLayout(GroupBox4);
    auto* dica = new QLabel(QStringLiteral("Digite o código ou nome do paciente e tecle ENTER"), GroupBox4);
    dica->setObjectName(QStringLiteral("Label3"));
    Edit1 = new QLineEdit(GroupBox4);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(kTamanhoBuscaConvenio);
    DBGrid1 = new ui::DBGrid(GroupBox4);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(new dataset::DataSource(TBPacientes, this));
    DBGrid1->setColumns({{QStringLiteral("CODIGO"), QStringLiteral("Código"), 130},
                         {QStringLiteral("NOME"), QStringLiteral("Nome"), 300}});
    DBGrid1->setMinimumHeight(140);
    g4->addWidget(dica);
    g4->addWidget(Edit1);
    g4->addWidget(DBGrid1);
    lugar->addWidget(GroupBox4);
    raiz->addLayout(lugar);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    BitBtn1 = ui::makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("Imprimir"));
    botoes->addWidget(BitBtn1);
    raiz->addLayout(botoes);

    for (QRadioButton* r : {RadioButton1, RadioButton2})
        connect(r, &QRadioButton::clicked, this, &TRelConvenio::RadioButton1Click);
    for (QRadioButton* r : {RadioButton3, RadioButton4})
        connect(r, &QRadioButton::clicked, this, &TRelConvenio::RadioButton3Click);
    connect(DBLookupComboBox1, &ui::DBLookupComboBox::picked, this, &TRelConvenio::DBLookupComboBox1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TRelConvenio::BitBtn1Click);
    // The window sees every key first: Enter anywhere searches the patients.
    m_teclas = new ui::WindowKeys(this);
    m_teclas->onEnter = [this] {
        FormKeyPress();
        return true;
    };
    onClose = [this] {
        for (DataSet* ds : {TBConvenios, TBExames, TBPacientes, QNumeroExames, QExamePaciente, QPacienteExame})
            ds->close();
    };

    periodo.set(system::today(), system::today());
    TBPacientes->open();  // no search yet: empty
    TBConvenios->open();
    TBExames->open();  // no agreement picked yet: empty
    criaRelatorios();
    RadioButton1Click();
    ui::centerOnScreen(this);
}

TRelConvenio::~TRelConvenio() = default;

report::Report* TRelConvenio::relatorio(std::unique_ptr<report::Report>& dono, const char* nome,
                                        const QString& titulo, DataSet* ds, const QString& rotuloExtra)
{
    dono = std::make_unique<report::Report>(QString::fromLatin1(nome));
    report::Report* r = dono.get();
    r->title = titulo;
    r->dataSet = ds;
    report::PageHeader cab;
    cab.title = titulo;
    Band* banda = core::relatorios::cabecalho(*r, cab);
    if (!rotuloExtra.isEmpty()) {
        // The selection's line under the period.
        const double y = banda->height;
        banda->addLabel({0, y, 55, 5}, rotuloExtra, report::arial(10, true), Qt::AlignLeft | Qt::AlignVCenter,
                        QStringLiteral("RotuloSelecao"));
        banda->addLabel({55, y, 135, 5}, QString(), report::arial(10), Qt::AlignLeft | Qt::AlignVCenter,
                        QStringLiteral("Selecao"));
        banda->height = y + 7;
    }
    return r;
}

void TRelConvenio::criaRelatorios()
{
    const QFont negrito = report::arial(10, true);
    const int esquerda = Qt::AlignLeft | Qt::AlignVCenter;
    auto resumo = [&](report::Report* r, const QString& rotulo, double largura) {
        Band* b = r->addBand(BandType::Summary, 9, QStringLiteral("SummaryBand1"));
        b->addLabel({0, 3, largura, 5}, rotulo, negrito, esquerda, QStringLiteral("QRLabelTotal"));
        return b;
    };

    QuickRep1 = relatorio(m_rep1, "QuickRep1", QStringLiteral("Relatório de Exames / Consultas por Convênio"),
                          QNumeroExames, {});
    report::addColumns(QuickRep1->addBand(BandType::ColumnHeader, 7, QStringLiteral("ColumnHeaderBand1")),
                       QuickRep1->addBand(BandType::Detail, 5, QStringLiteral("DetailBand1")), QNumeroExames,
                       {{"EXAMECONSULTA", "Descrição", 0, 95},
                        {"QUANTIDADEEXAMES", "Quantidade", 95, 27, "", Qt::AlignRight},
                        {"VALOREXAME", "Valor do Exame", 122, 34, "0.00", Qt::AlignRight},
                        {"VALORTOTAL", "Valor Total", 156, 34, "0.00", Qt::AlignRight}});
    resumo(QuickRep1, QStringLiteral("Exames / Consultas realizados:"), 60)
        ->addSum({60, 3, 30, 5}, QNumeroExames, QStringLiteral("QUANTIDADEEXAMES"), {}, report::arial(10), esquerda,
                 QStringLiteral("QRExprTotal"));

    QuickRep2 = relatorio(m_rep2, "QuickRep2", QStringLiteral("Relatório de Pacientes por Exames/Consultas"),
                          QExamePaciente, QStringLiteral("Convênio/Exame ou Consulta:"));
    report::addColumns(QuickRep2->addBand(BandType::ColumnHeader, 7, QStringLiteral("ColumnHeaderBand1")),
                       QuickRep2->addBand(BandType::Detail, 5, QStringLiteral("DetailBand1")), QExamePaciente,
                       {{"DATA", "Data", 0, 25, "dd/mm/yyyy"},
                        {"HORA", "Hora", 25, 15, "hh:mm"},
                        {"PACIENTE", "Paciente", 40, 100}});
    resumo(QuickRep2, QStringLiteral("Total de Pacientes:"), 40)
        ->addCount({40, 3, 30, 5}, report::arial(10), esquerda, QStringLiteral("QRExprTotal"));

    QuickRep3 = relatorio(m_rep3, "QuickRep3", QStringLiteral("Relatório de Exames/Consultas por Paciente"),
                          QPacienteExame, QStringLiteral("Paciente:"));
    report::addColumns(QuickRep3->addBand(BandType::ColumnHeader, 7, QStringLiteral("ColumnHeaderBand1")),
                       QuickRep3->addBand(BandType::Detail, 5, QStringLiteral("DetailBand1")), QPacienteExame,
                       {{"DATA", "Data", 0, 25, "dd/mm/yyyy"},
                        {"HORA", "Hora", 25, 15, "hh:mm"},
                        {"NOMECONVENIO", "Convênio", 40, 60},
                        {"EXAMECONSULTA", "Exame/Consulta", 100, 90}});
    resumo(QuickRep3, QStringLiteral("Total de Pacientes:"), 40)
        ->addCount({40, 3, 30, 5}, report::arial(10), esquerda, QStringLiteral("QRExprTotal"));
}

void TRelConvenio::RadioButton1Click()
{
    const bool porConvenio = RadioButton1->isChecked();
    m_lugar->setCurrentWidget(porConvenio ? static_cast<QWidget*>(GroupBox3) : GroupBox4);
    if (!porConvenio) Edit1->setFocus(Qt::OtherFocusReason);
}

void TRelConvenio::RadioButton3Click() { DBLookupComboBox2->setEnabled(RadioButton4->isChecked()); }

void TRelConvenio::DBLookupComboBox1Click()
{
    TBExames->close();
    TBExames->paramByName(QStringLiteral("CONVENIO")).setValue(atualConvenio(TBConvenios, "CODIGO"));
    TBExames->open();
}

void TRelConvenio::FormKeyPress()
{
    if (!ui::acceptSearchText(Edit1)) return;  // the patients listed stay
    TBPacientes->close();
    TBPacientes->paramByName(QStringLiteral("NOME")).setValue(Edit1->text());
    TBPacientes->open();
}

void TRelConvenio::BitBtn1Click() { report::preview(*consulta()); }

report::Report* TRelConvenio::consulta()
{
    const dataset::Period p = periodo.period();  // a box without a date, or reversed: told, nothing previewed
    auto periodoEm = [&](report::Report* r, DataSet* ds) {
        ds->close();
        ds->paramByName(QStringLiteral("DATAINICIAL")).setValue(p.from);
        ds->paramByName(QStringLiteral("DATAFINAL")).setValue(p.to);
        r->elementAs<report::Label>(QStringLiteral("Subtitulo"))->text = periodo.line();
    };

    if (!RadioButton1->isChecked()) {
        periodoEm(QuickRep3, QPacienteExame);
        const QVariant codigo = atualConvenio(TBPacientes, "CODIGO");
        QPacienteExame->paramByName(QStringLiteral("PACIENTE")).setValue(codigo.isNull() ? QVariant() : QVariant(codigo.toString()));
        QPacienteExame->open();
        QuickRep3->elementAs<report::Label>(QStringLiteral("Selecao"))->text = atualConvenio(TBPacientes, "NOME").toString();
        return QuickRep3;
    }
    const QVariant convenio = atualConvenio(TBConvenios, "CODIGO");
    if (RadioButton3->isChecked()) {
        periodoEm(QuickRep1, QNumeroExames);
        QNumeroExames->paramByName(QStringLiteral("CONVENIO")).setValue(convenio);
        QNumeroExames->open();
        return QuickRep1;
    }
    periodoEm(QuickRep2, QExamePaciente);
    QExamePaciente->paramByName(QStringLiteral("CONVENIO")).setValue(convenio);
    QExamePaciente->paramByName(QStringLiteral("EXAME")).setValue(atualConvenio(TBExames, "EXAMECONSULTA"));
    QExamePaciente->open();
    QuickRep2->elementAs<report::Label>(QStringLiteral("Selecao"))->text =
        DBLookupComboBox1->text() + QLatin1Char('/') + DBLookupComboBox2->text();
    return QuickRep2;
}

}  // namespace vitaro::patients
