/*
 * Builds the "Dados Pessoais" page, which edits TBPacientes through a record button row, with the
 * patient's photo and an "Agendar" button. When the site row in TBPadrao has AUTOINCREMENTO "Y", a
 * new patient is offered PesqCodigo's MAXIMO plus one as code. On save that code is computed again
 * and replaced if another workstation took it. aceito wraps the save and the delete to learn
 * whether the database refused the row, so follow-up messages and photo removal happen only after
 * real success. Photos are found by the file base of the patient's code; they are reloaded when
 * the page is shown, when the patient changes and after a save or cancel, but never while a row is
 * being edited.
 */
#include "patients/PaginaDadosPessoais.h"
#include "platform/system/Text.h"

#include "platform/ui/Application.h"
#include "patients/FCadAss.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "platform/dataset/DataSet.h"
#include "core/FCapFoto.h"
#include "core/Fotos.h"
#include "platform/system/Launcher.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Questions.h"
#include "platform/ui/Modal.h"
#include "platform/ui/RecordButtons.h"
#include "platform/ui/States.h"
#include "data/Datacliente.h"

#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace vitaro::patients {

using data::Datacliente;
using dataset::DataSet;
using dataset::DataSetError;

namespace {

const char* const kFalhaCodigo = "Falha ao cadastrar o código automático";
const char* const kNenhumSelecionado = "Não foi selecionado nenhum paciente!!!";

// The whole number a code holds, as the integer conversion of the platform
// reads it (32 bits); throws its conversion error otherwise.
qint64 codigoInteiro(const QString& codigo)
{
    bool ok = false;
    const int n = codigo.toInt(&ok, 10);
    if (!ok) throw DataSetError(QStringLiteral("'%1' não é um valor inteiro válido").arg(codigo));
    return n;
}

QPushButton* botaoDados(QWidget* parent, const char* name, const QString& caption, int modalResult = ui::MrNone)
{
    return ui::makeButton(parent, QString::fromLatin1(name), caption, modalResult);
}

}  // namespace

PaginaDadosPessoais::PaginaDadosPessoais(TCadAss& janela, ui::DBGrid* lista)
    : ui::Page(QStringLiteral("Dados Pessoais"), Datacliente->TBPacientes), m_janela(janela)
{
    setObjectName(QStringLiteral("paginaDadosPessoais"));
    askOnLeave = askOnSearch = askOnClose = ui::PageAsk::Always;
    monta(lista);
}

