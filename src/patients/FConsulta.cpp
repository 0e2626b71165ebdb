/*
 * Builds the consultation window over the shared data module. The patient, weight, height,
 * pressure and date fields, the consultation text memo and the CID-10 diagnosis grid are all bound
 * to Datacliente's data sources. The family-health box is filled once, from the patients window's
 * current code, through codigoPsf, and is hidden when that code lacks the F, M and P marks. Saving
 * posts the consultation table and closes with OK only when the refusal count
 * Datacliente->recusas() did not grow and the table is not empty. canClose asks before closing
 * while that table is still being edited, and the CID-10 search and the details view each open
 * modally as a new window per click.
 */
#include "patients/FConsulta.h"

#include "patients/FCadAss.h"
#include "patients/FCadCid10.h"
#include "patients/FVisualizacao.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "platform/dataset/DataSet.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Questions.h"
#include "platform/ui/Modal.h"
#include "platform/system/Text.h"
#include "data/Datacliente.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace vitaro::patients {

using data::Datacliente;
using dataset::DataSet;

namespace {

// Shown after every cancel, because diagnoses are stored one by one as they are added, and
// cancelling the text does not take them back.
const char* const kDiagnosticos = "Caso tenha incluído algum diagnóstico do CID 10 nesta sessão, você deverá "
                                  "apagá-los manualmente !!!";
const char* const kSalvarConsulta = "Salvar alterações ?";

// Wraps the platform's button maker with a Latin-1 object name. modalResult defaults to
// ui::MrNone; CancelaConsulta is the only button here given another result (MrCancel).
QPushButton* botao(QWidget* parent, const char* name, const QString& caption, int modalResult = ui::MrNone)
{
    return ui::makeButton(parent, QString::fromLatin1(name), caption, modalResult);
}

// A data control bound to column coluna of fonte, named so it can be found by object name.
ui::DBText* campo(QWidget* parent, const char* name, dataset::DataSource* fonte, const char* coluna)
{
    return ui::makeDataControl<ui::DBText>(parent, QString::fromLatin1(name), fonte, QString::fromLatin1(coluna));
}

// Shows a window of the consultation modally; it frees itself afterwards.
template <class W>
void mostra(W* janela)
{
    // The QPointer turns null if the window is destroyed while it is shown, so deleteLater is
    // called only on a window still alive. deleteLater, rather than delete, lets the window's
    // pending events finish first.
    QPointer<W> w(janela);
    ui::showModal(w);
    if (w) w->deleteLater();
}

}  // namespace

// Example: "F12M34P56" gives familia "12", microarea "34" and pessoa "56". "f12m34p5" has 8
// characters, passes the mark test because case is ignored, and yields pessoa "5", since mid stops
// at the end. A code shorter than 7 characters, or with other characters at positions 0, 3 and 6,
// gives no value.
std::optional<CodigoPsf> codigoPsf(const QString& codigo)
{
    if (codigo.size() < 7) return std::nullopt;
    // The three marks are joined and upper-cased so that one comparison tests all of them, in
    // either case.
    const QString marcas = QString(codigo[0]) + codigo[3] + codigo[6];
    if (marcas.toUpper() != QLatin1String("FMP")) return std::nullopt;
    return CodigoPsf{codigo.mid(1, 2), codigo.mid(4, 2), codigo.mid(7, 2)};
}

// ----- TConsulta -------------------------------------------------------------

