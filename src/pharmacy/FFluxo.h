#pragma once
// The medicine flow of a period, as one of four reports: the entries with
// their value, the exits with their value, the exits grouped by patient, and
// the stock at the start of the period, entries, exits and removed lots in
// it and the current stock of each medicine merged into the data module's
// TBAuxFluxo while the progress window shows the work. Every site or one,
// every medicine or one, by code or by name. Reversed exits count nowhere.
// The window only reads.

#include "core/DadosJanela.h"
#include "platform/ui/Form.h"
#include "platform/ui/PeriodBoxes.h"

#include <memory>

class QCheckBox;
class QPushButton;
class QRadioButton;

namespace vitaro::report {
class Report;
}
namespace vitaro::ui {
class DBLookupComboBox;
class SiteChoice;
}

namespace vitaro::pharmacy {

class TFluxo : public ui::Form {
    Q_OBJECT
public:
    explicit TFluxo(QWidget* parent = nullptr);
    ~TFluxo() override;

    QRadioButton* entradaMedicamentos = nullptr;  // "Entrada de Medicamentos"
    QRadioButton* saidaMedicamentos = nullptr;
    QCheckBox* agruparPorPaciente = nullptr;
    QRadioButton* entradaSaidaEstoque = nullptr;  // "Entrada e Saida de Medicamentos com estoque atual"
    ui::PeriodBoxes periodo;                      // "Período do Relatório": "De", "até"
    QRadioButton* ordemCodigo = nullptr;
    QRadioButton* ordemNome = nullptr;
    QCheckBox* somenteMedicamento = nullptr;      // "Constar no relatório somente o medicamento selecionado"
    ui::DBLookupComboBox* medicamento = nullptr;
    ui::SiteChoice* localApuracao = nullptr;      // its list of sites: "unidade"
    QPushButton* imprimir = nullptr;
    QPushButton* fechar = nullptr;

    dataset::DataSet *QEntrada = nullptr, *QSaida = nullptr, *QSaidaPaciente = nullptr;
    dataset::DataSet *QTotalEntrada = nullptr, *QTotalSaida = nullptr, *QTotalEstoque = nullptr;
    dataset::DataSet* QTotalExclusao = nullptr;  // lots removed
    dataset::DataSet* TBMedicamentos = nullptr;

    report::Report* relEntradas = nullptr;
    report::Report* relSaidas = nullptr;
    report::Report* relSaidasPorPaciente = nullptr;
    report::Report* relFluxo = nullptr;  // merged, on Datacliente->TBAuxFluxo

    void tipoRelatorioClick();
    void somenteMedicamentoClick();
    // "&Imprimir": the report of the checked type, previewed.
    void imprimirClick();
    // Reads (and for the merged report, merges) the checked report's rows;
    // returns the report to preview (no preview).
    report::Report* consulta();

private:
    struct Filtro;
    Filtro filtro() const;
    void abre(dataset::DataSet* ds, QString sql, const Filtro& f, const char* campoMedicamento,
              const char* campoUnidade, const QString& cauda);
    void mescla(const Filtro& f);
    void colunasPorPaciente();
    QString linhaPeriodo() const;
    void montaRelatorios();

    core::DadosJanela m_dados{this};
    std::unique_ptr<report::Report> m_rep[4];
};

// The message of a medicine filter when there is no medicine to choose.
inline const QString kSemMedicamento = QStringLiteral("Nenhum medicamento cadastrado para a seleção!!!");

extern TFluxo* Fluxo;

}  // namespace vitaro::pharmacy
