/*
 * A vehicle record window built from the declarative definition below over
 * Datacliente->DSVeiculos. The constructor adds by hand a situation combo bound to CONDICAO and
 * wires the "Histórico de Viagens" button. That button is enabled only while a saved vehicle is
 * being browsed, and it opens THistoricoViagem by name through the form manager. Veiculos points
 * at the first window built and is reset when a window is destroyed.
 */
#include "trips/FVeiculos.h"

#include "platform/ui/DataControls.h"
#include "platform/ui/FormManager.h"
#include "data/Datacliente.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace vitaro::trips {

using data::Datacliente;
using dataset::DataSet;

// Set by the first TVeiculos constructed and reset to null when a TVeiculos is destroyed.
TVeiculos* Veiculos = nullptr;

namespace {

const QString kDescricao = QStringLiteral("descricao");

ui::RecordWindowDef definicao()
{
    ui::RecordWindowDef d;
    d.objectName = QStringLiteral("Veiculos");
    d.caption = QStringLiteral("Cadastro de Veículos");
    d.source = Datacliente->DSVeiculos;
    d.nameField = QStringLiteral("MARCA");
    d.nameCaption = QStringLiteral("Marca");
    d.columns = {{QStringLiteral("CODIGO"), QStringLiteral("CÓDIGO"), 70}, {QStringLiteral("MARCA"), QStringLiteral("MARCA"), 220}};
    d.listHeight = 300;
    d.listWidth = 320;
    d.fieldsBeside = true;
    d.groups = {{kDescricao, QStringLiteral("Descrição")}};
    // Every field is a plain edit in the "Descrição" group, placed at a grid row and column, with
    // an optional span.
    auto campo = [](const char* nome, const char* coluna, const char* rotulo, int linha, int col, int span = 1) {
        return ui::RecordField(QString::fromLatin1(nome), QString::fromLatin1(coluna), QString::fromUtf8(rotulo), linha,
                               col, span, ui::RecordField::Edit, kDescricao);
    };
    // Row 2, column 0 is left free; the constructor puts the situation label there and its combo
    // on row 3.
    d.fields = {campo("marca", "MARCA", "Marca", 0, 0),
                campo("placa", "PLACA", "Placa", 0, 1),
                campo("documentacao", "DOCUMENTACAO", "Documentação", 2, 1),
                campo("pneus", "PNEUS", "Pneus", 4, 0),
                campo("extintor", "EXTINTOR", "Extintor (Última troca)", 4, 1),
                campo("oleo", "OLEO", "Óleo (Última Troca)", 6, 0),
                campo("revisao", "REVISAO", "Revisão (Última Data)", 6, 1),
                campo("oxigenio", "OXIGENIO", "Oxigênio", 8, 0),
                campo("step", "STEP", "Step", 8, 1),
                campo("triangulo", "TRIANGULO", "Triângulo", 10, 0),
                campo("chaveDeRoda", "CHAVEDERODA", "Chave de Roda", 10, 1),
                campo("macaco", "MACACO", "Macaco", 12, 0),
                campo("primeirosSocorros", "PRIMSOCORROS", "Prim. Socorros", 12, 1),
                campo("observacao", "OBSERVACAO", "Observação", 14, 0, 2)};
    d.buttonPrefix = QStringLiteral("Btn");
    d.buttonCaptions = ui::RecordButtonRow::captions();
    // The name given here is what button() looks up in the constructor.
    d.extraButtons = {{QStringLiteral("historicoViagens"), QStringLiteral("Histórico de Viagens")}};
    d.closeName = QStringLiteral("BtnFechar");
    d.closeCaption = QStringLiteral("&Fechar");
    d.buttonColumns = 2;
    d.listDisabledWhileEditing = true;
    d.asksToSave = true;
    return d;
}

}  // namespace

TVeiculos::TVeiculos(QWidget* parent) : ui::RecordWindow(definicao(), parent)
{
    // Only the first window registers itself, so a second TVeiculos leaves Veiculos as it was.
    if (!Veiculos) Veiculos = this;
    connect(this, &QObject::destroyed, [] { Veiculos = nullptr; });

    // "Situação": the situations offered, other text typed freely.
    QGridLayout* grade = groupGrid(kDescricao);
    // Both columns of the description group get at least 180.
    for (int c = 0; c < 2; ++c) grade->setColumnMinimumWidth(c, 180);
    auto* rotulo = new QLabel(QStringLiteral("Situação"), grade->parentWidget());
    situacao = new ui::DBComboBox(grade->parentWidget());
    situacao->setObjectName(QStringLiteral("situacao"));
    // Text outside the four items may be typed; it is stored in CONDICAO as typed.
    situacao->setListOnly(false);
    situacao->setItems({QStringLiteral("Disponível"), QStringLiteral("Em Viagem"), QStringLiteral("No Conserto"),
                        QStringLiteral("Outros")});
    situacao->setDataSource(Datacliente->DSVeiculos);
    situacao->setDataField(QStringLiteral("CONDICAO"));
    rotulo->setBuddy(situacao);
    grade->addWidget(rotulo, 2, 0);
    grade->addWidget(situacao, 3, 0);
    // Both signals are connected, so picking an item and typing text each mark the record as
    // changed.
    connect(situacao, &QComboBox::currentIndexChanged, this, [this] { fieldChanged(); });
    connect(situacao, &QComboBox::editTextChanged, this, [this] { fieldChanged(); });

    historicoViagens = button(QStringLiteral("historicoViagens"));
    connect(historicoViagens, &QPushButton::clicked, this, &TVeiculos::historicoViagensClick);
    // Re-evaluated on every state change and every data change, so saving, cancelling or moving to
    // another vehicle updates the button.
    connect(Datacliente->DSVeiculos, &dataset::DataSource::stateChanged, this, &TVeiculos::historicoDisponivel);
    connect(Datacliente->DSVeiculos, &dataset::DataSource::dataChanged, this, &TVeiculos::historicoDisponivel);
    historicoDisponivel();
    // The window is finished before its size is fixed, so the fixed size is taken from the
    // completed layout.
    finish();
    // The whole checklist beside the list: the layout's own size, which a
    // small screen's cap on adjustSize would cut.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // The minimum and maximum are cleared first so that setFixedSize takes the layout's full hint.
    setFixedSize(layout()->totalSizeHint());
}

// Returns null when there is no dataset, the dataset is not active or is empty, or CODIGO is null
// on the current record.
QVariant TVeiculos::veiculoAtual() const
{
    DataSet* ds = dataSet();
    if (!ds || !ds->isActive() || ds->isEmpty()) return {};
    const dataset::Field* codigo = ds->fieldByName(QStringLiteral("CODIGO"));
    return codigo->isNull() ? QVariant() : codigo->value();
}

void TVeiculos::historicoDisponivel()
{
    // Only a saved vehicle has a history.
    DataSet* ds = dataSet();
    // Editing or inserting leaves Browse state, so the button is disabled until the record is
    // saved or cancelled.
    historicoViagens->setEnabled(ds && ds->state() == dataset::DataSetState::Browse && !veiculoAtual().isNull());
}

// Opened by its class name through the form manager.
void TVeiculos::historicoViagensClick() { ui::FormManager::instance().open(QStringLiteral("THistoricoViagem")); }

}  // namespace vitaro::trips