TConsulta::TConsulta(TCadAss& janela, QWidget* parent) : ui::Form(parent), m_janela(janela)
{
    setObjectName(QStringLiteral("Consulta"));
    setWindowTitle(QStringLiteral("Consulta"));
    setFixedFrame();
    // texto and pedido are the data module's sources for the consultation text and the exam
    // request. The patient name comes from the first; weight, height, pressure and date come from
    // the second.
    dataset::DataSource* texto = Datacliente->DSConsultas;
    dataset::DataSource* pedido = Datacliente->DSExameConsulta;

    auto* v = new QVBoxLayout(this);
    auto* dados = new QGroupBox(this);
    auto* g = new QGridLayout(dados);
    DBTextPaciente = campo(dados, "DBTextPaciente", texto, "PACIENTE");
    DBTextPeso = campo(dados, "DBTextPeso", pedido, "PESO");
    DBTextAltura = campo(dados, "DBTextAltura", pedido, "ALTURA");
    DBTextPressao = campo(dados, "DBTextPressao", pedido, "PRESSAO");
    DBTextData = campo(dados, "DBTextData", pedido, "DATA");
    g->addWidget(new QLabel(QStringLiteral("Paciente:"), dados), 0, 0);
    g->addWidget(DBTextPaciente, 0, 1, 1, 7);
    // Row 1 alternates label and value: Peso in columns 0-1, Altura in 2-3, Pressão in 4-5 and
    // Data in 6-7. That is why the patient's field in row 0 starts at column 1 and spans 7
    // columns.
    int coluna = 0;
    for (auto [rotulo, valor] : {std::pair{"Peso:", DBTextPeso}, {"Altura:", DBTextAltura},
                                 {"Pressão:", DBTextPressao}, {"Data:", DBTextData}}) {
        g->addWidget(new QLabel(QString::fromUtf8(rotulo), dados), 1, coluna++);
        g->addWidget(valor, 1, coluna++);
    }
    v->addWidget(dados);

    auto* meio = new QHBoxLayout;
    auto* colunaProntuario = new QVBoxLayout;
    colunaProntuario->addWidget(new QLabel(QStringLiteral("Prontuário da Consulta:"), this));
    prontuario = ui::makeDataControl<ui::DBMemo>(this, QStringLiteral("prontuario"), texto, QStringLiteral("CONSULTA"));
    prontuario->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    prontuario->setMinimumSize(460, 220);
    colunaProntuario->addWidget(prontuario, 1);
    meio->addLayout(colunaProntuario, 1);

    grupoPsf = new QGroupBox(QStringLiteral("PSF"), this);
    grupoPsf->setObjectName(QStringLiteral("grupoPsf"));
    auto* linhasPsf = new QGridLayout(grupoPsf);
    int linha = 0;
    // Each tuple carries a pointer to the member it fills, so one loop creates and stores all
    // three value labels. "00" stays shown until FormCreate writes the code's parts.
    for (auto [rotulo, nome, destino] : {std::tuple{"Família........", "familia", &familia},
                                         {"Microárea....", "microarea", &microarea},
                                         {"Pessoa........", "pessoa", &pessoa}}) {
        auto* valor = new QLabel(QStringLiteral("00"), grupoPsf);
        valor->setObjectName(QString::fromLatin1(nome));
        *destino = valor;
        linhasPsf->addWidget(new QLabel(QString::fromUtf8(rotulo), grupoPsf), linha, 0);
        linhasPsf->addWidget(valor, linha++, 1);
    }
    auto* lado = new QVBoxLayout;
    lado->addWidget(grupoPsf);
    lado->addStretch(1);
    meio->addLayout(lado);
    v->addLayout(meio, 1);

    v->addWidget(new QLabel(QStringLiteral("Diagnóstico da Consulta (CID-10)"), this));
    diagnosticos = ui::makeGrid(this, QStringLiteral("diagnosticos"), Datacliente->DSConsultaCID10,
                                {{QStringLiteral("CID10"), QStringLiteral("Descrição do CID-10"), 560}});
    diagnosticos->setMinimumHeight(120);
    v->addWidget(diagnosticos);
    auto* itens = new QHBoxLayout;
    Novo = botao(this, "Novo", QStringLiteral("&Incluir novo item no CID-10"));
    Exclui = botao(this, "Exclui", QStringLiteral("E&xcluir o item selecionado do CID-10"));
    itens->addWidget(Novo);
    itens->addWidget(Exclui);
    itens->addStretch(1);
    v->addLayout(itens);

    auto* rodape = new QHBoxLayout;
    GravaConsulta = botao(this, "GravaConsulta", QStringLiteral("&Gravar a consulta"));
    CancelaConsulta = botao(this, "CancelaConsulta", QStringLiteral("&Sair sem gravar"), ui::MrCancel);
    detalhes = botao(this, "detalhes", QStringLiteral("Detalhes..."));
    rodape->addWidget(GravaConsulta);
    rodape->addWidget(CancelaConsulta);
    rodape->addStretch(1);
    rodape->addWidget(detalhes);
    v->addLayout(rodape);

    connect(GravaConsulta, &QPushButton::clicked, this, &TConsulta::GravaConsultaClick);
    connect(CancelaConsulta, &QPushButton::clicked, this, &TConsulta::CancelaConsultaClick);
    connect(Novo, &QPushButton::clicked, this, &TConsulta::NovoClick);
    connect(Exclui, &QPushButton::clicked, this, &TConsulta::ExcluiClick);
    connect(detalhes, &QPushButton::clicked, this, &TConsulta::detalhesClick);
    // FormCreate runs last because it writes into grupoPsf and its three labels, which must exist
    // first.
    FormCreate();
    ui::centerOnScreen(this);
}

