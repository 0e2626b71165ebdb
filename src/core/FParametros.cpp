/*
 * Edits the general parameters: the site rows of Datacliente->TBPadrao through data-aware edits,
 * and this workstation's two printing settings through the ini file. GravaConsulta and
 * CancelaConsulta are enabled exactly while changes are pending, and the site list is disabled
 * then, so the current row cannot move under unsaved edits; canClose reads the enabled state of
 * GravaConsulta as that flag. Saving posts the row first and writes the ini only if the post went
 * through; cancelling rereads the ini and cancels the row. Closing cancels any edit and moves
 * TBPadrao back to the workstation's site.
 */
#include "platform/ui/Form.h"
#include "platform/system/Text.h"
#include "core/FParametros.h"
#include "core/Config.h"

#include "platform/ui/Application.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "core/F_Menu.h"
#include "platform/system/IniFile.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "data/Datacliente.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace vitaro::core {

// Set by the factory that the menu's constructor registers, and cleared by the destructor below.
TParametros* Parametros = nullptr;

namespace {

// Keys of the workstation's section in the configuration file, shared by reading and writing.
const QString kImprime = QStringLiteral("ImprimeMedicamento");
const QString kFonte = QStringLiteral("TamanhoFonte");
const char* const kNaoGravouConfiguracao = "Não foi possível gravar o arquivo de configuração \"%1\".";


}  // namespace

TParametros::TParametros(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("Parametros"));
    setWindowTitle(QStringLiteral("Parâmetros Gerais do Sistema"));
    setFixedFrame();

    dataset::DataSource* ds = data::Datacliente->DSPadrao;
    auto* raiz = new QVBoxLayout(this);

    lista = listaUnidades(this, raiz, 120);

    auto* linha = new QHBoxLayout;
    // Buttons go left to right in one row, in the order created.
    auto botao = [&](const char* name, const QString& caption) {
        auto* b = ui::makeButton(this, QString::fromLatin1(name), caption);
        linha->addWidget(b);
        return b;
    };
    GravaConsulta = botao("GravaConsulta", QStringLiteral("&Gravar as alterações"));
    CancelaConsulta = botao("CancelaConsulta", QStringLiteral("&Cancelar as alterações"));
    fechar = botao("fechar", QStringLiteral("&Fechar"));
    raiz->addLayout(linha);

    // Each data edit reports typing to campoChange, which enables saving only while TBPadrao is in
    // editing, so text filled in by moving to another row does not.
    auto edit = [&](QWidget* parentBox, const char* name, const char* field) {
        auto* e = ui::makeDataControl<ui::DBEdit>(parentBox, QString::fromLatin1(name), ds, QString::fromLatin1(field));
        connect(e, &QLineEdit::textChanged, this, &TParametros::campoChange);
        return e;
    };

    // Settings of the site selected above.
    auto* sistema = new QGroupBox(QStringLiteral("Configuração do Sistema da unidade acima selecionada"), this);
    sistema->setObjectName(QStringLiteral("sistema"));
    auto* gs = new QGridLayout(sistema);
    gs->addWidget(new QLabel(QStringLiteral("Diretório de Fotos"), sistema), 0, 0, 1, 3);
    gs->addWidget(edit(sistema, "diretorioFotos", "DIRETORIOFOTOS"), 1, 0, 1, 3);
    auto* auto_ = new ui::DBCheckBox(sistema);
    auto_->setObjectName(QStringLiteral("autoIncremento"));
    auto_->setText(QStringLiteral("Usar autoincremento para código de pacientes"));
    auto_->setToolTip(QStringLiteral("Para esta função funcionar os códigos devem ser numéricos"));
    auto_->setDataSource(ds);
    auto_->setDataField(QStringLiteral("AUTOINCREMENTO"));
    connect(auto_, &QCheckBox::toggled, this, &TParametros::campoChange);
    gs->addWidget(auto_, 2, 0, 1, 3);
    gs->addWidget(new QLabel(QStringLiteral("Emitir aviso se houver reincidência na marcação de exames antes de"), sistema),
                  3, 0);
    auto* dias = edit(sistema, "diasAdvertencia", "DIASADVERTENCIA");
    dias->setMaximumWidth(60);
    gs->addWidget(dias, 3, 1);
    gs->addWidget(new QLabel(QStringLiteral("dia(s)."), sistema), 3, 2);
    raiz->addWidget(sistema);

    // Placement of the report logo.
    auto* logo = new QGroupBox(QStringLiteral("Configurações do Logotipo da unidade acima selecionada"), this);
    logo->setObjectName(QStringLiteral("logotipo"));
    auto* gl = new QGridLayout(logo);
    const struct {
        const char* name;
        const char* field;
        const char* caption;
    } logos[] = {{"logoLinha", "LOGOLINHA", "Linha"},
                 {"logoColuna", "LOGOCOLUNA", "Coluna"},
                 {"logoAltura", "LOGOALTURA", "Altura"},
                 {"logoLargura", "LOGOLARGURA", "Largura"}};
    // Four entries: labels in row 0, edits under them in row 1, one column each.
    for (int i = 0; i < 4; ++i) {
        gl->addWidget(new QLabel(system::u8(logos[i].caption), logo), 0, i);
        gl->addWidget(edit(logo, logos[i].name, logos[i].field), 1, i);
    }
    raiz->addWidget(logo);

    // This workstation's own settings (Vitaro.ini).
    auto* individual =
        new QGroupBox(QStringLiteral("Configuração Individual (Deve ser feita em cada computador do sistema)"), this);
    individual->setObjectName(QStringLiteral("individual"));
    auto* gi = new QGridLayout(individual);
    imprimeMedicamento = new QCheckBox(QStringLiteral("Imprimir comprovante para retirada de medicamentos"), individual);
    imprimeMedicamento->setObjectName(QStringLiteral("imprimeMedicamento"));
    gi->addWidget(imprimeMedicamento, 0, 0, 1, 2);
    gi->addWidget(new QLabel(QStringLiteral("Tamanho da fonte do comprovante"), individual), 1, 0);
    tamanhoFonte = new ui::SpinEdit(individual);
    tamanhoFonte->setObjectName(QStringLiteral("tamanhoFonte"));
    tamanhoFonte->setRange(5, 50);
    gi->addWidget(tamanhoFonte, 1, 1);
    raiz->addWidget(individual);

    // The ini settings are outside the dataset, so any change of them counts as pending without
    // checking TBPadrao.
    connect(imprimeMedicamento, &QCheckBox::toggled, this, &TParametros::configuracaoIndividualChange);
    connect(tamanhoFonte, &QSpinBox::valueChanged, this, &TParametros::configuracaoIndividualChange);
    connect(GravaConsulta, &QPushButton::clicked, this, &TParametros::GravaConsultaClick);
    connect(CancelaConsulta, &QPushButton::clicked, this, &TParametros::CancelaConsultaClick);
    connect(fechar, &QPushButton::clicked, this, &TParametros::fecharClick);

    FormCreate();

    fixSizeAndCenter();
}

