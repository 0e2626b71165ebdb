/*
 * Shows one day's trip board for the logged-in staff member: a date box with its weekday, a month
 * calendar, two buttons that open other windows, and a grid over the data module's
 * TBAuxAgendamento. Each complete date first stores any pending car edit. It then runs
 * PROC_AUXAGENDAMENTO in a transaction and reopens the board for that date and user. While the
 * window lives, a check chained into the shared query's beforePost refuses a car whose make is no
 * longer registered.
 */
#include "trips/FAgendamento.h"

#include "platform/ui/Application.h"
#include "core/Calendario.h"
#include "platform/system/Clock.h"
#include "platform/dataset/Convert.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "core/Direitos.h"
#include "platform/ui/FormManager.h"
#include "platform/dataset/Masks.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "platform/ui/MonthCalendar.h"
#include "data/Datacliente.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vitaro::trips {

using data::Datacliente;
using dataset::DataSet;

// Set by the first instance's constructor and by the registry's factory; cleared only by the
// window it names.
TAgendamento* Agendamento = nullptr;

namespace {

const QString kVeiculos = QStringLiteral("SELECT CODIGO, MARCA FROM VEICULOS ORDER BY MARCA COLLATE PT_BR");

}  // namespace

TAgendamento::TAgendamento(QWidget* parent) : ui::Form(parent), m_dados(this)
{
    setObjectName(QStringLiteral("Agendamento"));
    setWindowTitle(QStringLiteral("Agendamento de Viagens"));
    if (!Agendamento) Agendamento = this;

    TBVeiculos = m_dados.dataset(QStringLiteral("TBVeiculos"), kVeiculos);
    ProcAuxAgendamento = m_dados.dataset(
        QStringLiteral("ProcAuxAgendamento"),
        QStringLiteral("EXECUTE PROCEDURE PROC_AUXAGENDAMENTO(:USUARIO, :DATA, :DIA)"), false);
    ProcAuxAgendamento->paramByName(QStringLiteral("USUARIO")).setDeclaredType(dataset::FieldType::Integer);
    ProcAuxAgendamento->paramByName(QStringLiteral("DATA")).setDeclaredType(dataset::FieldType::Date);
    ProcAuxAgendamento->paramByName(QStringLiteral("DIA")).setDeclaredType(dataset::FieldType::Integer);

    auto* raiz = new QHBoxLayout(this);
    auto* esquerda = new QVBoxLayout;
    raiz->addLayout(esquerda);

    dataQuadro = new ui::MaskEdit(dataset::masks::Date, this);
    dataQuadro->setObjectName(QStringLiteral("dataQuadro"));
    QFont grande = dataQuadro->font();
    grande.setPointSize(16);
    dataQuadro->setFont(grande);
    esquerda->addWidget(dataQuadro);

    diaSemana = new QLabel(this);
    diaSemana->setObjectName(QStringLiteral("diaSemana"));
    QFont negrito = grande;
    negrito.setBold(true);
    diaSemana->setFont(negrito);
    diaSemana->setAlignment(Qt::AlignCenter);
    diaSemana->setStyleSheet(QStringLiteral("color: blue"));
    esquerda->addWidget(diaSemana);

    calendario = new ui::MonthCalendar(this);
    calendario->setObjectName(QStringLiteral("calendario"));
    esquerda->addWidget(calendario);

    cadastros = ui::makeButton(this, QStringLiteral("cadastros"), QStringLiteral("CADASTROS"));
    imprimirLista = ui::makeButton(this, QStringLiteral("imprimirLista"), QStringLiteral("IMPRIMIR LISTA"));
    esquerda->addWidget(cadastros);
    esquerda->addWidget(imprimirLista);
    esquerda->addStretch(1);

    quadro = new ui::DBGrid(this);
    quadro->setObjectName(QStringLiteral("quadro"));
    // Wide enough for the usual names beside the car; longer ones give up
    // room to it (the grid keeps its pick-list column in view).
    quadro->setMinimumSize(860, 420);
    raiz->addWidget(quadro, 1);
    // Watched for focus loss, which stores a pending car; see eventFilter.
    quadro->installEventFilter(this);

    // Fires on every keystroke; dataQuadroChange ignores the text until the mask is complete, and
    // ui::guarded keeps an error there from escaping the signal.
    connect(dataQuadro, &QLineEdit::textChanged, this, [this] { ui::guarded([this] { dataQuadroChange(); }); });
    connect(calendario, &ui::MonthCalendar::dayClicked, this, &TAgendamento::calendarioClick);
    connect(cadastros, &QPushButton::clicked, this, &TAgendamento::cadastrosClick);
    connect(imprimirLista, &QPushButton::clicked, this, &TAgendamento::imprimirListaClick);

    // A car is checked against the vehicles still registered before it is
    // stored, while the board lives.
    DataSet* query = Datacliente->TBAuxAgendamento;
    // The previous hook runs first, then the car check; an exception from the check refuses the
    // post.
    m_beforePostAnterior = query->beforePost;
    query->beforePost = [this](DataSet& ds) {
        if (m_beforePostAnterior) m_beforePostAnterior(ds);
        confereCarro(ds);
    };

    // Opening: the cars, today's board, the rights.
    TBVeiculos->open();
    // Runs after the vehicles are open, so the pick list gets their makes.
    preencheCarros();
    quadro->setDataSource(Datacliente->DSAuxAgendamento);
    const QDate hoje = system::now().date();
    // Linked before the text is set, because setting it fires textChanged, which builds today's
    // board through dataQuadroChange.
    calendario->setDateBox(dataQuadro);
    dataQuadro->setText(hoje.toString(QStringLiteral("dd/MM/yyyy")));
    diaSemana->setText(dataset::diadasemana(hoje));
    cadastros->setEnabled(core::direitos::concedido(QStringLiteral("ADMINISTRADOR")));
    imprimirLista->setEnabled(true);
}