void TConsulta::FormCreate()
{
    const std::optional<CodigoPsf> psf = codigoPsf(m_janela.codigoAtual());
    // When the code does not parse, the box is hidden and its labels keep "00".
    grupoPsf->setVisible(psf.has_value());
    if (!psf) return;
    familia->setText(psf->familia);
    microarea->setText(psf->microarea);
    pessoa->setText(psf->pessoa);
}

void TConsulta::GravaConsultaClick()
{
    DataSet* ds = Datacliente->TBConsultas;
    // The refusal count is read before posting, so a refusal during the post shows up as a change
    // of Datacliente->recusas().
    const int recusas = Datacliente->recusas();
    if (ds->isEditing()) ds->post();
    // A text the database refused is no recorded consultation.
    if (Datacliente->recusas() != recusas || ds->isEmpty()) return;
    // Closing with MrOk tells the caller the text was stored. A table that is still empty after
    // posting keeps the window open.
    endModal(ui::MrOk);
}

void TConsulta::CancelaConsultaClick()
{
    DataSet* ds = Datacliente->TBConsultas;
    // Only an edit in progress is cancelled, but the warning about diagnoses is shown in every
    // case.
    if (ds->isEditing()) ds->cancel();
    ui::messageDlg(system::u8(kDiagnosticos), ui::MsgKind::Information);
}

bool TConsulta::canClose()
{
    // The question is asked only while the text is being edited; a window with nothing pending
    // closes without one.
    if (Datacliente->TBConsultas->isEditing()) {
        const int resposta = ui::askSaveChanges(system::u8(kSalvarConsulta));
        // Esc or the close box: the window stays, the text typed with it.
        if (resposta == ui::MbCancel) return false;
        if (resposta == ui::MbYes) {
            Datacliente->TBConsultas->post();
            // Refused (and told): the window stays with the text typed.
            if (Datacliente->TBConsultas->isEditing()) return false;
        } else {
            // Answer No: CancelaConsultaClick drops the edit and repeats the diagnoses warning,
            // and then the window closes.
            CancelaConsultaClick();
        }
    }
    // Closed by its title bar the window answers Cancel, whatever was saved.
    return ui::Form::canClose();
}

// Each click builds a new search window parented to this one.
void TConsulta::NovoClick() { mostra(new TCadCid10(this)); }

void TConsulta::ExcluiClick()
{
    DataSet* ds = Datacliente->TBConsultaCID10;
    // A closed or empty list has nothing to delete, so no question is asked.
    if (!ds->isActive() || ds->isEmpty()) return;
    if (!ui::confirm(system::u8(ui::kConfirmaExclusao))) return;
    // This uses the same refusal-count test as GravaConsultaClick, with the count taken before the
    // delete.
    const int recusas = Datacliente->recusas();
    ds->deleteRecord();
    // Refused (another workstation deleted it meanwhile): the list is read
    // again, so that it shows the diagnoses as stored.
    if (Datacliente->recusas() != recusas) ds->refresh();
}

void TConsulta::detalhesClick() { mostra(new TVisualizacao(m_janela, this)); }

}  // namespace vitaro::patients
