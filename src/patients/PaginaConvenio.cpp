/*
 * Builds the "Convênio" page on PaginaRegistros, which lists, edits and saves the patient's
 * bookings in DSPacConv. The constructor adds two helper datasets: TipoExameConv holds the
 * services of the agreement row current in TBConvenios and is reloaded whenever that row changes,
 * and AuxConta runs kAuxConta while a booking is saved. Picking an agreement or a service copies
 * its name into the booking. antesDeGravar checks the booking, asks the warnings of a new one and
 * leaves the server's date in m_marcadoEm. carimba writes that date, when there is one, and the
 * site's unit into the row.
 */
#include "patients/PaginaConvenio.h"
#include "platform/system/Text.h"

#include "patients/FCadAss.h"
#include "platform/ui/DBGrid.h"
#include "core/DadosJanela.h"
#include "platform/ui/DataControls.h"
#include "platform/dataset/DataSet.h"
#include "patients/Marcacao.h"
#include "platform/ui/Messages.h"
#include "data/Datacliente.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace vitaro::patients {

using data::Datacliente;
using dataset::DataSet;
using dataset::FieldType;

namespace {

// The page's queries show the patient's ten newest bookings, or all of them, both ordered by
// appointment date and then by time, newest first.
const PaginaRegistros::Definicao kDefinicaoConvenio{
    "paginaConvenio",
    "SELECT FIRST 10 * FROM PACIENTESCONVENIO WHERE PACIENTE = :PACIENTE ORDER BY DATA DESC, HORA DESC",
    "SELECT * FROM PACIENTESCONVENIO WHERE PACIENTE = :PACIENTE ORDER BY DATA DESC, HORA DESC",
    "listaConvenio",
    {"ConvNovo", "ConvGrava", "ConvCancela", "ConvExclui", "visualizarTodosConv"},
    false};

// The service of the booking, if it is still the agreement's, with the
// bookings of it in the appointment's month (every patient and site) and
// the patient's latest booking of it by the date it was made.
const char* const kAuxConta =
    "SELECT S.LIMITEMENSAL, CURRENT_DATE DATA, "
    "(SELECT COUNT(*) FROM PACIENTESCONVENIO P WHERE P.CODIGOCONVENIO = S.ESTABELECIMENTO AND "
    "P.CODIGOEXAMECONSULTA = S.EXAMECONSULTA AND P.DATA BETWEEN :INICIOMES AND :FIMMES) VALOR, "
    "(SELECT MAX(P.MARCADOEM) FROM PACIENTESCONVENIO P WHERE P.CODIGOCONVENIO = S.ESTABELECIMENTO AND "
    "P.CODIGOEXAMECONSULTA = S.EXAMECONSULTA AND P.PACIENTE = :PACIENTE) ULTIMA "
    "FROM EXAMECONSULTACONVENIOS S WHERE S.ESTABELECIMENTO = :CONVENIO AND S.EXAMECONSULTA = :EXAME";

const char* const kIncompleta = "Informe a data, o convênio e o exame / consulta antes de gravar a marcação.";
const char* const kServicoAusente =
    "O exame / consulta escolhido não está mais cadastrado neste convênio. Escolha-o novamente antes de gravar.";

// Returns an empty string when the dataset is closed or has no current row, so the copied name is
// blanked instead of being read from a missing row.
QString nomeDe(DataSet* ds, const char* coluna)
{
    if (!ds->isActive() || ds->isEmpty()) return {};
    return ds->fieldByName(QString::fromLatin1(coluna))->asString();
}

}  // namespace

