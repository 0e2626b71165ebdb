/*
 * Builds a modal window that searches the CID-10 catalogue and records picks. Its dataset Q is
 * made through the window's own data holder, m_dados. Q holds the search SQL from textoPesquisa
 * and is reopened with the typed text as TEXTO. The grid shows Q's rows. The add button, or a
 * double-click on a row, appends the current DESCRICAO to Datacliente->TBConsultaCID10, linked to
 * the current row of Datacliente->TBExameConsulta.
 */
#include "patients/FCadCid10.h"

#include "platform/ui/DBGrid.h"
#include "platform/dataset/DataSet.h"
#include "platform/ui/Modal.h"
#include "platform/ui/SearchFrame.h"
#include "platform/dataset/TextSearch.h"
#include "data/Datacliente.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vitaro::patients {

using data::Datacliente;
using dataset::DataSet;

namespace {

// CID10.DESCRICAO holds 300 characters: the search box takes as many.
constexpr int kTamanhoDescricaoCid = 300;

}  // namespace

// The query keeps the descriptions that contain :TEXTO, using the column's full 300-character
// width, sorted with the PT_BR collation. It is static, so the SQL can be built without a window.
QString TCadCid10::textoPesquisa()
{
    return QStringLiteral("SELECT DESCRICAO FROM CID10 WHERE ") +
           dataset::sqlContains(QStringLiteral("DESCRICAO"), QStringLiteral("TEXTO"), kTamanhoDescricaoCid) +
           QStringLiteral(" ORDER BY DESCRICAO COLLATE PT_BR");
}

TCadCid10::TCadCid10(QWidget* parent) : ui::Form(parent), m_dados(this, QStringLiteral("DPCID10"))
{
    setObjectName(QStringLiteral("CadCid10"));
    setWindowTitle(QStringLiteral("Diagnóstico da Consulta (CID-10)"));
    setFixedFrame();
    // Q takes its SQL once, here; later searches only change TEXTO and reopen it.
    Q = m_dados.dataset(QStringLiteral("Q"), textoPesquisa());
    Q->params().declare(QStringLiteral("TEXTO"), dataset::FieldType::String);
    Q->declareField({QStringLiteral("DESCRICAO"), dataset::FieldType::String, kTamanhoDescricaoCid});
    auto* fonte = new dataset::DataSource(Q, this);

    auto* v = new QVBoxLayout(this);
    itensPesquisa =
        ui::makeGrid(this, QStringLiteral("itensPesquisa"), fonte,
                     {{QStringLiteral("DESCRICAO"), QStringLiteral("Descrição dos items da pesquisa"), 640}});
    itensPesquisa->setMinimumSize(680, 300);
    v->addWidget(itensPesquisa, 1);
    auto* grupo = new QGroupBox(QStringLiteral("Pesquisa CID-10"), this);
    auto* h = new QHBoxLayout(grupo);
    h->addWidget(new QLabel(QStringLiteral("Texto da pesquisa"), grupo));
    pesquisaTexto = new QLineEdit(grupo);
    pesquisaTexto->setObjectName(QStringLiteral("pesquisaTexto"));
    pesquisaTexto->setMaxLength(kTamanhoDescricaoCid);
    h->addWidget(pesquisaTexto, 1);
    pesquisar = ui::makeButton(grupo, QStringLiteral("pesquisar"), QStringLiteral("Pesquisar"));
    adicionarItem = ui::makeButton(grupo, QStringLiteral("adicionarItem"), QStringLiteral("Adicionar o Item Pesquisado"));
    fechar = ui::makeButton(grupo, QStringLiteral("fechar"), QStringLiteral("&Fechar"));
    for (QPushButton* b : {pesquisar, adicionarItem, fechar}) h->addWidget(b);
    v->addWidget(grupo);

    connect(pesquisar, &QPushButton::clicked, this, &TCadCid10::pesquisarClick);
    // Enter in the text box runs the same search as the button.
    connect(pesquisaTexto, &QLineEdit::returnPressed, this, &TCadCid10::pesquisarClick);
    connect(adicionarItem, &QPushButton::clicked, this, &TCadCid10::adicionarItemClick);
    connect(itensPesquisa, &ui::DBGrid::rowDoubleClicked, this, [this] { adicionarItemClick(); });
    closesOnClick(fechar);
    // The text box gets the focus on every showing, so the user can type straight away.
    onShow = [this] { pesquisaTexto->setFocus(Qt::OtherFocusReason); };
    ui::centerOnScreen(this);
}

void TCadCid10::pesquisarClick()
{
    if (!ui::acceptSearchText(pesquisaTexto)) return;  // the results shown stay
    Q->close();
    // An empty text matches the whole catalogue.
    Q->paramByName(QStringLiteral("TEXTO")).setValue(pesquisaTexto->text().isNull() ? QStringLiteral("") : pesquisaTexto->text());
    Q->open();
}

void TCadCid10::adicionarItemClick()
{
    // Nothing is stored unless there is both a chosen result row and a current request to attach
    // it to.
    if (!Q->isActive() || Q->isEmpty()) return;
    DataSet* pedido = Datacliente->TBExameConsulta;
    if (!pedido->isActive() || pedido->isEmpty()) return;
    DataSet* ds = Datacliente->TBConsultaCID10;
    ds->append();
    // The request's SEQUENCIAL becomes NUMEROCONSULTA. The diagnosis is stored as the description
    // text itself.
    ds->fieldByName(QStringLiteral("NUMEROCONSULTA"))->setValue(pedido->fieldByName(QStringLiteral("SEQUENCIAL"))->value());
    ds->fieldByName(QStringLiteral("CID10"))->setValue(Q->fieldByName(QStringLiteral("DESCRICAO"))->value());
    ds->post();
    // Refused (and told): the diagnosis was picked, not typed; it is not added.
    if (ds->isEditing()) ds->cancel();
}

}  // namespace vitaro::patients
