#include "trips/FCadAgendamento.h"

#include "platform/ui/Application.h"
#include "patients/Cadastro.h"
#include "core/Calendario.h"
#include "platform/system/Clock.h"
#include "platform/dataset/Convert.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "trips/FAgendamento.h"
#include "platform/ui/FormManager.h"
#include "platform/dataset/Masks.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "platform/ui/RecordButtons.h"
#include "data/UDatacliente.h"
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

    ZLocalEncaminhamento = m_dados.lista(QStringLiteral("ZLocalEncaminhamento"), core::Lista::LocaisEncaminhamento);

    auto* raiz = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Data:"), this));
    MaskEdit1 = new ui::MaskEdit(dataset::masks::Date, this);
    MaskEdit1->setObjectName(QStringLiteral("MaskEdit1"));
    topo->addWidget(MaskEdit1);
    Label5 = new QLabel(QStringLiteral("Dia da Semana"), this);
    Label5->setObjectName(QStringLiteral("Label5"));
    topo->addWidget(Label5, 1);
    raiz->addLayout(topo);

    auto* botoes = new QHBoxLayout;
    BtnNovo = ui::makeButton(this, QStringLiteral("BtnNovo"), QStringLiteral("&Novo"));
    BtnGrava = ui::makeButton(this, QStringLiteral("BtnGrava"), QStringLiteral("&Grava"));
    BtnCancela = ui::makeButton(this, QStringLiteral("BtnCancela"), QStringLiteral("&Cancela"));
    BtnExclui = ui::makeButton(this, QStringLiteral("BtnExclui"), QStringLiteral("E&xclui"));
    BitBtn2 = ui::makeButton(this, QStringLiteral("BitBtn2"), QString());
    BitBtn2->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    BitBtn2->setToolTip(QStringLiteral("Cadastro de Pacientes"));
    for (QPushButton* b : {BtnNovo, BtnGrava, BtnCancela, BtnExclui, BitBtn2}) botoes->addWidget(b);
    botoes->addStretch(1);
    raiz->addLayout(botoes);

    auto* grade = new QGridLayout;
    DBEdit1 = ui::addCaptionedEdit(grade, this, 0, 0, 1, QStringLiteral("DBEdit1"), fonte, QStringLiteral("HORA"),
                                   QStringLiteral("Hora Saída"));
    DBEdit2 = ui::addCaptionedEdit(grade, this, 0, 1, 2, QStringLiteral("DBEdit2"), fonte, QStringLiteral("PACIENTE"),
                                   QStringLiteral("Paciente"));
    DBEdit3 = ui::addCaptionedEdit(grade, this, 0, 3, 1, QStringLiteral("DBEdit3"), fonte, QStringLiteral("DESTINO"),
                                   QStringLiteral("Destino"));
    DBEdit4 = ui::addCaptionedEdit(grade, this, 2, 0, 1, QStringLiteral("DBEdit4"), fonte,
                                   QStringLiteral("HORACONSULTA"), QStringLiteral("Hora Consulta"));
    DBLookupComboBox1 = caixaSetor(grade, this, fonte, ZLocalEncaminhamento, 2, 1, 2);
    DBEdit5 = ui::addCaptionedEdit(grade, this, 2, 3, 1, QStringLiteral("DBEdit5"), fonte,
                                   QStringLiteral("ACOMPANHANTE"), QStringLiteral("Acompanhante"));
    DBEdit6 = ui::addCaptionedEdit(grade, this, 4, 0, 3, QStringLiteral("DBEdit6"), fonte,
                                   QStringLiteral("LOCALESPERA"), QStringLiteral("Local de Espera"));
    DBEdit7 = ui::addCaptionedEdit(grade, this, 4, 3, 1, QStringLiteral("DBEdit7"), fonte,
                                   QStringLiteral("QUILOMETRAGEM"), QStringLiteral("Quilometragem"));
    raiz->addLayout(grade);

    DBGrid1 = listaDeAgendamentos(this, fonte);
    raiz->addWidget(DBGrid1, 1);

    auto* rodape = new QHBoxLayout;
    rodape->addStretch(1);
    BtnFechar = ui::makeButton(this, QStringLiteral("BtnFechar"), QStringLiteral("&Fechar"));
    rodape->addWidget(BtnFechar);
    raiz->addLayout(rodape);

    m_botoes = new ui::RecordButtons(fonte, BtnNovo, BtnGrava, BtnCancela, BtnExclui, this, false);
    m_botoes->setFirstControl(DBEdit1);
    m_botoes->savePrompt = QStringLiteral("Salvar as alterações ?");
    m_botoes->deleteOnlyOnYes = true;
    // Grava: the date of the window's box, which must hold one.
    m_botoes->beforeGrava = [this] {
        const QDate dia = dataset::requiredDate(MaskEdit1->fullText());
        Datacliente->TBAgendamento->fieldByName(QStringLiteral("DATA"))->setValue(dia);
        return true;
    };
    m_botoes->afterGrava = [this](bool) {
        pacienteEditavel();
        refazQuadro();
    };
    m_botoes->afterCancela = [this] { pacienteEditavel(); };
    m_botoes->afterExclui = [this] { refazQuadro(); };

    // The patient button only while browsing.
    auto estado = [this] {
        DataSet* ds = Datacliente->TBAgendamento;
        BitBtn2->setEnabled(!(ds->isActive() && ds->isEditing()));
        m_botoes->update();
    };
    connect(fonte, &dataset::DataSource::stateChanged, this, estado);
    for (ui::DBEdit* e : {DBEdit1, DBEdit2, DBEdit3, DBEdit4, DBEdit5, DBEdit6, DBEdit7})
        connect(e, &QLineEdit::textChanged, this, estado);
    connect(DBLookupComboBox1, &ui::DBLookupComboBox::picked, this, estado);

    connect(BtnNovo, &QPushButton::clicked, this, &TCadAgendamento::novo);
    connect(BtnGrava, &QPushButton::clicked, this, &TCadAgendamento::grava);
    connect(BtnCancela, &QPushButton::clicked, this, &TCadAgendamento::cancela);
    connect(BtnExclui, &QPushButton::clicked, this, &TCadAgendamento::exclui);
    connect(BitBtn2, &QPushButton::clicked, this, &TCadAgendamento::BitBtn2Click);
    connect(BtnFechar, &QPushButton::clicked, this, &QWidget::close);
    // Entering the date box or the list with a change pending asks first.
    new ui::UserEntry({MaskEdit1, DBGrid1}, [this] { m_botoes->askSave(); }, this);

    // Opening: the board's date, else today's.
    const QString doQuadro = Agendamento ? Agendamento->textoData() : QString();
    const std::optional<QDate> dia = dataset::typedDate(doQuadro);
    const QDate inicial = dia ? *dia : system::now().date();
    MaskEdit1->setText(inicial.toString(QStringLiteral("dd/MM/yyyy")));
    Label5->setText(dataset::diadasemana(inicial));
    listaDoDia(inicial);
    ZLocalEncaminhamento->open();
    connect(MaskEdit1, &QLineEdit::textChanged, this, [this] { ui::guarded([this] { MaskEdit1Change(); }); });
    estado();
}

