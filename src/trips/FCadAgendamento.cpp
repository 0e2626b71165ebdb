/*
 * Edits the one-off trip appointments of one date. The date box drives listaDoDia, which reopens
 * the shared table TBAgendamento for the typed date, and the record buttons edit its rows through
 * DsAgendamento. Each save stamps the row with the box's date; each save or deletion rebuilds the
 * trip board when one is open. The patients button fills the patient's code and name from the
 * patients window and locks the name until the row is saved or cancelled. At opening the board's
 * date is used, else today's.
 */
#include "trips/FCadAgendamento.h"

#include "platform/ui/Application.h"
#include "patients/FCadAss.h"
#include "core/Calendario.h"
#include "platform/system/Clock.h"
#include "platform/dataset/Convert.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DayView.h"
#include "trips/FAgendamento.h"
#include "platform/ui/FormManager.h"
#include "platform/dataset/Masks.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "platform/ui/RecordButtons.h"
#include "data/Datacliente.h"
#include "platform/ui/UserEntry.h"
#include "trips/Viagens.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vitaro::trips {

using data::Datacliente;
using dataset::DataSet;

TCadAgendamento::TCadAgendamento(QWidget* parent) : ui::Form(parent), m_dados(this)
{
    setObjectName(QStringLiteral("CadAgendamento"));
    setWindowTitle(QStringLiteral("Cadastro de Agendamento de viagens"));
    setFixedFrame();
    dataset::DataSource* fonte = Datacliente->DsAgendamento;

    // The referral places are created before caixaSetor needs them and opened once the first list
    // is loaded.
    ZLocalEncaminhamento = m_dados.lista(QStringLiteral("ZLocalEncaminhamento"), core::Lista::LocaisEncaminhamento);

    auto* raiz = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Data:"), this));
    dataAgendamentos = new ui::MaskEdit(dataset::masks::Date, this);
    dataAgendamentos->setObjectName(QStringLiteral("dataAgendamentos"));
    topo->addWidget(dataAgendamentos);
    diaSemana = new QLabel(QStringLiteral("Dia da Semana"), this);
    diaSemana->setObjectName(QStringLiteral("diaSemana"));
    topo->addWidget(diaSemana, 1);
    raiz->addLayout(topo);

    auto* botoes = new QHBoxLayout;
    linhaRegistro.make(this, ui::RecordButtonRow::names(QStringLiteral("Btn")), botoes);
    cadastroPacientes = ui::makeButton(this, QStringLiteral("cadastroPacientes"), QString());
    cadastroPacientes->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    cadastroPacientes->setToolTip(QStringLiteral("Cadastro de Pacientes"));
    botoes->addWidget(cadastroPacientes);
    botoes->addStretch(1);
    raiz->addLayout(botoes);

    auto* grade = new QGridLayout;
    std::tie(horaSaida, paciente, destino) = linhaDaViagem(grade, this, fonte);
    horaConsulta = ui::addCaptionedEdit(grade, this, 2, 0, 1, QStringLiteral("horaConsulta"), fonte,
                                        QStringLiteral("HORACONSULTA"), QStringLiteral("Hora Consulta"));
    setor = caixaSetor(grade, this, fonte, ZLocalEncaminhamento, 2, 1, 2);
    acompanhante = ui::addCaptionedEdit(grade, this, 2, 3, 1, QStringLiteral("acompanhante"), fonte,
                                        QStringLiteral("ACOMPANHANTE"), QStringLiteral("Acompanhante"));
    localEspera = ui::addCaptionedEdit(grade, this, 4, 0, 3, QStringLiteral("localEspera"), fonte,
                                       QStringLiteral("LOCALESPERA"), QStringLiteral("Local de Espera"));
    quilometragem = ui::addCaptionedEdit(grade, this, 4, 3, 1, QStringLiteral("quilometragem"), fonte,
                                         QStringLiteral("QUILOMETRAGEM"), QStringLiteral("Quilometragem"));
    raiz->addLayout(grade);

    lista = listaDeAgendamentos(this, fonte);
    raiz->addWidget(lista, 1);

    auto* rodape = new QHBoxLayout;
    rodape->addStretch(1);
    BtnFechar = ui::makeButton(this, QStringLiteral("BtnFechar"), QStringLiteral("&Fechar"));
    rodape->addWidget(BtnFechar);
    raiz->addLayout(rodape);

    m_botoes = linhaRegistro.bind(fonte, this, false);
    m_botoes->setFirstControl(horaSaida);
    m_botoes->savePrompt = QStringLiteral("Salvar as alterações ?");
    m_botoes->deleteOnlyOnYes = true;
    // Grava: the date of the window's box, which must hold one.
    m_botoes->beforeGrava = [this] {
        // DATA is never typed. It is read from the box when the row is saved, and requiredDate
        // insists the box holds a date before the field is set.
        const QDate dia = dataset::requiredDate(dataAgendamentos->fullText());
        Datacliente->TBAgendamento->fieldByName(QStringLiteral("DATA"))->setValue(dia);
        return true;
    };
    // After any save, new or edited, the name is unlocked and the board is rebuilt with the new or
    // changed trip.
    m_botoes->afterGrava = [this](bool) {
        pacienteEditavel();
        refazQuadro();
    };
    m_botoes->afterCancela = [this] { pacienteEditavel(); };
    m_botoes->afterExclui = [this] { refazQuadro(); };

    // The patient button only while browsing.
    auto estado = [this] {
        DataSet* ds = Datacliente->TBAgendamento;
        cadastroPacientes->setEnabled(!(ds->isActive() && ds->isEditing()));
        m_botoes->update();
    };
    connect(fonte, &dataset::DataSource::stateChanged, this, estado);
    for (ui::DBEdit* e : {horaSaida, paciente, destino, horaConsulta, acompanhante, localEspera, quilometragem})
        connect(e, &QLineEdit::textChanged, this, estado);
    connect(setor, &ui::DBLookupComboBox::picked, this, estado);

    // The button clicks go through the form's own slots, which forward each one to the bound
    // record buttons.
    linhaRegistro.onClicks(this, &TCadAgendamento::novo, &TCadAgendamento::grava, &TCadAgendamento::cancela,
                           &TCadAgendamento::exclui);
    connect(cadastroPacientes, &QPushButton::clicked, this, &TCadAgendamento::cadastroPacientesClick);
    closesOnClick(BtnFechar);
    // Entering the date box or the list with a change pending asks first.
    new ui::UserEntry({dataAgendamentos, lista}, [this] { m_botoes->askSave(); }, this);

    // Opening: the board's date, else today's.
    const QString doQuadro = Agendamento ? Agendamento->textoData() : QString();
    const std::optional<QDate> dia = dataset::typedDate(doQuadro);
    const QDate inicial = dia ? *dia : system::now().date();
    dataAgendamentos->setText(inicial.toString(QStringLiteral("dd/MM/yyyy")));
    // The label and the list are set here by hand, because the box's textChanged is connected only
    // below, after this first fill.
    diaSemana->setText(dataset::diadasemana(inicial));
    listaDoDia(inicial);
    ZLocalEncaminhamento->open();
    connect(dataAgendamentos, &QLineEdit::textChanged, this,
            [this] { ui::guarded([this] { dataAgendamentosChange(); }); });
    // The initial state of the patient button and the record buttons, before any signal has fired.
    estado();
}