void PaginaDadosPessoais::monta(ui::DBGrid* lista)
{
    dataset::DataSource* ds = Datacliente->DSPacientes;
    QWidget* dados = this;
    auto* raiz = new QHBoxLayout(dados);
    auto* esquerda = new QVBoxLayout;
    raiz->addLayout(esquerda, 1);
    auto* grade = new QGridLayout;
    esquerda->addLayout(grade);

    // Both edits and combos report changes through campoChange, so the button row shows its
    // editing look as soon as the user types.
    auto liga = [this](QWidget* w) {
        if (auto* e = qobject_cast<ui::DBEdit*>(w)) connect(e, &QLineEdit::textChanged, this, [this] { campoChange(); });
        if (auto* c = qobject_cast<ui::DBComboBox*>(w))
            connect(c, &QComboBox::currentIndexChanged, this, [this] { campoChange(); });
    };
    // Each field takes two grid rows: the caption on the first row and the edit under it, spanning
    // `span` columns.
    auto campo = [&](int row, int col, int span, const char* name, const char* field, const QString& caption) {
        auto* e = ui::addCaptionedEdit(grade, dados, row, col, span, QString::fromLatin1(name), ds,
                                        QString::fromLatin1(field), caption);
        liga(e);
        return e;
    };
    // An empty item list fills the combo with the states through fillStateCombo. The caption is
    // the combo's buddy and sits in the row above it.
    auto combo = [&](int row, int col, const char* name, const char* field, const QString& caption,
                     const QStringList& itens) {
        auto* l = new QLabel(caption, dados);
        auto* c = new ui::DBComboBox(dados);
        c->setObjectName(QString::fromLatin1(name));
        if (itens.isEmpty()) ui::fillStateCombo(c);
        else c->setItems(itens);
        c->setListOnly(true);
        c->setDataSource(ds);
        c->setDataField(QString::fromLatin1(field));
        l->setBuddy(c);
        grade->addWidget(l, row, col);
        grade->addWidget(c, row + 1, col);
        liga(c);
        return c;
    };
    codigo = campo(0, 0, 1, "codigo", "CODIGO", QStringLiteral("Código"));
    campo(0, 1, 3, "nome", "NOME", QStringLiteral("Nome do Paciente"));
    campo(2, 0, 1, "nascimento", "NASCIMENTO", QStringLiteral("Nascimento"));
    campo(2, 1, 3, "endereco", "ENDERECORESIDENCIAL", QStringLiteral("Endereço"));
    campo(4, 0, 1, "bairro", "BAIRRORESIDENCIAL", QStringLiteral("Bairro"));
    campo(4, 1, 2, "cidade", "CIDADERESIDENCIAL", QStringLiteral("Cidade"));
    combo(4, 3, "estado", "ESTADORESIDENCIAL", QStringLiteral("Estado"), {});
    campo(6, 0, 1, "cep", "CEPRESIDENCIAL", QStringLiteral("CEP"));
    campo(6, 1, 1, "telefone", "TELEFONERESIDENCIAL", QStringLiteral("Telefone"));
    campo(6, 2, 1, "cpf", "CIC", QStringLiteral("C.P.F."));
    campo(6, 3, 1, "rg", "RG", QStringLiteral("R.G."));
    campo(8, 0, 2, "observacoes", "OBSEVACOES", QStringLiteral("Observações"));
    campo(8, 2, 1, "microarea", "MICROAREA", QStringLiteral("Microárea"));
    campo(8, 3, 1, "familia", "FAMILIA", QStringLiteral("Família"));
    campo(10, 0, 1, "pessoa", "PESSOA", QStringLiteral("Pessoa"));
    campo(10, 1, 1, "cor", "COR", QStringLiteral("R/Cor"));
    combo(10, 2, "sexo", "SEXO", QStringLiteral("Sexo"), {QStringLiteral("MASCULINO"), QStringLiteral("FEMININO")});

    auto* auditoria = new QHBoxLayout;
    // These audit values are only displayed, and nothing on this page writes them.
    auto texto = [&](const char* name, const char* field, const QString& caption) {
        auditoria->addWidget(ui::makeCaption(caption, dados));
        auto* t = ui::makeDataControl<ui::DBText>(dados, QString::fromLatin1(name), ds, QString::fromLatin1(field));
        auditoria->addWidget(t);
    };
    texto("ultimaAlteracao", "RESPMUDANCA", QStringLiteral("Última alteração:"));
    texto("dataAlteracao", "DATAMUDANCA", QStringLiteral("Data:"));
    texto("horaAlteracao", "HORAMUDANCA", QStringLiteral("Hora:"));
    auditoria->addStretch();
    esquerda->addLayout(auditoria);
    esquerda->addStretch();

    auto* botoes = new QHBoxLayout;
    linhaRegistro.make(dados, ui::RecordButtonRow::names({}), botoes);
    agendar = botaoDados(dados, "agendar", QStringLiteral("Agendar"));
    botoes->addWidget(agendar);
    botoes->addStretch();
    esquerda->addLayout(botoes);

    auto* direita = new QVBoxLayout;
    raiz->addLayout(direita);
    quadroFoto = new QLabel(dados);
    quadroFoto->setObjectName(QStringLiteral("quadroFoto"));
    quadroFoto->setFixedSize(170, 200);
    quadroFoto->setFrameShape(QFrame::Box);
    quadroFoto->setScaledContents(true);
    direita->addWidget(quadroFoto);
    buscaFoto = botaoDados(dados, "buscaFoto", QStringLiteral("Busca a Foto"));
    editaFoto = botaoDados(dados, "editaFoto", QStringLiteral("Edita a Foto"));
    excluiFoto = botaoDados(dados, "excluiFoto", QStringLiteral("Exclui a Foto"));
    for (QPushButton* b : {buscaFoto, editaFoto, excluiFoto}) direita->addWidget(b);
    direita->addStretch();

    // ----- the record pattern on the patients dataset
    m_botoes = linhaRegistro.bind(ds, this, false);
    m_botoes->setGrid(lista, true);
    m_botoes->setFirstControl(codigo);
    m_botoes->savePrompt = system::u8(ui::kSalvarAlteracoes);
    // afterExclui runs only when the row was really deleted, so m_excluiu tells ExcluiClick that a
    // delete took place.
    m_botoes->afterExclui = [this] { m_excluiu = true; };

    linhaRegistro.onClicks(this, &PaginaDadosPessoais::NovoClick, &PaginaDadosPessoais::GravaClick,
                           &PaginaDadosPessoais::CancelaClick, &PaginaDadosPessoais::ExcluiClick);
    connect(buscaFoto, &QPushButton::clicked, this, [this] { buscaFotoClick(); });
    connect(editaFoto, &QPushButton::clicked, this, [this] { editaFotoClick(); });
    connect(excluiFoto, &QPushButton::clicked, this, [this] { excluiFotoClick(); });
    connect(agendar, &QPushButton::clicked, this, [this] { agendarClick(); });
    // The page starts with the no-photo buttons: search enabled, edit and delete disabled.
    botoesFoto(false);
}

