/*
 * Builds and drives the result entry windows. The constructor binds a data source to the dataset
 * of the kind's number. Subclasses stack their groups into the column with the helpers here, and
 * terminaJanela must come last because it freezes the window at the size laid out at that moment.
 * GravaClick stamps the request and saves it with the result row through Datacliente->gravaJuntos;
 * when that fails or throws, desfaz drops both pending edits and rereads the request. canClose
 * sends a pending row through the same save or cancel paths.
 */
#include "laboratory/JanelaExame.h"

#include "platform/ui/Application.h"
#include "platform/ui/DataControls.h"
#include "platform/dataset/DataSet.h"
#include "platform/ui/FormManager.h"
#include "laboratory/Laboratorio.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "data/Datacliente.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vitaro::laboratory {

using data::Datacliente;
using dataset::DataSet;

namespace {
const char* const kGravar = "Gravar os dados do exame ???";
}

// An unknown kind number gives a source with no dataset; resultado() is then null, and pendente,
// GravaClick and CancelaClick each check for that before touching it.
JanelaExame::JanelaExame(int tipo, const QString& caption, QWidget* parent) : ui::Form(parent), m_tipo(tipo)
{
    setWindowTitle(caption);
    setFixedFrame();
    const TipoExame* t = tipoPorNumero(tipo);
    DataSet* ds = t ? t->dataSet() : nullptr;
    m_fonte = new dataset::DataSource(ds, this);
    // Every group and the button row are appended to this column in call order, so
    // montaDadosDoExame must be called first for its group to sit at the top.
    m_coluna = new QVBoxLayout(this);
}

DataSet* JanelaExame::resultado() const { return m_fonte->dataSet(); }

// The patient's name spans three columns of the grid's first row. Age, collection date and
// clinician come through addCaptionedEdit, and the date takes the caption the subclass passes.
QGroupBox* JanelaExame::montaDadosDoExame(const QString& dataColeta)
{
    auto* g = new QGroupBox(QStringLiteral("Dados do Exame"), this);
    g->setObjectName(QStringLiteral("GroupBoxDados"));
    auto* grade = new QGridLayout(g);
    // The patient's name beside its caption, the boxes under theirs: the
    // group stays low, so the tallest result window fits a small screen.
    auto* paciente = new QHBoxLayout;
    paciente->addWidget(new QLabel(QStringLiteral("Paciente:"), g));
    DBTextPaciente =
        ui::makeDataControl<ui::DBText>(g, QStringLiteral("DBTextPaciente"), m_fonte, QStringLiteral("PACIENTE"));
    paciente->addWidget(DBTextPaciente, 1);
    grade->addLayout(paciente, 0, 0, 1, 3);
    EditIdade = ui::addCaptionedEdit(grade, g, 1, 0, 1, QStringLiteral("EditIdade"), m_fonte, QStringLiteral("IDADE"),
                                     QStringLiteral("Idade"));
    EditDataColeta = ui::addCaptionedEdit(grade, g, 1, 1, 1, QStringLiteral("EditDataColeta"), m_fonte,
                                          QStringLiteral("DATACOLETA"), dataColeta);
    EditMedico = ui::addCaptionedEdit(grade, g, 1, 2, 1, QStringLiteral("EditMedico"), m_fonte,
                                      QStringLiteral("MEDICO"), QStringLiteral("Médico"));
    // Gives the clinician box room for a full name.
    EditMedico->setMinimumWidth(260);
    m_coluna->addWidget(g);
    return g;
}

// The grid is returned so callers can place controls in it with poe.
QGridLayout* JanelaExame::grupo(const QString& objectName, const QString& titulo, QBoxLayout* destino)
{
    auto* g = new QGroupBox(titulo, this);
    g->setObjectName(objectName);
    auto* grade = new QGridLayout(g);
    if (destino) destino->addWidget(g);
    else m_coluna->addWidget(g);
    return grade;
}

ui::DBEdit* JanelaExame::edit(const QString& objectName, const QString& campo, int largura)
{
    auto* e = ui::makeDataControl<ui::DBEdit>(this, objectName, m_fonte, campo);
    e->setFixedWidth(largura);
    return e;
}

ui::DBMemo* JanelaExame::memo(const QString& objectName, const QString& campo)
{
    auto* m = ui::makeDataControl<ui::DBMemo>(this, objectName, m_fonte, campo);
    m->setMinimumHeight(48);
    return m;
}

ui::DBComboBox* JanelaExame::combo(const QString& objectName, const QString& campo, const QStringList& itens,
                                   bool soLista)
{
    auto* c = new ui::DBComboBox(this);
    c->setObjectName(objectName);
    c->setListOnly(soLista);
    c->setItems(itens);
    c->setDataSource(m_fonte);
    c->setDataField(campo);
    return c;
}

