/*
 * Lists and edits the weekly trips of one weekday. Picking a day in the combo runs diaSemanaClick,
 * which reopens the shared table TBAgendamentoSemanal for that day, and the record buttons edit
 * its rows through DSAgendamentoSemanal. A save is refused when the period ends before it starts,
 * and each saved row takes the weekday the combo shows. A new row reloads the list and, when the
 * trip board is open, rebuilds the board. Closing the window first asks to save a pending row, and
 * it closes the table.
 */
#include "trips/FAgendamentoSemanal.h"

#include "platform/ui/Application.h"
#include "core/Calendario.h"
#include "platform/system/Clock.h"
#include "platform/dataset/Convert.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "core/Direitos.h"
#include "trips/FAgendamento.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "platform/ui/RecordButtons.h"
#include "data/Datacliente.h"
#include "platform/ui/UserEntry.h"
#include "trips/Viagens.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vitaro::trips {

using data::Datacliente;
using dataset::DataSet;

TAgendamentoSemanal::TAgendamentoSemanal(QWidget* parent) : ui::Form(parent), m_dados(this)
{
    setObjectName(QStringLiteral("AgendamentoSemanal"));
    setWindowTitle(QStringLiteral("Agendamento Semanal de Viagens"));
    setFixedFrame();
    dataset::DataSource* fonte = Datacliente->DSAgendamentoSemanal;

    // The list of referral places must exist before caixaSetor builds the setor lookup from it; it
    // is opened only at the end of the constructor.
    ZLocalEncaminhamento = m_dados.lista(QStringLiteral("ZLocalEncaminhamento"), core::Lista::LocaisEncaminhamento);

    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(new QLabel(QStringLiteral("Selecione o dia da semana"), this));
    diaSemana = new QComboBox(this);
    diaSemana->setObjectName(QStringLiteral("diaSemana"));
    // Item d-1 holds weekday d, so the combo index and the stored DIA always differ by one: index
    // 0 is day 1 and index 6 is day 7.
    for (int d = 1; d <= 7; ++d) diaSemana->addItem(dataset::diadasemana(d));
    raiz->addWidget(diaSemana);

    grupoBotoes = new QGroupBox(this);
    grupoBotoes->setObjectName(QStringLiteral("grupoBotoes"));
    auto* botoes = new QHBoxLayout(grupoBotoes);
    linhaRegistro.make(grupoBotoes, ui::RecordButtonRow::names(QStringLiteral("Btn")), botoes);
    BtnFechar = ui::makeButton(grupoBotoes, QStringLiteral("BtnFechar"), QStringLiteral("&Fechar"));
    botoes->addWidget(BtnFechar);
    raiz->addWidget(grupoBotoes);

    grupoCampos = new QGroupBox(this);
    grupoCampos->setObjectName(QStringLiteral("grupoCampos"));
    auto* g = new QGridLayout(grupoCampos);
    std::tie(horaSaida, paciente, destino) = linhaDaViagem(g, grupoCampos, fonte);
    inicio = ui::addCaptionedEdit(g, grupoCampos, 2, 0, 1, QStringLiteral("inicio"), fonte, QStringLiteral("INICIO"),
                                  QStringLiteral("Início"));
    fim = ui::addCaptionedEdit(g, grupoCampos, 2, 1, 1, QStringLiteral("fim"), fonte, QStringLiteral("FINAL"),
                               QStringLiteral("Final"));
    horaConsulta = ui::addCaptionedEdit(g, grupoCampos, 2, 2, 1, QStringLiteral("horaConsulta"), fonte,
                                        QStringLiteral("HORACONSULTA"), QStringLiteral("Hora Consulta"));
    setor = caixaSetor(g, grupoCampos, fonte, ZLocalEncaminhamento, 2, 3, 1);
    raiz->addWidget(grupoCampos);

    lista = listaDeAgendamentos(this, fonte);
    raiz->addWidget(lista, 1);

    // beforeGrava returning false stops the save and keeps the row in edit, so the user can
    // correct the dates.
    m_botoes = linhaRegistro.bind(fonte, this);
    m_botoes->setFirstControl(horaSaida);
    m_botoes->savePrompt = QStringLiteral("Salvar as alterações ?");
    m_botoes->deleteOnlyOnYes = true;
    m_botoes->beforeGrava = [this] {
        DataSet* ds = Datacliente->TBAgendamentoSemanal;
        // A period that ends before it starts would never reach the board.
        const dataset::Field* primeiroDia = ds->fieldByName(QStringLiteral("INICIO"));
        const dataset::Field* ultimoDia = ds->fieldByName(QStringLiteral("FINAL"));
        // The check runs only when both dates are filled; an open-ended period passes. For
        // example, INICIO 10/03 and FINAL 05/03 show kPeriodoInvertido and the row is not stored.
        if (!primeiroDia->isNull() && !ultimoDia->isNull() && ultimoDia->asDate() < primeiroDia->asDate()) {
            ui::messageDlg(dataset::kPeriodoInvertido, ui::MsgKind::Error);
            return false;
        }
        // DIA is never typed. It comes from the combo at save time, so the row lands in the
        // weekday list it was typed under.
        ds->fieldByName(QStringLiteral("DIA"))->setValue(dia());
        return true;
    };
    m_botoes->afterGrava = [this](bool novo) {
        // Edits of existing rows leave both the list and the board as they are. Only an insert
        // needs the re-query to bring in the row's new key.
        if (!novo) return;
        // The list again, with the new row's key; the board, when open, is
        // rebuilt so that it holds the new weekly trip.
        diaSemanaClick();
        if (Agendamento) ui::guarded([] { Agendamento->dataQuadroChange(); });
    };
    m_botoes->afterExclui = [this] { diaSemanaClick(); };
    // Each keystroke in an edit and each pick in setor refreshes which record buttons are enabled.
    for (ui::DBEdit* e : {horaSaida, paciente, destino, inicio, fim, horaConsulta})
        connect(e, &QLineEdit::textChanged, m_botoes, &ui::RecordButtons::update);
    connect(setor, &ui::DBLookupComboBox::picked, m_botoes, &ui::RecordButtons::update);
    closesOnClick(BtnFechar);
    // activated fires only when the user picks an item, including the item already shown, so
    // setting the index in code below does not reload the list.
    connect(diaSemana, &QComboBox::activated, this, [this] { ui::guarded([this] { diaSemanaClick(); }); });
    // Moving into the weekday combo or the list while a row is pending asks whether to save it
    // before the list can change under it.
    new ui::UserEntry({diaSemana, lista}, [this] { m_botoes->askSave(); }, this);

    // Opening: today's weekday; only administrators change the lists.
    diaSemana->setCurrentIndex(core::diaDaSemana(system::now().date()) - 1);
    // setCurrentIndex does not emit activated, so the list of today's weekday is loaded here
    // explicitly.
    diaSemanaClick();
    ZLocalEncaminhamento->open();
    const bool administrador = core::direitos::concedido(QStringLiteral("ADMINISTRADOR"));
    // For non-administrators only the buttons and the fields are disabled; the weekday combo and
    // the list stay usable for looking.
    grupoBotoes->setEnabled(administrador);
    grupoCampos->setEnabled(administrador);
}