// ----- record ----------------------------------------------------------------

bool PaginaDadosPessoais::numeracaoAutomatica() const
{
    // Numbering is on only when the site row is open, not empty, has AUTOINCREMENTO and the value
    // is exactly "Y". Any other case means codes are typed by hand.
    DataSet* padrao = Datacliente->TBPadrao;
    if (!padrao->isActive() || padrao->isEmpty()) return false;
    const dataset::Field* f = padrao->findField(QStringLiteral("AUTOINCREMENTO"));
    return f && f->asString() == QLatin1String("Y");
}

qint64 PaginaDadosPessoais::proximoCodigo()
{
    // The query is reopened on every call so it reads the maximum as it is now, including codes
    // saved by other workstations. For example, a maximum of 41 gives 42. Open errors propagate,
    // and callers close the query themselves.
    m_janela.PesqCodigo->close();
    m_janela.PesqCodigo->open();
    const qint64 maximo = m_janela.PesqCodigo->fieldByName(QStringLiteral("MAXIMO"))->asLargeInt();  // none: 0
    m_janela.PesqCodigo->close();
    return maximo + 1;
}

void PaginaDadosPessoais::desligaNumeracao()
{
    DataSet* padrao = Datacliente->TBPadrao;
    if (!padrao->isActive() || padrao->isEmpty()) return;
    // Setting "N" turns numbering off for every later new patient at this site, not only for the
    // current one.
    padrao->edit();
    padrao->fieldByName(QStringLiteral("AUTOINCREMENTO"))->setAsString(QStringLiteral("N"));
    padrao->post();
    if (padrao->isEditing()) padrao->cancel();  // refused (and told): the site's row as it was
}

void PaginaDadosPessoais::campoChange()
{
    // Changes made while browsing, when the data binding rewrites the controls, happen outside
    // editing and do not light the editing look.
    if (Datacliente->TBPacientes->isEditing()) m_botoes->setEditingLook(true);
}

void PaginaDadosPessoais::NovoClick()
{
    // novo() runs first so the proposed code lands in the new row. semFoto then clears the photo
    // of the patient current before.
    m_botoes->novo();  // editing state, a new row, the focus in "Código"
    semFoto();
    if (numeracaoAutomatica()) {
        // When the code cannot be computed, a message is shown and "Código" stays empty for the
        // user to type.
        try {
            const qint64 codigo = proximoCodigo();
            Datacliente->TBPacientes->fieldByName(QStringLiteral("CODIGO"))->setAsString(QString::number(codigo));
        } catch (...) {
            m_janela.PesqCodigo->close();
            ui::showMessage(system::u8(kFalhaCodigo));
        }
    }
    // Focus goes back to "Código" even after the error message box.
    codigo->setFocus(Qt::OtherFocusReason);
}