TAgendamento::~TAgendamento()
{
    if (Datacliente) Datacliente->TBAuxAgendamento->beforePost = m_beforePostAnterior;
    if (Agendamento == this) Agendamento = nullptr;
}

void TAgendamento::preencheCarros()
{
    // The grid's columns; CARRO picks an empty entry or a make, in the
    // order read.
    QStringList carros{QString()};
    // The list starts with an empty entry so that a car can be cleared; makes A and B, read in
    // that order, give {"", A, B}.
    const int marca = TBVeiculos->fieldByName(QStringLiteral("MARCA"))->index();
    for (int i = 0; i < TBVeiculos->recordCount(); ++i) carros << TBVeiculos->valueAt(i, marca).toString();
    quadro->setColumns({{QStringLiteral("HORA"), QStringLiteral("SAÍDA"), 60},
                        {QStringLiteral("HORACONSULTA"), QStringLiteral("CONSULTA"), 70},
                        {QStringLiteral("PACIENTE"), QStringLiteral("PACIENTE"), 220},
                        {QStringLiteral("DESTINO"), QStringLiteral("DESTINO"), 160},
                        {QStringLiteral("CARRO"), QStringLiteral("CARRO"), 140, true, carros}});
}

QString TAgendamento::textoData() const { return dataQuadro->fullText(); }