PaginaConvenio::PaginaConvenio(TCadAss& janela)
    : PaginaRegistros(janela, QStringLiteral("Convênio"), Datacliente->DSPacConv, kDefinicaoConvenio,
                      {{QStringLiteral("MARCADOEM"), QStringLiteral("Marcação"), 80},
                       {QStringLiteral("DATA"), QStringLiteral("Data"), 80},
                       {QStringLiteral("HORA"), QStringLiteral("Hora"), 50},
                       {QStringLiteral("NOMECONVENIO"), QStringLiteral("Convênio"), 200},
                       {QStringLiteral("EXAMECONSULTA"), QStringLiteral("Exame / Consulta"), 310}})
{
    askOnClose = ui::PageAsk::Always;
    closeOnMasterChange = closeOnClose = true;

    // TipoExameConv lists services for one agreement, passed in ESTABELECIMENTO, and
    // DSConveniosDataChange sets it.
    TipoExameConv = janela.criaDataSet(QStringLiteral("TipoExameConv"), core::listaSql(core::Lista::Servicos), true);
    TipoExameConv->params().declare(QStringLiteral("ESTABELECIMENTO"), FieldType::Integer);
    auto* dsTipoExameConv = new dataset::DataSource(TipoExameConv, this);
    // AuxConta's parameters match kAuxConta: the first and last day of the appointment's month,
    // the patient's code, and the agreement and service being booked.
    AuxConta = janela.criaDataSet(QStringLiteral("AuxConta"), system::u8(kAuxConta), true);
    AuxConta->params().declare(QStringLiteral("INICIOMES"), FieldType::Date);
    AuxConta->params().declare(QStringLiteral("FIMMES"), FieldType::Date);
    AuxConta->params().declare(QStringLiteral("PACIENTE"), FieldType::String);
    AuxConta->params().declare(QStringLiteral("CONVENIO"), FieldType::Integer);
    AuxConta->params().declare(QStringLiteral("EXAME"), FieldType::Integer);

    dataConvenio = campo(0, 0, 1, "dataConvenio", "DATA", QStringLiteral("Data"));
    horaConvenio = campo(0, 1, 1, "horaConvenio", "HORA", QStringLiteral("Hora"));
    escolhaConvenio = caixaDeLista(0, 2, 2, "escolhaConvenio", "CODIGOCONVENIO", QStringLiteral("Convênio"),
                                     janela.DSConvenios, "CODIGO", "NOME");
    escolhaExameConsulta = caixaDeLista(2, 0, 2, "escolhaExameConsulta", "CODIGOEXAMECONSULTA",
                                     QStringLiteral("Exame / Consulta"), dsTipoExameConv, "EXAMECONSULTA", "DESCRICAO");
    // Places a caption and a read-only DBText on row 3 of the grid, at the given column, bound to
    // the page's own source.
    auto texto = [this](int col, const char* name, const char* field, const QString& caption) {
        auto* linha = new QHBoxLayout;
        linha->addWidget(ui::makeCaption(caption, this));
        auto* t = ui::makeDataControl<ui::DBText>(this, QString::fromLatin1(name), m_fonte, QString::fromLatin1(field));
        linha->addWidget(t, 1);
        grade()->addLayout(linha, 3, col);
        return t;
    };
    // Nothing on the page lets the user edit these two values; carimba writes them.
    dataMarcacao = texto(2, "dataMarcacao", "MARCADOEM", QStringLiteral("Data da Marcação:"));
    unidadeConvenio = texto(3, "unidadeConvenio", "UNIDADE", QStringLiteral("Unidade:"));
    fechaTela(dataConvenio);

    // The reload runs only for notifications that carry no field. Notifications that name a single
    // field of the agreement row are ignored.
    connect(janela.DSConvenios, &dataset::DataSource::dataChanged, this, [this](dataset::Field* f) {
        if (!f) DSConveniosDataChange();
    });
    connect(escolhaConvenio, &ui::DBLookupComboBox::picked, this, [this] { escolhaConvenioClick(); });
    connect(escolhaExameConsulta, &ui::DBLookupComboBox::picked, this, [this] { escolhaExameConsultaClick(); });
}

void PaginaConvenio::load()
{
    // Loads nothing when there is no patient or when the bookings are already open. TBConvenios is
    // opened first so the agreement combo has rows to look up.
    if (Datacliente->TBPacientes->isEmpty() || dataSet()->isActive()) return;
    if (!m_janela.TBConvenios->isActive()) m_janela.TBConvenios->open();
    PaginaRegistros::load();
}

// The services follow the agreement the list stands on.
void PaginaConvenio::DSConveniosDataChange()
{
    DataSet* convenios = m_janela.TBConvenios;
    // The services are closed first, so a closed agreements table leaves them closed and does not
    // keep a stale list.
    TipoExameConv->close();
    if (!convenios->isActive()) return;
    // An empty agreements table binds a null agreement.
    TipoExameConv->paramByName(QStringLiteral("ESTABELECIMENTO"))
        .setValue(convenios->isEmpty() ? QVariant() : convenios->fieldByName(QStringLiteral("CODIGO"))->value());
    TipoExameConv->open();
}

void PaginaConvenio::escolhaConvenioClick()
{
    dataSet()->fieldByName(QStringLiteral("NOMECONVENIO"))->setAsString(nomeDe(m_janela.TBConvenios, "NOME"));
}

void PaginaConvenio::escolhaExameConsultaClick()
{
    dataSet()->fieldByName(QStringLiteral("EXAMECONSULTA"))->setAsString(nomeDe(TipoExameConv, "DESCRICAO"));
}