// Always 1 to 7, the same numbering used to fill the combo and to store DIA.
int TAgendamentoSemanal::dia() const { return diaSemana->currentIndex() + 1; }

void TAgendamentoSemanal::diaSemanaClick()
{
    DataSet* ds = Datacliente->TBAgendamentoSemanal;
    // The command and its parameter are set on the closed table and then opened, so every call is
    // a fresh query ordered by HORA.
    ds->close();
    ds->setCommandText(QStringLiteral("SELECT * FROM AGENDAMENTOSEMANAL WHERE DIA = :DIA ORDER BY HORA"));
    ds->paramByName(QStringLiteral("DIA")).setValue(dia());
    ds->open();
}

bool TAgendamentoSemanal::canClose()
{
    // When the save prompt fails inside guarded, the window stays open.
    if (!ui::guarded([this] { m_botoes->askSave(); })) return false;
    // A row still in edit after the prompt, whether refused by beforeGrava or kept by the user,
    // also blocks the close.
    return !Datacliente->TBAgendamentoSemanal->isEditing() && ui::Form::canClose();
}

void TAgendamentoSemanal::formClose()
{
    // The table is closed inside guarded, so the base formClose still runs if closing it fails.
    ui::guarded([] { Datacliente->TBAgendamentoSemanal->close(); });
    ui::Form::formClose();
}

}  // namespace vitaro::trips