void PaginaDadosPessoais::GravaClick()
{
    DataSet* pacientes = Datacliente->TBPacientes;
    // Without a row in edit or insert there is nothing to save.
    if (!pacientes->isEditing()) return;
    emit pacientes->updateRecord();  // the focused control's text first
    dataset::Field* codigo = pacientes->fieldByName(QStringLiteral("CODIGO"));
    const QString antigo = codigo->asString();
    QString novo;

    // Another workstation may have taken the proposed code meanwhile.
    if (pacientes->state() == dataset::DataSetState::Insert && numeracaoAutomatica()) {
        std::optional<qint64> proximo;
        try {
            proximo = proximoCodigo();
        } catch (...) {
            m_janela.PesqCodigo->close();
        }
        if (proximo) {
            if (codigoInteiro(antigo) != *proximo) {
                novo = QString::number(*proximo);
                codigo->setAsString(novo);
            }
        } else {
            // Numbering cannot be computed here (codes that are no numbers):
            // the site stops numbering and the code is saved as typed.
            desligaNumeracao();
        }
    }

    // The data module reports a row the database refuses; the renumbering
    // is told only when the patient was really saved.
    const bool gravado = aceito([this] { m_botoes->grava(); });

    // The buttons are refreshed whatever the outcome, because a refused row stays in editing.
    m_botoes->update();
    // The saved patient is shown as any patient becoming current is: a new
    // patient's code (or a changed one) has its own photo, or none.
    if (!pacientes->isEditing()) {
        m_janela.mostraAniversario();
        carregaFoto();
    }
    // The renumbering is announced only when the code was actually changed and the database
    // accepted the row.
    if (!novo.isEmpty() && gravado) {
        ui::showMessage(QStringLiteral("O paciente foi gravado com o código ") + novo +
                        QStringLiteral(" porque uma outra máquina na rede utilizou o código ") + antigo +
                        QStringLiteral(" primeiro que você!!!"));
    }
}

void PaginaDadosPessoais::CancelaClick()
{
    m_botoes->cancela();
    // After cancelling a new row, the photo of the patient who is current again replaces the
    // placeholder.
    if (!Datacliente->TBPacientes->isEditing()) carregaFoto();  // the patient current again
}

void PaginaDadosPessoais::ExcluiClick()
{
    // A deleted patient's photo goes with his row: his code may be given to
    // the next new patient. A delete the database refuses (the patient has
    // records) keeps both.
    const QString base = core::fotos::basePaciente(m_janela.codigoAtual());
    m_excluiu = false;
    if (!aceito([this] { m_botoes->exclui(); }) || !m_excluiu) return;
    // apagaFotos returns the files that remain. Only the first one is named in the warning.
    const QStringList ficaram = core::fotos::apagaFotos(core::fotos::pasta(), base);
    if (!ficaram.isEmpty()) {
        ui::messageDlg(QStringLiteral("O paciente foi excluído, mas a foto %1 não pôde ser apagada. Apague o arquivo "
                                      "para que ela não apareça para um novo paciente com o mesmo código.")
                           .arg(QDir::toNativeSeparators(ficaram.first())),
                       ui::MsgKind::Warning);
    }
}

bool PaginaDadosPessoais::aceito(const std::function<void()>& gravacao)
{
    DataSet* pacientes = Datacliente->TBPacientes;
    bool recusado = false;
    const auto original = pacientes->onReconcileError;
    pacientes->onReconcileError = [&recusado, original](DataSet& d, const dataset::UpdateError& e, dataset::UpdateKind k) {
        recusado = true;
        return original ? original(d, e, k) : dataset::ReconcileAction::Cancel;
    };
    try {
        gravacao();
    } catch (...) {
        pacientes->onReconcileError = original;
        throw;
    }
    pacientes->onReconcileError = original;
    return !recusado;
}

void PaginaDadosPessoais::windowShown()
{
    // While a row is being edited, the photo is left alone, so a new patient does not show a photo
    // found under the code being typed.
    if (!Datacliente->TBPacientes->isEditing()) carregaFoto();
    m_botoes->update();
}

void PaginaDadosPessoais::masterChanged()
{
    if (!Datacliente->TBPacientes->isEditing()) carregaFoto();
}
// ----- photo -----------------------------------------------------------------

void PaginaDadosPessoais::botoesFoto(bool temFoto)
{
    // Searching is allowed only when there is no photo; editing and deleting only when there is
    // one.
    buscaFoto->setEnabled(!temFoto);
    editaFoto->setEnabled(temFoto);
    excluiFoto->setEnabled(temFoto);
}

