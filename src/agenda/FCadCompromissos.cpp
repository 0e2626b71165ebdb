/*
 * Builds the commitment register over Datacliente's commitments table, which abreDia reopens for
 * one date whenever the date box holds a whole date. Saves and deletes go through record buttons
 * bound to Datacliente's data source. Before a save the row takes the box's date, and after a save
 * or delete the day view that opened the window, if it still exists, refreshes its own list.
 */
#include "agenda/FCadCompromissos.h"

#include "platform/ui/Application.h"
#include "platform/system/Clock.h"
#include "platform/dataset/Convert.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DayView.h"
#include "agenda/FCompromissos.h"
#include "platform/dataset/Masks.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "platform/ui/RecordButtons.h"
#include "data/Datacliente.h"
#include "platform/ui/UserEntry.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vitaro::agenda {

using data::Datacliente;

TCadCompromissos::TCadCompromissos(TCompromissos* diario) : ui::Form(nullptr), m_diario(diario)
{
    setObjectName(QStringLiteral("CadCompromissos"));
    setWindowTitle(QStringLiteral("Cadastro de Compromissos"));
    setFixedFrame();
    // The edits, the grid and the record buttons all bind to this shared source of Datacliente,
    // not to the day view's own source.
    dataset::DataSource* ds = Datacliente->DSCompromissos;

    auto* raiz = new QVBoxLayout(this);
    auto* linhaData = new QHBoxLayout;
    auto* rotulo = new QLabel(QStringLiteral("Data:"), this);
    dataCompromissos = new ui::MaskEdit(dataset::masks::Date, this);
    dataCompromissos->setObjectName(QStringLiteral("dataCompromissos"));
    // Ten characters hold a date written dd/MM/yyyy, the form used below for today.
    dataCompromissos->setMaxLength(10);
    rotulo->setBuddy(dataCompromissos);
    diaSemana = new QLabel(QStringLiteral("Dia da Semana"), this);
    diaSemana->setObjectName(QStringLiteral("diaSemana"));
    linhaData->addWidget(rotulo);
    linhaData->addWidget(dataCompromissos);
    linhaData->addSpacing(12);
    linhaData->addWidget(diaSemana);
    linhaData->addStretch(1);
    raiz->addLayout(linhaData);

    auto* linhaBotoes = new QHBoxLayout;
    linhaRegistro.make(this, ui::RecordButtonRow::names({}), linhaBotoes);
    linhaBotoes->addStretch(1);
    raiz->addLayout(linhaBotoes);

    auto* campos = new QGridLayout;
    hora = ui::addCaptionedEdit(campos, this, 0, 0, 1, QStringLiteral("hora"), ds, QStringLiteral("HORA"),
                                QStringLiteral("Hora"));
    // Five characters fit an hour written hh:mm.
    hora->setMaxLength(5);
    local = ui::addCaptionedEdit(campos, this, 0, 1, 1, QStringLiteral("local"), ds, QStringLiteral("LOCAL"),
                                 QStringLiteral("Local"));
    compromisso = ui::addCaptionedEdit(campos, this, 0, 2, 1, QStringLiteral("compromisso"), ds,
                                       QStringLiteral("COMPROMISSO"), QStringLiteral("Compromisso"));
    campos->setColumnStretch(1, 2);
    campos->setColumnStretch(2, 3);
    raiz->addLayout(campos);

    lista = ui::makeGrid(this, QStringLiteral("lista"), ds,
                         {{QStringLiteral("HORA"), QStringLiteral("HORA"), 60},
                          {QStringLiteral("LOCAL"), QStringLiteral("LOCAL"), 200},
                          {QStringLiteral("COMPROMISSO"), QStringLiteral("COMPROMISSO"), 260}});
    lista->setMinimumSize(540, 200);
    raiz->addWidget(lista, 1);

    auto* rodape = new QHBoxLayout;
    rodape->addStretch(1);
    fechar = ui::makeButton(this, QStringLiteral("fechar"), QStringLiteral("&Fechar"));
    rodape->addWidget(fechar);
    raiz->addLayout(rodape);
    closesOnClick(fechar);

    m_botoes = linhaRegistro.bind(ds, this);
    m_botoes->setFirstControl(hora);
    m_botoes->savePrompt = QStringLiteral("Salvar as alterações ?");
    m_botoes->beforeGrava = [this] { return antesDeGravar(); };
    // The day view reads its own date again, so it shows a commitment
    // saved or deleted for it.
    m_botoes->afterGrava = [this](bool) {
        // m_diario is a QPointer, so a day view destroyed while this window is open leaves it null
        // and the hook does nothing.
        if (!m_diario) return;
        // Closing and opening again reruns the query with the :DATA it already holds, which brings
        // in the saved row.
        m_diario->QCompromissos->close();
        m_diario->QCompromissos->open();
    };
    m_botoes->afterExclui = [this] {
        // After a delete, the day view is refreshed through its own date-change handler rather
        // than by reopening its query.
        if (m_diario) m_diario->diaChange();
    };

    // The day view's date, or today when it holds no date.
    const QString texto = m_diario ? m_diario->dia->fullText() : QString();
    // typedDate yields nothing when the day view's text is not a whole date, and then today is
    // used instead.
    std::optional<QDate> data = dataset::typedDate(texto);
    if (data) {
        dataCompromissos->setText(texto);
    } else {
        data = system::today();
        dataCompromissos->setText(data->toString(QStringLiteral("dd/MM/yyyy")));
    }
    abreDia(*data);
    m_botoes->update();

    // This is connected only after the box gets its first text, so that setText does not reopen
    // the same date a second time.
    connect(dataCompromissos, &QLineEdit::textChanged, this, &TCadCompromissos::dataCompromissosChange);
    ui::onUserEnters(QList<QWidget*>{dataCompromissos, lista}, [this] { listaEnter(); });

    adjustSize();
    setFixedSize(size());
    ui::centerOnScreen(this);
    dataCompromissos->setFocus(Qt::OtherFocusReason);
}

void TCadCompromissos::abreDia(const QDate& data)
{
    diaSemana->setText(dataset::diadasemana(data));
    dataset::DataSet* tb = Datacliente->TBCompromissos;
    tb->close();
    tb->paramByName(QStringLiteral("DATA")).setValue(data);
    tb->open();
}

void TCadCompromissos::dataCompromissosChange()
{
    // When read yields no date, the table stays open on the previous date.
    if (const std::optional<QDate> data = ui::DayView{diaSemana, dataCompromissos}.read()) abreDia(*data);
}

void TCadCompromissos::listaEnter() { m_botoes->askSave(); }

bool TCadCompromissos::antesDeGravar()
{
    // The box's date before anything else: a box holding no date keeps the
    // row being edited and says why.
    const QDate data = dataset::requiredDate(dataCompromissos->fullText());
    // Once a date is in hand, it is written into the DATA field of the row being saved, and
    // returning true lets the save go on.
    dataset::DataSet* tb = Datacliente->TBCompromissos;
    tb->fieldByName(QStringLiteral("DATA"))->setValue(data);
    return true;
}

bool TCadCompromissos::canClose()
{
    // A false result from the guarded question refuses the close before the editing state is
    // checked.
    if (!ui::guarded([this] { m_botoes->askSave(); })) return false;
    // A change that could not be saved keeps the window open.
    return !Datacliente->TBCompromissos->isEditing() && Form::canClose();
}

}  // namespace vitaro::agenda
