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
#include "data/UDatacliente.h"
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

    ZLocalEncaminhamento = m_dados.lista(QStringLiteral("ZLocalEncaminhamento"), core::Lista::LocaisEncaminhamento);

    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(new QLabel(QStringLiteral("Selecione o dia da semana"), this));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    for (int d = 1; d <= 7; ++d) ComboBox1->addItem(dataset::diadasemana(d));
    raiz->addWidget(ComboBox1);

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* botoes = new QHBoxLayout(GroupBox1);
    BtnNovo = ui::makeButton(GroupBox1, QStringLiteral("BtnNovo"), QStringLiteral("&Novo"));
    BtnGrava = ui::makeButton(GroupBox1, QStringLiteral("BtnGrava"), QStringLiteral("&Grava"));
    BtnCancela = ui::makeButton(GroupBox1, QStringLiteral("BtnCancela"), QStringLiteral("&Cancela"));
    BtnExclui = ui::makeButton(GroupBox1, QStringLiteral("BtnExclui"), QStringLiteral("E&xclui"));
    BtnFechar = ui::makeButton(GroupBox1, QStringLiteral("BtnFechar"), QStringLiteral("&Fechar"));
    for (QPushButton* b : {BtnNovo, BtnGrava, BtnCancela, BtnExclui, BtnFechar}) botoes->addWidget(b);
    raiz->addWidget(GroupBox1);

    GroupBox2 = new QGroupBox(this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto* g = new QGridLayout(GroupBox2);
    DBEdit1 = ui::addCaptionedEdit(g, GroupBox2, 0, 0, 1, QStringLiteral("DBEdit1"), fonte, QStringLiteral("HORA"), QStringLiteral("Hora Saída"));
    DBEdit2 = ui::addCaptionedEdit(g, GroupBox2, 0, 1, 2, QStringLiteral("DBEdit2"), fonte, QStringLiteral("PACIENTE"), QStringLiteral("Paciente"));
    DBEdit3 = ui::addCaptionedEdit(g, GroupBox2, 0, 3, 1, QStringLiteral("DBEdit3"), fonte, QStringLiteral("DESTINO"), QStringLiteral("Destino"));
    DBEdit4 = ui::addCaptionedEdit(g, GroupBox2, 2, 0, 1, QStringLiteral("DBEdit4"), fonte, QStringLiteral("INICIO"), QStringLiteral("Início"));
    DBEdit5 = ui::addCaptionedEdit(g, GroupBox2, 2, 1, 1, QStringLiteral("DBEdit5"), fonte, QStringLiteral("FINAL"), QStringLiteral("Final"));
    DBEdit6 = ui::addCaptionedEdit(g, GroupBox2, 2, 2, 1, QStringLiteral("DBEdit6"), fonte, QStringLiteral("HORACONSULTA"), QStringLiteral("Hora Consulta"));
    DBLookupComboBox1 = caixaSetor(g, GroupBox2, fonte, ZLocalEncaminhamento, 2, 3, 1);
    raiz->addWidget(GroupBox2);

    DBGrid1 = listaDeAgendamentos(this, fonte);
    raiz->addWidget(DBGrid1, 1);

    m_botoes = new ui::RecordButtons(fonte, BtnNovo, BtnGrava, BtnCancela, BtnExclui, this);
    m_botoes->setFirstControl(DBEdit1);
    m_botoes->savePrompt = QStringLiteral("Salvar as alterações ?");
    m_botoes->deleteOnlyOnYes = true;
    m_botoes->beforeGrava = [this] {
        DataSet* ds = Datacliente->TBAgendamentoSemanal;
        // A period that ends before it starts would never reach the board.
        const dataset::Field* inicio = ds->fieldByName(QStringLiteral("INICIO"));
        const dataset::Field* fim = ds->fieldByName(QStringLiteral("FINAL"));
        if (!inicio->isNull() && !fim->isNull() && fim->asDate() < inicio->asDate()) {
            ui::messageDlg(dataset::kPeriodoInvertido, ui::MsgKind::Error);
            return false;
        }
        ds->fieldByName(QStringLiteral("DIA"))->setValue(dia());
        return true;
    };
    m_botoes->afterGrava = [this](bool novo) {
        if (!novo) return;
        // The list again, with the new row's key; the board, when open, is
        // rebuilt so that it holds the new weekly trip.
        ComboBox1Click();
        if (Agendamento) ui::guarded([] { Agendamento->MaskEdit1Change(); });
    };
    m_botoes->afterExclui = [this] { ComboBox1Click(); };
    for (ui::DBEdit* e : {DBEdit1, DBEdit2, DBEdit3, DBEdit4, DBEdit5, DBEdit6})
        connect(e, &QLineEdit::textChanged, m_botoes, &ui::RecordButtons::update);
    connect(DBLookupComboBox1, &ui::DBLookupComboBox::picked, m_botoes, &ui::RecordButtons::update);
    connect(BtnFechar, &QPushButton::clicked, this, &QWidget::close);
    connect(ComboBox1, &QComboBox::activated, this, [this] { ui::guarded([this] { ComboBox1Click(); }); });
    new ui::UserEntry({ComboBox1, DBGrid1}, [this] { m_botoes->askSave(); }, this);

    // Opening: today's weekday; only administrators change the lists.
    ComboBox1->setCurrentIndex(core::diaDaSemana(system::now().date()) - 1);
    ComboBox1Click();
    ZLocalEncaminhamento->open();
    const bool administrador = core::direitos::concedido(QStringLiteral("ADMINISTRADOR"));
    GroupBox1->setEnabled(administrador);
    GroupBox2->setEnabled(administrador);
}

int TAgendamentoSemanal::dia() const { return ComboBox1->currentIndex() + 1; }

void TAgendamentoSemanal::ComboBox1Click()
{
    DataSet* ds = Datacliente->TBAgendamentoSemanal;
    ds->close();
    ds->setCommandText(QStringLiteral("SELECT * FROM AGENDAMENTOSEMANAL WHERE DIA = :DIA ORDER BY HORA"));
    ds->paramByName(QStringLiteral("DIA")).setValue(dia());
    ds->open();
}

bool TAgendamentoSemanal::canClose()
{
    if (!ui::guarded([this] { m_botoes->askSave(); })) return false;
    return !Datacliente->TBAgendamentoSemanal->isEditing() && ui::Form::canClose();
}

void TAgendamentoSemanal::formClose()
{
    ui::guarded([] { Datacliente->TBAgendamentoSemanal->close(); });
    ui::Form::formClose();
}

}  // namespace vitaro::trips