bool PaginaConvenio::antesDeGravar()
{
    DataSet* ds = dataSet();
    const dataset::Field* data = ds->fieldByName(QStringLiteral("DATA"));
    const dataset::Field* convenio = ds->fieldByName(QStringLiteral("CODIGOCONVENIO"));
    const dataset::Field* exame = ds->fieldByName(QStringLiteral("CODIGOEXAMECONSULTA"));
    if (data->isNull() || convenio->isNull() || exame->isNull()) {
        ui::messageDlg(system::u8(kIncompleta), ui::MsgKind::Error);
        return false;
    }

    // A booking whose agreement and service stay as stored is kept as it
    // is, also when the service was removed from the agreement since: its
    // date or time may still be changed.
    const bool nova = ds->state() == dataset::DataSetState::Insert;
    // The date is cleared on every attempt, so carimba stamps MARCADOEM only when this call
    // accepts a new booking.
    m_marcadoEm = QVariant();
    if (!nova && convenio->value() == convenio->oldValue() && exame->value() == exame->oldValue()) return true;

    const QDate dia = data->asDate();
    AuxConta->close();
    // The month is bounded from the appointment's date, not from today. For example, day 15 of a
    // 30-day month gives day 1 and day 30 of that same month.
    AuxConta->paramByName(QStringLiteral("INICIOMES")).setValue(QDate(dia.year(), dia.month(), 1));
    AuxConta->paramByName(QStringLiteral("FIMMES")).setValue(QDate(dia.year(), dia.month(), dia.daysInMonth()));
    AuxConta->paramByName(QStringLiteral("PACIENTE")).setValue(m_janela.codigoAtual());
    AuxConta->paramByName(QStringLiteral("CONVENIO")).setValue(convenio->value());
    AuxConta->paramByName(QStringLiteral("EXAME")).setValue(exame->value());
    AuxConta->open();
    // kAuxConta selects from the agreement's services, so no row means the chosen service is no
    // longer registered for that agreement.
    if (AuxConta->isEmpty()) {
        ui::messageDlg(system::u8(kServicoAusente), ui::MsgKind::Error);
        return false;
    }

    // An edited booking whose agreement or service changed is checked against the agreement, but
    // it gets no warnings and no new MARCADOEM.
    if (!nova) return true;  // an edited booking keeps its date

    SituacaoMarcacao s;
    // ULTIMA is null when the patient never booked this service, and ultimaMarcacao then keeps its
    // default. diasAdvertencia is set only when the site row is open, not empty, has the field and
    // the field is not null.
    s.limiteMensal = AuxConta->fieldByName(QStringLiteral("LIMITEMENSAL"))->asInteger();
    s.marcadasNoMes = AuxConta->fieldByName(QStringLiteral("VALOR"))->asInteger();
    s.hoje = AuxConta->fieldByName(QStringLiteral("DATA"))->asDate();
    const dataset::Field* ultima = AuxConta->fieldByName(QStringLiteral("ULTIMA"));
    if (!ultima->isNull()) s.ultimaMarcacao = ultima->asDate();
    DataSet* padrao = Datacliente->TBPadrao;
    const dataset::Field* dias =
        padrao->isActive() && !padrao->isEmpty() ? padrao->findField(QStringLiteral("DIASADVERTENCIA")) : nullptr;
    if (dias && !dias->isNull()) s.diasAdvertencia = dias->asInteger();

    // The warnings are asked in order. The first answer other than "Sim" cancels the insert and
    // skips the rest.
    for (const QString& pergunta : advertenciasMarcacao(s)) {
        if (ui::messageDlg(pergunta, ui::MsgKind::Confirmation, ui::MbYes | ui::MbNo, ui::MbYes) != ui::MbYes) {
            cancela();  // the new booking is dropped
            return false;
        }
    }
    // This is CURRENT_DATE from kAuxConta, the database server's date and not the workstation's.
    m_marcadoEm = s.hoje;
    return true;
}

void PaginaConvenio::carimba()
{
    // The unit code and name are written on every call, from TBPadrao's current row, or as null
    // and empty when that table is closed or empty.
    if (m_marcadoEm.isValid()) carimbo("MARCADOEM", m_marcadoEm);
    DataSet* padrao = Datacliente->TBPadrao;
    carimbo("CODIGOUNIDADE", padrao->isActive() && !padrao->isEmpty()
                                 ? padrao->fieldByName(QStringLiteral("CODIGO"))->value()
                                 : QVariant());
    carimbo("UNIDADE", nomeDe(padrao, "UNIDADE"));
}

}  // namespace vitaro::patients