TParametros::~TParametros()
{
    // Clears the global only when it points at this window.
    if (Parametros == this) Parametros = nullptr;
}

void TParametros::FormCreate()
{
    // The window works on the table the menu opens; it is opened here only when it is closed.
    if (!data::Datacliente->TBPadrao->isActive()) data::Datacliente->TBPadrao->open();
    // Setting the two controls fires their change handler; the buttons are
    // reset afterwards.
    leConfiguracao();
    modoEdicao(false);
}

void TParametros::leConfiguracao()
{
    // Missing keys give false and 8.
    const system::IniFile ini(system::configFilePath());
    imprimeMedicamento->setChecked(ini.readBool(system::secaoVitaro(), kImprime, false));
    tamanhoFonte->setValue(ini.readInteger(system::secaoVitaro(), kFonte, 8));  // kept within 5..50
}

// Called with true by the change handlers and with false after loading, saving or cancelling.
void TParametros::modoEdicao(bool editando)
{
    GravaConsulta->setEnabled(editando);
    CancelaConsulta->setEnabled(editando);
    lista->setEnabled(!editando);
}

void TParametros::campoChange()
{
    if (data::Datacliente->TBPadrao->isEditing()) modoEdicao(true);
}

void TParametros::configuracaoIndividualChange() { modoEdicao(true); }

void TParametros::GravaConsultaClick()
{
    dataset::DataSet* padrao = data::Datacliente->TBPadrao;
    if (padrao->isEditing()) padrao->post();  // applied at once
    // Refused (and told): the parameters stay in editing as typed.
    if (padrao->isEditing()) return;

    tamanhoFonte->clampNow();
    system::IniFile ini(system::configFilePath());
    // The && stops at the first failed write, so TamanhoFonte is not tried when ImprimeMedicamento
    // could not be written.
    const bool gravou = ini.writeBool(system::secaoVitaro(), kImprime, imprimeMedicamento->isChecked()) &&
                        ini.writeInteger(system::secaoVitaro(), kFonte, tamanhoFonte->value());
    if (!gravou) {
        // Nothing is reported as saved that was not: the buttons stay.
        ui::messageDlg(system::u8(kNaoGravouConfiguracao).arg(ini.path()), ui::MsgKind::Error);
        return;
    }
    // Reached only when both the row and the ini were saved.
    modoEdicao(false);
}

void TParametros::CancelaConsultaClick()
{
    // Rereading the ini fires configuracaoIndividualChange and enables the buttons, so
    // modoEdicao(false) has to follow it.
    leConfiguracao();
    modoEdicao(false);
    dataset::DataSet* padrao = data::Datacliente->TBPadrao;
    if (padrao->isEditing()) padrao->cancel();
}

void TParametros::fecharClick() { close(); }

// Pending changes: "Salvar alterações ?" (Yes saves, No drops them); Esc or
// the close box, or a save that failed, keep the window open with what was
// typed (also when the program is being closed).
bool TParametros::canClose()
{
    // An enabled save button is the sign of pending changes in the row or the ini.
    if (GravaConsulta->isEnabled()) {
        int resposta = ui::MbCancel;
        const bool ok = ui::guarded([this, &resposta] {
            resposta = ui::askSaveChanges(QStringLiteral("Salvar alterações ?"));
            if (resposta == ui::MbYes) GravaConsultaClick();
            else if (resposta == ui::MbNo) CancelaConsultaClick();
        });
        // After Yes the button stays enabled when the post was refused or the ini write failed,
        // and that also keeps the window open, as does a failure inside the guarded block (ok
        // false).
        if (!ok || resposta == ui::MbCancel || GravaConsulta->isEnabled()) return false;
    }
    // With nothing pending, or after the answer No, the base class decides.
    return ui::Form::canClose();
}

void TParametros::formClose()
{
    // The workstation's site is the current row again (a missing row is not
    // reported here).
    ui::guarded([] {
        dataset::DataSet* padrao = data::Datacliente->TBPadrao;
        // An edit still open here is dropped before the row moves.
        if (padrao->isEditing()) padrao->cancel();
        // unidadeAtual() is the menu's site, or the ini's Unidade key when there is no menu.
        if (padrao->isActive()) padrao->locate(QStringLiteral("CODIGO"), unidadeAtual());
    });
    ui::Form::formClose();
}

}  // namespace vitaro::core
