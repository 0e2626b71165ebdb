/*
 * Shows and edits the trip history of one vehicle, the one current in the vehicles window when
 * this window opens. exibirHistoricoClick reopens the shared table TBSaidaVeiculos with that
 * vehicle's departures within the typed period. The record buttons edit those rows through
 * DSSaidaVeiculos. A save is refused when the arrival comes before the departure, warns when the
 * departure lies outside the period, and always stamps the vehicle. The drivers of FUNCIONARIOS
 * feed the motorista lookup. At opening the last seven days up to today are shown.
 */
#include "trips/FHistoricoViagem.h"

#include "platform/ui/Application.h"
#include "platform/system/Clock.h"
#include "platform/dataset/Convert.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "trips/FVeiculos.h"
#include "platform/dataset/Masks.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "platform/ui/RecordButtons.h"
#include "data/Datacliente.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vitaro::trips {

using data::Datacliente;
using dataset::DataSet;

namespace {

// The error shown when chegadaAntesDaSaida refuses a save.
const QString kChegadaAntesDaSaida = QStringLiteral("A chegada é anterior à saída!!! Verifique as datas e horas da viagem.");

// Whether the trip arrives before it departs: by date, and on the same
// day by time when both times are given. A trip without an arrival date
// (or without a departure date) is left as typed.
bool chegadaAntesDaSaida(const DataSet& ds)
{
    const dataset::Field* dataSaida = ds.fieldByName(QStringLiteral("DATASAIDA"));
    const dataset::Field* dataChegada = ds.fieldByName(QStringLiteral("DATACHEGADA"));
    if (dataSaida->isNull() || dataChegada->isNull()) return false;
    // Different days are decided by the date alone, whatever the times; an arrival date one day
    // before the departure returns true.
    if (dataChegada->asDate() != dataSaida->asDate()) return dataChegada->asDate() < dataSaida->asDate();
    const dataset::Field* horaSaida = ds.fieldByName(QStringLiteral("HORARIOSAIDA"));
    const dataset::Field* horaChegada = ds.fieldByName(QStringLiteral("HORARIOCHEGADA"));
    // On the same day, departure 14:00 and arrival 09:00 return true; a missing time on either
    // side returns false.
    return !horaSaida->isNull() && !horaChegada->isNull() && horaChegada->asTime() < horaSaida->asTime();
}

// One captioned edit of a group: the member it goes into, its objectName,
// its field and its caption.
struct CampoDoGrupo {
    // Points at the form's member, which grupoDeCampos fills with the edit it creates.
    ui::DBEdit** edit;
    const char* nome;
    const char* campo;
    const char* rotulo;
};

// A group box (objectName, title) holding captioned edits side by side.
QGroupBox* grupoDeCampos(QWidget* dono, const char* nome, const char* titulo, dataset::DataSource* fonte,
                         std::initializer_list<CampoDoGrupo> campos)
{
    // Titles and captions are decoded as UTF-8 because they carry accents; object and field names
    // are read as Latin-1.
    auto* grupo = new QGroupBox(QString::fromUtf8(titulo), dono);
    grupo->setObjectName(QString::fromLatin1(nome));
    auto* grade = new QGridLayout(grupo);
    int coluna = 0;
    // All edits share row 0 of the grid, one column each in list order; the Origem group, for
    // example, fills columns 0 to 3.
    for (const CampoDoGrupo& c : campos)
        *c.edit = ui::addCaptionedEdit(grade, grupo, 0, coluna++, 1, QString::fromLatin1(c.nome), fonte,
                                       QString::fromLatin1(c.campo), QString::fromUtf8(c.rotulo));
    return grupo;
}

}  // namespace