void TAgendamento::dataQuadroChange()
{
    // Returns while the mask is still being filled, so a half-typed date never rebuilds the board.
    if (!dataQuadro->isComplete()) return;
    const std::optional<QDate> dia = dataset::typedDate(dataQuadro->fullText());
    // A complete text that is no calendar day, such as 31 in a thirty-day month, is reported and
    // focus goes back to the box; the board and m_data keep the previous day.
    if (!dia) {
        ui::messageDlg(dataset::kDataInvalida, ui::MsgKind::Error);
        dataQuadro->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A car picked on the board of the previous date is stored first.
    postaCarro();
    diaSemana->setText(dataset::diadasemana(*dia));
    calendario->setDate(*dia);

    // Without a logged-in staff member (a new installation, nobody
    // registered yet) there is nobody's board to build: it shows empty.
    const QVariant usuario = core::direitos::codigoUsuario();
    DataSet* proc = ProcAuxAgendamento;
    // emTransacao reports false when the commit fails; the procedure is not called at all when no
    // user is logged in.
    if (usuario.isValid()
        && !Datacliente->emTransacao(*proc, [&] {
               proc->paramByName(QStringLiteral("USUARIO")).setValue(usuario);
               proc->paramByName(QStringLiteral("DATA")).setValue(*dia);
               proc->paramByName(QStringLiteral("DIA")).setValue(core::diaDaSemana(*dia));
               proc->execute();
           })) {
        // The commit failed and was told; the board is read all the same.
    }

    // New parameters take effect only on reopening, hence close, set, then open.
    DataSet* query = Datacliente->TBAuxAgendamento;
    query->close();
    query->paramByName(QStringLiteral("DATA")).setValue(*dia);
    query->paramByName(QStringLiteral("USUARIO")).setValue(usuario);
    query->open();
    m_data = *dia;
}

void TAgendamento::calendarioClick(const QDate&)
{
    // The calendar writes the day into the box right after this, which
    // rebuilds the board.
    postaCarro();
}

void TAgendamento::confereCarro(DataSet& ds)
{
    const dataset::Field* carro = ds.findField(QStringLiteral("CARRO"));
    // No check is made for a missing CARRO column, an empty or blank car, or an unchanged car, so
    // a row whose make was later removed can still be edited in its other columns.
    if (!carro || carro->isNull() || carro->asString().trimmed().isEmpty()) return;
    if (carro->value() == carro->oldValue()) return;
    DataSet* q = m_dados.dataset(QStringLiteral("QCarro"),
                                 QStringLiteral("SELECT COUNT(*) AS N FROM VEICULOS WHERE MARCA = :MARCA"));
    // Closed before the parameter is set, in case it is still open, and closed again once the
    // count is read.
    q->close();
    q->paramByName(QStringLiteral("MARCA")).setValue(carro->asString());
    q->open();
    const bool existe = q->fieldByName(QStringLiteral("N"))->asInteger() > 0;
    q->close();
    if (!existe) {
        // The exception refuses the post; postaCarro then cancels the edit and rereads the
        // vehicles.
        throw dataset::DataSetError(
            QStringLiteral("O veículo \"%1\" não está mais cadastrado. Escolha outro carro.").arg(carro->asString()));
    }
}

// Returns true when nothing was pending or the post went through. On a failed or refused post the
// edit is cancelled and the pick list rebuilt; the callers in this window ignore the result.
bool TAgendamento::postaCarro()
{
    DataSet* query = Datacliente->TBAuxAgendamento;
    if (!query->isEditing()) return true;
    const bool ok = ui::guarded([query] { query->post(); });
    if (!ok || query->isEditing()) {
        query->cancel();
        // The list of cars is read again, without the vehicles gone.
        ui::guarded([this] {
            TBVeiculos->close();
            TBVeiculos->open();
            preencheCarros();
        });
        return false;
    }
    return true;
}

void TAgendamento::cadastrosClick()
{
    postaCarro();
    ui::FormManager::instance().open(QStringLiteral("TCadAgendamento"));
}

void TAgendamento::imprimirListaClick()
{
    postaCarro();
    ui::FormManager::instance().open(QStringLiteral("TImprimeAgendamento"));
}

bool TAgendamento::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == quadro && event->type() == QEvent::FocusOut) {
        // Leaving the grid (not for its own pick-list editor) stores the car.
        QWidget* foco = QApplication::focusWidget();
        // Focus moving to a child of the grid, such as its pick-list editor, keeps the edit open;
        // a null focus widget, when focus leaves the application, counts as leaving.
        if (!foco || !quadro->isAncestorOf(foco)) postaCarro();
    }
    return ui::Form::eventFilter(watched, event);
}

void TAgendamento::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::ActivationChange && !isActiveWindow()) postaCarro();
    ui::Form::changeEvent(e);
}

bool TAgendamento::canClose()
{
    // Closing always goes ahead, because a car that could not be stored has already been cancelled
    // by postaCarro.
    postaCarro();
    return ui::Form::canClose();
}

void TAgendamento::formClose()
{
    ui::guarded([] {
        Datacliente->TBAgendamento->close();
        Datacliente->TBAuxAgendamento->close();
    });
    ui::Form::formClose();
}

}  // namespace vitaro::trips