void PaginaDadosPessoais::mostraFoto(const QString& arquivo)
{
    try {
        // An image that cannot be read leaves the box empty instead of showing the previous
        // picture.
        quadroFoto->setPixmap(QPixmap::fromImage(core::leImagem(arquivo)));
    } catch (const core::ErroImagem&) {
        quadroFoto->clear();
    }
}

void PaginaDadosPessoais::carregaFoto()
{
    const QString pasta = core::fotos::pasta();
    // The photo is looked up by the current patient's code. Without a file, the placeholder is
    // shown.
    const QString foto = core::fotos::localizaFoto(pasta, core::fotos::basePaciente(m_janela.codigoAtual()));
    if (!foto.isEmpty()) {
        botoesFoto(true);
        mostraFoto(foto);
        return;
    }
    botoesFoto(false);
    const QString nada = core::fotos::placeholder(pasta);
    // Without a placeholder the box is emptied rather than keep another
    // patient's photo.
    if (!nada.isEmpty()) mostraFoto(nada);
    else quadroFoto->clear();
}

// A new patient has no photo yet: the box shows the placeholder (or
// nothing), never the photo of the patient current before, and the photo
// buttons wait until the patient is saved under a code.
void PaginaDadosPessoais::semFoto()
{
    buscaFoto->setEnabled(false);
    editaFoto->setEnabled(false);
    excluiFoto->setEnabled(false);
    const QString nada = core::fotos::placeholder(core::fotos::pasta());
    if (!nada.isEmpty()) mostraFoto(nada);
    else quadroFoto->clear();
}

void PaginaDadosPessoais::buscaFotoClick()
{
    // The capture dialog gets a callback that shows the captured file and switches the buttons to
    // the has-photo state.
    core::TCapFoto::executa(&m_janela, core::fotos::Paciente, [this](const QString& arquivo) {
        mostraFoto(arquivo);
        botoesFoto(true);
    });
}

void PaginaDadosPessoais::editaFotoClick()
{
    const QString pasta = core::fotos::pasta();
    const QString base = core::fotos::basePaciente(m_janela.codigoAtual());
    // Without a current patient code there is no file name, so nothing is opened.
    if (base.isEmpty()) return;
    // A .bmp is preferred, then an existing .jpg. When neither is found, abreFoto gets the .jpg
    // path built in the photo folder.
    const QString bmp = core::fotos::localiza(pasta, base + QStringLiteral(".bmp"));
    if (!bmp.isEmpty()) {
        core::abreFoto(bmp);
        return;
    }
    const QString jpg = core::fotos::localiza(pasta, base + QStringLiteral(".jpg"));
    core::abreFoto(!jpg.isEmpty() ? jpg : core::fotos::caminho(pasta, base + QStringLiteral(".jpg")));
}

void PaginaDadosPessoais::excluiFotoClick()
{
    // The deletion goes ahead for any answer except No.
    if (ui::messageDlg(system::u8(core::fotos::kConfirmaExclusaoFoto), ui::MsgKind::Confirmation,
                       ui::MbYes | ui::MbNo) == ui::MbNo)
        return;
    const QString pasta = core::fotos::pasta();
    const QString foto = core::fotos::localizaFoto(pasta, core::fotos::basePaciente(m_janela.codigoAtual()));
    // After the removal attempt, the buttons and the box are reset to the no-photo state.
    if (!foto.isEmpty()) QFile::remove(foto);
    botoesFoto(false);
    const QString nada = core::fotos::placeholder(pasta);
    if (!nada.isEmpty()) mostraFoto(nada);
    else quadroFoto->clear();
}

// ----- picker ------------------------------------------------------------------

void PaginaDadosPessoais::agendarClick()
{
    // With a patient, the window's modal result is set to MrYes. With an empty patients table, a
    // message is shown and the result is left unchanged.
    if (Datacliente->TBPacientes->isEmpty()) {
        ui::showMessage(system::u8(kNenhumSelecionado));
        return;
    }
    m_janela.setModalResult(ui::MrYes);
}


}  // namespace vitaro::patients