void TCadAgendamento::listaDoDia(const QDate& dia)
{
    DataSet* ds = Datacliente->TBAgendamento;
    ds->close();
    ds->setCommandText(QStringLiteral("SELECT * FROM AGENDAMENTO WHERE DATA = :DATA ORDER BY HORA"));
    ds->paramByName(QStringLiteral("DATA")).setDeclaredType(dataset::FieldType::Date);
    ds->paramByName(QStringLiteral("DATA")).setValue(dia);
    ds->open();
}

void TCadAgendamento::MaskEdit1Change()
{
    if (!MaskEdit1->isComplete()) return;
    const std::optional<QDate> dia = dataset::typedDate(MaskEdit1->fullText());
    if (!dia) {
        ui::messageDlg(dataset::kDataInvalida, ui::MsgKind::Error);
        MaskEdit1->setFocus(Qt::OtherFocusReason);
        return;
    }
    Label5->setText(dataset::diadasemana(*dia));
    listaDoDia(*dia);
}

void TCadAgendamento::novo() { m_botoes->novo(); }
void TCadAgendamento::grava() { m_botoes->grava(); }
void TCadAgendamento::cancela() { m_botoes->cancela(); }
void TCadAgendamento::exclui() { m_botoes->exclui(); }

void TCadAgendamento::pacienteEditavel() { DBEdit2->setDataReadOnly(false); }

void TCadAgendamento::refazQuadro()
{
    if (Agendamento) Agendamento->MaskEdit1Change();
}

void TCadAgendamento::BitBtn2Click()
{
    if (!patients::CadAss) ui::FormManager::instance().create(QStringLiteral("TCadAss"));
    patients::TCadAss* cadastro = patients::CadAss;
    if (!cadastro || !cadastro->selecionaPaciente()) return;
    DataSet* ds = Datacliente->TBAgendamento;
    if (!ds->isEditing()) m_botoes->novo();
    DataSet* pacientes = Datacliente->TBPacientes;
    ds->fieldByName(QStringLiteral("CODIGOPACIENTE"))
        ->setValue(pacientes->fieldByName(QStringLiteral("CODIGO"))->value());
    ds->fieldByName(QStringLiteral("PACIENTE"))->setValue(pacientes->fieldByName(QStringLiteral("NOME"))->value());
    DBEdit2->setDataReadOnly(true);
}

bool TCadAgendamento::canClose()
{
    if (!ui::guarded([this] { m_botoes->askSave(); })) return false;
    // An appointment that could not be saved keeps the window open.
    return !Datacliente->TBAgendamento->isEditing() && ui::Form::canClose();
}

}  // namespace vitaro::trips