THistoricoViagem::THistoricoViagem(QWidget* parent) : ui::Form(parent), m_dados(this)
{
    setObjectName(QStringLiteral("HistoricoViagem"));
    setWindowTitle(QStringLiteral("Histórico de Viagens"));
    setFixedFrame();
    // A copy of the vehicle key is taken once. Later moves in the vehicles window change neither
    // the history shown nor the VEICULO of a save. Without that window the key is an empty
    // QVariant.
    m_veiculo = Veiculos ? Veiculos->veiculoAtual() : QVariant();
    dataset::DataSource* fonte = Datacliente->DSSaidaVeiculos;

    TBFuncionarios = m_dados.dataset(QStringLiteral("TBFuncionarios"),
                                     QStringLiteral("SELECT CODIGO, NOME FROM FUNCIONARIOS ORDER BY NOME COLLATE PT_BR"));
    // This source gives the motorista lookup its list of drivers.
    auto* dsFuncionarios = new dataset::DataSource(TBFuncionarios, this);
    dsFuncionarios->setObjectName(QStringLiteral("DSFuncionarios"));

    auto* raiz = new QVBoxLayout(this);
    auto* cima = new QHBoxLayout;
    raiz->addLayout(cima);
    // Each column is given as field, title and width in pixels.
    lista = ui::makeGrid(this, QStringLiteral("lista"), fonte,
                         {{QStringLiteral("DATASAIDA"), QStringLiteral("DATA"), 80},
                          {QStringLiteral("ORIGEM"), QStringLiteral("ORIGEM"), 160},
                          {QStringLiteral("DESTINO"), QStringLiteral("DESTINO"), 160}});
    lista->setMinimumSize(440, 200);
    cima->addWidget(lista, 1);

    auto* lado = new QVBoxLayout;
    cima->addLayout(lado);
    linhaRegistro.make(this, ui::RecordButtonRow::names(QStringLiteral("Btn")), lado);
    auto* periodo = new QGroupBox(QStringLiteral("Período de Apuração"), this);
    periodo->setObjectName(QStringLiteral("periodo"));
    auto* p = new QGridLayout(periodo);
    dataInicial = new ui::MaskEdit(dataset::masks::Date, periodo);
    dataInicial->setObjectName(QStringLiteral("dataInicial"));
    dataFinal = new ui::MaskEdit(dataset::masks::Date, periodo);
    dataFinal->setObjectName(QStringLiteral("dataFinal"));
    p->addWidget(new QLabel(QStringLiteral("De"), periodo), 0, 0);
    p->addWidget(dataInicial, 0, 1);
    p->addWidget(new QLabel(QStringLiteral("até"), periodo), 1, 0);
    p->addWidget(dataFinal, 1, 1);
    exibirHistorico = ui::makeButton(periodo, QStringLiteral("exibirHistorico"), QStringLiteral("Exibir Histórico"));
    p->addWidget(exibirHistorico, 2, 0, 1, 2);
    lado->addWidget(periodo);
    lado->addStretch(1);

    raiz->addWidget(grupoDeCampos(this, "origem", "Origem", fonte,
                                  {{&cidadeOrigem, "cidadeOrigem", "ORIGEM", "Cidade"},
                                   {&dataSaida, "dataSaida", "DATASAIDA", "Data da Saída"},
                                   {&horaSaida, "horaSaida", "HORARIOSAIDA", "Hora da Saída"},
                                   {&kmSaida, "kmSaida", "KMSAIDA", "Km (Saída)"}}));
    raiz->addWidget(grupoDeCampos(this, "destino", "Destino", fonte,
                                  {{&cidadeDestino, "cidadeDestino", "DESTINO", "Cidade"},
                                   {&dataChegada, "dataChegada", "DATACHEGADA", "Data (Chegada)"},
                                   {&horaChegada, "horaChegada", "HORARIOCHEGADA", "Hora (Chegada)"}}));
    auto* baixo = new QGridLayout;
    auto* rotulo = new QLabel(QStringLiteral("Motorista"), this);
    // The lookup stores the driver's CODIGO in MOTORISTA and shows the matching NOME; the list
    // drops down four rows at a time.
    motorista = new ui::DBLookupComboBox(this);
    motorista->setObjectName(QStringLiteral("motorista"));
    motorista->setDataSource(fonte);
    motorista->setDataField(QStringLiteral("MOTORISTA"));
    motorista->setListSource(dsFuncionarios);
    motorista->setKeyField(QStringLiteral("CODIGO"));
    motorista->setListField(QStringLiteral("NOME"));
    motorista->setDropDownRows(4);
    rotulo->setBuddy(motorista);
    baixo->addWidget(rotulo, 0, 0);
    baixo->addWidget(motorista, 1, 0);
    observacao = ui::addCaptionedEdit(baixo, this, 0, 1, 1, QStringLiteral("observacao"), fonte,
                                      QStringLiteral("OBSERVACAO"), QStringLiteral("Observação"));
    raiz->addLayout(baixo);

    m_botoes = linhaRegistro.bind(fonte, this);
    m_botoes->setGrid(lista, true);
    m_botoes->setFirstControl(cidadeOrigem);
    // Both dates start as today, so a new trip passes the order check unless its times are
    // inverted.
    m_botoes->afterNovo = [] {
        DataSet* ds = Datacliente->TBSaidaVeiculos;
        const QDate hoje = system::now().date();
        ds->fieldByName(QStringLiteral("DATACHEGADA"))->setValue(hoje);
        ds->fieldByName(QStringLiteral("DATASAIDA"))->setValue(hoje);
    };
    m_botoes->beforeGrava = [this] {
        DataSet* ds = Datacliente->TBSaidaVeiculos;
        // A trip that arrives before it departs is refused and stays in edit.
        if (chegadaAntesDaSaida(*ds)) {
            ui::messageDlg(kChegadaAntesDaSaida, ui::MsgKind::Error);
            return false;
        }
        // A trip departing outside the period shown is saved all the same,
        // after a warning; boxes that hold no date warn of nothing.
        const dataset::Field* saida = ds->fieldByName(QStringLiteral("DATASAIDA"));
        const std::optional<QDate> de = dataset::typedDate(dataInicial->fullText());
        const std::optional<QDate> ate = dataset::typedDate(dataFinal->fullText());
        // With a period from the 1st to the 8th, a departure on the 9th warns but still saves. An
        // empty or invalid box leaves its side unchecked.
        if (!saida->isNull() && ((de && *de > saida->asDate()) || (ate && *ate < saida->asDate()))) {
            ui::messageDlg(QStringLiteral("Seu registro de histórico será gravado, mas não poderá ser visualizado por "
                                          "estar fora do período de apuração. Para visualizá-lo redefina o período de "
                                          "apuração!!!"),
                           ui::MsgKind::Warning);
        }
        // VEICULO is set on every save, new or edited, to the key taken at opening.
        ds->fieldByName(QStringLiteral("VEICULO"))->setValue(m_veiculo);
        return true;
    };
    m_botoes->afterGrava = [](bool) {
        // The list of the last "Exibir Histórico" again, with the trip's key.
        DataSet* ds = Datacliente->TBSaidaVeiculos;
        // refresh re-reads the open query, so its period and vehicle stay those of the last list
        // shown.
        if (ds->isActive()) ds->refresh();
    };

    connect(exibirHistorico, &QPushButton::clicked, this, &THistoricoViagem::exibirHistoricoClick);
    // Each keystroke and each driver pick refreshes which record buttons are enabled.
    for (ui::DBEdit* e :
         {cidadeOrigem, dataSaida, horaSaida, kmSaida, cidadeDestino, dataChegada, horaChegada, observacao})
        connect(e, &QLineEdit::textChanged, m_botoes, &ui::RecordButtons::update);
    connect(motorista, &ui::DBLookupComboBox::picked, m_botoes, &ui::RecordButtons::update);

    // Opening: the drivers, the last seven days and today.
    TBFuncionarios->open();
    const QDate hoje = system::now().date();
    // BETWEEN includes both ends, so the first list covers eight calendar days: seven days back
    // through today.
    dataInicial->setText(hoje.addDays(-7).toString(QStringLiteral("dd/MM/yyyy")));
    dataFinal->setText(hoje.toString(QStringLiteral("dd/MM/yyyy")));
    exibirHistoricoClick();
}