// Example: col 3 puts the caption in column 3, the control in 4 and the unit in 5, so two controls
// can share a row at col 0 and col 3. The buddy lets the caption's mnemonic move focus to the
// control.
void JanelaExame::poe(QGridLayout* grade, int linha, int col, const QString& legenda, QWidget* controle,
                      const QString& unidade)
{
    auto* l = new QLabel(legenda, this);
    l->setBuddy(controle);
    grade->addWidget(l, linha, col);
    grade->addWidget(controle, linha, col + 1);
    if (!unidade.isEmpty()) grade->addWidget(new QLabel(unidade, this), linha, col + 2);
}

QString JanelaExame::dicaLaudos()
{
    return QStringLiteral("Entre com o número do laudo sempre com 2 números completando com 0 a esquerda caso o "
                          "número seje menor que 10, separado por hífen caso tenha mais de um número");
}

// Styled as a link and kept out of the tab order. A click opens the window class by its name
// through the form registry, for example "TLaudoMicrobiologia". The name is captured by value, so
// the button does not depend on the caller's string.
QPushButton* JanelaExame::linkLaudos(const QString& objectName, const QString& texto, const QString& janelaLaudos)
{
    QPushButton* b = ui::makeButton(this, objectName, texto);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::NoFocus);
    b->setStyleSheet(QStringLiteral("QPushButton { color: blue; text-decoration: underline; border: none; }"));
    connect(b, &QPushButton::clicked, this, [janelaLaudos] { ui::FormManager::instance().open(janelaLaudos); });
    return b;
}

// Must be called after the last group is added: the size is fixed from the size hint at this
// moment, so anything added later would get no room.
void JanelaExame::terminaJanela()
{
    auto* linha = new QHBoxLayout;
    linha->addStretch();
    Grava = ui::makeButton(this, QStringLiteral("Grava"), QStringLiteral("&Gravar o exame"), ui::MrOk);
    Cancela = ui::makeButton(this, QStringLiteral("Cancela"), QStringLiteral("&Sair sem gravar"), ui::MrCancel);
    linha->addWidget(Grava);
    linha->addWidget(Cancela);
    m_coluna->addLayout(linha);
    connect(Grava, &QPushButton::clicked, this, [this] { GravaClick(); });
    connect(Cancela, &QPushButton::clicked, this, [this] { CancelaClick(); });
    adjustSize();
    setFixedSize(sizeHint());
    ui::centerOnScreen(this);
}

// The same test GravaClick and CancelaClick make: a result dataset that is open and in insert or
// edit.
bool JanelaExame::pendente() const
{
    DataSet* ds = resultado();
    return ds && ds->isActive() && ds->isEditing();
}

// The request takes the kind's number and the result row is saved, in one
// transaction.
void JanelaExame::GravaClick()
{
    DataSet* resultado = this->resultado();
    // Only a result being entered gives the request its kind.
    if (!resultado || !resultado->isActive() || !resultado->isEditing()) return;
    DataSet* pedido = Datacliente->TBExameConsulta;
    resultado->updateRecord();  // what the focused box holds, before anything is saved
    bool gravou = false;
    try {
        // The request is put in edit only so that TIPO can be stamped; the data module then saves
        // it together with the result row.
        pedido->edit();
        pedido->fieldByName(QStringLiteral("TIPO"))->setValue(m_tipo);
        // This is false when the save was refused; the refusal has already been told, so all that
        // is left here is to undo.
        gravou = Datacliente->gravaJuntos({pedido, resultado});
    } catch (...) {
        desfaz();
        throw;
    }
    if (!gravou) desfaz();
}

// Nothing was saved (the refusal was told): what is pending is dropped and
// the request is read again as the database holds it.
void JanelaExame::desfaz()
{
    DataSet* pedido = Datacliente->TBExameConsulta;
    // The result row is dropped first, then the request's edit. The request is then refreshed so
    // that TIPO shows what the database holds.
    CancelaClick();
    if (pedido->isActive() && pedido->isEditing()) pedido->cancel();
    if (!pedido->isActive()) return;
    // The current request's key is kept before the refresh, which may move the cursor, and it is
    // located again afterwards. An empty request set keeps a null key, so no locate is tried.
    const QVariant exame = pedido->isEmpty() ? QVariant() : pedido->fieldByName(QStringLiteral("SEQUENCIAL"))->value();
    pedido->refresh();
    if (!exame.isNull()) pedido->locate(QStringLiteral("SEQUENCIAL"), exame);
}

void JanelaExame::CancelaClick()
{
    DataSet* ds = resultado();
    if (ds && ds->isActive() && ds->isEditing()) ds->cancel();
}

// With nothing pending, the window closes at once. Yes saves and No drops. A save that is refused
// without throwing still closes, because desfaz has dropped the row; an exception is shown and the
// window stays open.
bool JanelaExame::canClose()
{
    if (!pendente()) return true;
    try {
        if (ui::messageDlg(QString::fromUtf8(kGravar), ui::MsgKind::Confirmation, ui::MbYes | ui::MbNo) == ui::MbYes)
            GravaClick();
        else
            CancelaClick();
    } catch (...) {
        ui::showCurrentException();
        return false;
    }
    return true;
}

}  // namespace vitaro::laboratory
