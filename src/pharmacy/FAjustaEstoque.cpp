/*
 * A fixed-size dialog that recomputes the medicines' minimum and ideal stock through
 * PROC_AJUSTAESTOQUE. The six boxes hold the consumption window, the days to cover, the margin,
 * the minimum as a share of the ideal, and the defaults for medicines without exits. The button
 * reads them and turns the two day counts into a start date and a factor. It then runs the
 * procedure inside a Datacliente transaction. The window closes once that call returns, whether or
 * not the transaction reports success, and stays open when the guarded block fails.
 */
#include "pharmacy/FAjustaEstoque.h"

#include "platform/ui/Application.h"
#include "platform/system/Clock.h"
#include "platform/ui/DataControls.h"
#include "platform/dataset/DataSet.h"
#include "platform/ui/Messages.h"
#include "platform/ui/NumberEdit.h"
#include "data/Datacliente.h"
#include "platform/ui/WaitCursor.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vitaro::pharmacy {

TAjustaEstoque* AjustaEstoque = nullptr;

using data::Datacliente;
using dataset::FieldType;

namespace {
const char* const kAjusta =
    "EXECUTE PROCEDURE PROC_AJUSTAESTOQUE(:DATA, :IDEALZERADO, :MINIMOZERADO, :MARGEM, :FATOR, :PORCENTAGEM) ";
}

TAjustaEstoque::TAjustaEstoque(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("AjustaEstoque"));
    setWindowTitle(QStringLiteral("Ajuste do Estoque Mínimo e Ideal dos Medicamentos"));
    setFixedFrame();

    ProcAjustaEstoque = m_dados.dataset(QStringLiteral("ProcAjustaEstoque"), QString::fromLatin1(kAjusta), false);
    // DATA is declared as a date and the five others as floats, under the same names the procedure
    // text binds.
    ProcAjustaEstoque->params().declare(QStringLiteral("DATA"), FieldType::Date);
    for (const char* p : {"IDEALZERADO", "MINIMOZERADO", "MARGEM", "FATOR", "PORCENTAGEM"})
        ProcAjustaEstoque->params().declare(QString::fromLatin1(p), FieldType::Float);

    auto* raiz = new QVBoxLayout(this);
    auto* grade = new QGridLayout;
    int linha = 0;
    // Each call fills one grid row: the caption in column 0, set as the box's buddy, the box in
    // column 1 and the unit text in column 2. linha moves down by one per call.
    auto item = [&](const char* rotulo, QWidget* entrada, const char* nome, const char* unidade) {
        entrada->setObjectName(QString::fromLatin1(nome));
        auto* l = new QLabel(QString::fromUtf8(rotulo), this);
        l->setBuddy(entrada);
        grade->addWidget(l, linha, 0);
        grade->addWidget(entrada, linha, 1);
        grade->addWidget(new QLabel(QString::fromUtf8(unidade), this), linha, 2);
        ++linha;
    };
    // Both day boxes take 1 to 999999 and start at 30, so FATOR starts at 30/30 = 1.
    auto dias = [this] {
        auto* s = new ui::SpinEdit(this);
        s->setRange(1, 999999);
        s->setValue(30);
        return s;
    };
    auto numero = [this](const char* formato, double v) {
        auto* n = new ui::NumberEdit(QString::fromLatin1(formato), this);
        n->setValue(v);
        return n;
    };
    diasConsumo = dias();
    diasProximos = dias();
    // The defaults are a 20% margin, a minimum at 50% of the ideal, and 50 and 100 as the minimum
    // and ideal for medicines without exits.
    margem = numero("0.00;(0.00)", 20);
    minimoPorcentagem = numero("0.00;(0.00)", 50);
    minimoPadrao = numero("0.000;(0.000)", 50);
    idealPadrao = numero("0.000;(0.000)", 100);
    item("Calcular o consumo de Medicamentos dos últimos", diasConsumo, "diasConsumo", "dia(s)");
    item("Ajustar estoque ideal para consumo dos próximos", diasProximos, "diasProximos", "dia(s)");
    item("Acrescentar ao estoque ideal uma margem de ", margem, "margem", "% ");
    item("Ajustar estoque mínimo para ", minimoPorcentagem, "minimoPorcentagem", "% do estoque ideal");
    item("Estoque Mínimo Padrão para medicamentos sem saída", minimoPadrao, "minimoPadrao", "");
    item("Estoque Ideal Padrão para medicamentos sem saída ", idealPadrao, "idealPadrao", "");
    raiz->addLayout(grade);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    ajustarEstoque = new QPushButton(QStringLiteral("&Ajustar Estoque"), this);
    ajustarEstoque->setObjectName(QStringLiteral("ajustarEstoque"));
    // With auto-default off, the button does not become the default button when it takes the
    // focus.
    ajustarEstoque->setAutoDefault(false);
    botoes->addWidget(ajustarEstoque);
    raiz->addLayout(botoes);
    connect(ajustarEstoque, &QPushButton::clicked, this, &TAjustaEstoque::ajustarEstoqueClick);

    // The window is fixed at its laid-out size hint, once every row and the button exist.
    setFixedSize(sizeHint());
    ui::centerOnScreen(this);
}

void TAjustaEstoque::ajustarEstoqueClick()
{
    // This stays false when guarded catches a failure, and that is what keeps the window open.
    bool executou = false;
    ui::guarded([&] {
        // Everything is read before the transaction starts: day counts are
        // brought within 1..999999 first, so the factor never divides by 0.
        diasConsumo->clampNow();
        diasProximos->clampNow();
        const int atras = diasConsumo->value();
        const int adiante = diasProximos->value();
        const double acrescimo = margem->valueAsFloat();
        const double porcentagem = minimoPorcentagem->valueAsFloat();
        const double minimo = minimoPadrao->valueAsFloat();
        const double ideal = idealPadrao->valueAsFloat();
        // The consumption window ends today; with 30 days back, DATA is today minus 30 days.
        const QDate desde = system::today().addDays(-atras);
        ui::WaitCursor espera;
        dataset::DataSet* proc = ProcAjustaEstoque;
        // emTransacao's result tells whether the work was recorded, and only then is the success
        // message shown.
        const bool gravou = Datacliente->emTransacao(*proc, [&] {
            proc->paramByName(QStringLiteral("DATA")).setValue(desde);
            proc->paramByName(QStringLiteral("IDEALZERADO")).setValue(ideal);
            proc->paramByName(QStringLiteral("MINIMOZERADO")).setValue(minimo);
            proc->paramByName(QStringLiteral("MARGEM")).setValue(acrescimo);
            // FATOR scales the past window to the coming one: 30 days back and 45 ahead give 45/30
            // = 1.5, and the double division keeps the fraction that int division would drop.
            proc->paramByName(QStringLiteral("FATOR")).setValue(double(adiante) / double(atras));
            proc->paramByName(QStringLiteral("PORCENTAGEM")).setValue(porcentagem);
            proc->execute();
        });
        // This is reached whenever emTransacao returns, with true or with false.
        executou = true;
        if (gravou) ui::messageDlg(QStringLiteral("Estoque ajustado com sucesso !!!"), ui::MsgKind::Information);
    });
    // The window is closed after the guarded block has finished, outside it.
    if (executou) close();
}

}  // namespace vitaro::pharmacy