void TCadAgendamento::listaDoDia(const QDate& dia)
{
    DataSet* ds = Datacliente->TBAgendamento;
    ds->close();
    ds->setCommandText(QStringLiteral("SELECT * FROM AGENDAMENTO WHERE DATA = :DATA ORDER BY HORA"));
    // The parameter is declared as Date on each reopening, before its value is set.
    ds->paramByName(QStringLiteral("DATA")).setDeclaredType(dataset::FieldType::Date);
    ds->paramByName(QStringLiteral("DATA")).setValue(dia);
    ds->open();
}

void TCadAgendamento::dataAgendamentosChange()
{
    // Only a box that yields a date reopens the list; a half-typed or invalid date leaves the
    // previous date's appointments shown.
    if (const std::optional<QDate> dia = ui::DayView{diaSemana, dataAgendamentos}.read()) listaDoDia(*dia);
}

void TCadAgendamento::novo() { m_botoes->novo(); }
void TCadAgendamento::grava() { m_botoes->grava(); }
void TCadAgendamento::cancela() { m_botoes->cancela(); }
void TCadAgendamento::exclui() { m_botoes->exclui(); }

// This undoes the lock that cadastroPacientesClick sets on the name.
void TCadAgendamento::pacienteEditavel() { paciente->setDataReadOnly(false); }

void TCadAgendamento::refazQuadro()
{
    // When the board is closed there is nothing to rebuild.
    if (Agendamento) Agendamento->dataQuadroChange();
}

void TCadAgendamento::cadastroPacientesClick()
{
    // The patients window is created by class name only when none is open. If it still does not
    // exist, or no patient is selected, nothing changes.
    if (!patients::CadAss) ui::FormManager::instance().create(QStringLiteral("TCadAss"));
    patients::TCadAss* cadastro = patients::CadAss;
    if (!cadastro || !cadastro->selecionaPaciente()) return;
    DataSet* ds = Datacliente->TBAgendamento;
    // While browsing, a pick starts a new appointment; a row already in edit receives the patient
    // instead.
    if (!ds->isEditing()) m_botoes->novo();
    DataSet* pacientes = Datacliente->TBPacientes;
    ds->fieldByName(QStringLiteral("CODIGOPACIENTE"))
        ->setValue(pacientes->fieldByName(QStringLiteral("CODIGO"))->value());
    ds->fieldByName(QStringLiteral("PACIENTE"))->setValue(pacientes->fieldByName(QStringLiteral("NOME"))->value());
    // The name now matches CODIGOPACIENTE, so it is locked against typing until the row is saved
    // or cancelled.
    paciente->setDataReadOnly(true);
}

bool TCadAgendamento::canClose()
{
    // When the save prompt fails inside guarded, the window stays open.
    if (!ui::guarded([this] { m_botoes->askSave(); })) return false;
    // An appointment that could not be saved keeps the window open.
    return !Datacliente->TBAgendamento->isEditing() && ui::Form::canClose();
}

}  // namespace vitaro::trips