void THistoricoViagem::exibirHistoricoClick()
{
    DataSet* ds = Datacliente->TBSaidaVeiculos;
    // A trip being typed is saved or dropped as the user says, never lost
    // by the list closing under it; Esc keeps it pending, the list as it is.
    m_botoes->askSave();
    // A row still in edit returns early, leaving the list and its query untouched.
    if (ds->isEditing()) return;
    // The table is closed before the period is read; the new command and its parameters go onto
    // the closed table.
    ds->close();
    const auto [de, ate] =
        dataset::requiredPeriod(dataInicial->fullText(), dataFinal->fullText(), dataset::kPeriodoInvertido);
    ds->setCommandText(QStringLiteral("SELECT * FROM SAIDAVEICULOS WHERE (DATASAIDA BETWEEN :DE AND :ATE) AND "
                                      "(VEICULO = :VEICULO) ORDER BY DataSaida, HorarioSaida"));
    ds->paramByName(QStringLiteral("DE")).setValue(de);
    ds->paramByName(QStringLiteral("ATE")).setValue(ate);
    ds->paramByName(QStringLiteral("VEICULO")).setValue(m_veiculo);
    ds->open();
}

bool THistoricoViagem::canClose()
{
    // When the save prompt fails inside guarded, the window stays open; a row still in edit keeps
    // it open too.
    if (!ui::guarded([this] { m_botoes->askSave(); })) return false;
    return !Datacliente->TBSaidaVeiculos->isEditing() && ui::Form::canClose();
}

void THistoricoViagem::formClose()
{
    // Both tables are closed in one guarded call, and the base formClose runs afterwards in either
    // case.
    ui::guarded([this] {
        Datacliente->TBSaidaVeiculos->close();
        TBFuncionarios->close();
    });
    ui::Form::formClose();
}

}  // namespace vitaro::trips
