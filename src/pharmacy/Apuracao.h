#pragma once
// Pieces the pharmacy and consumables report windows share: the period
// boxes ("De" and "a"/"até"), the "Local de Apuração" group (every site or
// the site chosen in its list), the period as the reports print it and the
// report with the common page header of these reports.

#include "platform/dataset/Convert.h"
#include "platform/report/PageHeader.h"
#include "platform/report/Report.h"

#include <QDate>
#include <QGroupBox>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

class QRadioButton;

namespace vitaro::core {
class DadosJanela;
}
namespace vitaro::dataset {
class DataSet;
class DataSource;
}
namespace vitaro::ui {
class DBLookupComboBox;
class MaskEdit;
}

namespace vitaro::pharmacy {

// A period typed as two dates (dd/mm/yyyy).
class Periodo : public QGroupBox {
    Q_OBJECT
public:
    // `ate`: the caption of the end box ("a" or "até").
    Periodo(const QString& titulo, const QString& ate, QWidget* parent);
    ui::MaskEdit* dataInicial = nullptr;  // "De"
    ui::MaskEdit* dataFinal = nullptr;    // the end

    void preenche(const QDate& de, const QDate& ate);
    QString textoDe() const;
    QString textoAte() const;
    // Both dates; throws dataset::DataSetError with the conversion message of
    // the first that is no date, or kPeriodoInvertido.
    std::pair<QDate, QDate> datas() const;
};

using dataset::kPeriodoInvertido;

// "Local de Apuração": "Todas as unidades" (checked at start) or "Somente
// a unidade" with a site chosen in the list of sites by name; the list is
// enabled only while "Somente a unidade" is checked. While nothing was
// chosen the list's first site counts.
class LocalApuracao : public QGroupBox {
    Q_OBJECT
public:
    // `sql`: the site list's SELECT (CODIGO, NOME); `lookup`: its objectName.
    LocalApuracao(core::DadosJanela& dados, const QString& sql, const QString& lookup, QWidget* parent);
    QRadioButton* todasUnidades = nullptr;   // "Todas as unidades"
    QRadioButton* somenteUnidade = nullptr;  // "Somente a unidade"
    ui::DBLookupComboBox* Lookup = nullptr;
    dataset::DataSet* TBUnidades = nullptr;

    void somenteUnidadeClick();
    // The site chosen; nothing with "Todas as unidades".
    std::optional<int> unidade() const;

private:
    dataset::DataSource* m_fonte = nullptr;
};

// The report of a pharmacy window: A4 portrait on the dataset, with the
// common page header (the site's UNIDADE and CODIGOSUS) of its kind.
std::unique_ptr<report::Report> relatorio(const QString& nome, dataset::DataSet* ds, const report::PageHeader& cabecalho);
// Adds the common page header of these reports (the title at the left
// sharing its line with the period as the flow reports have it).
report::Band* cabecalhoFarmacia(report::Report& r, const report::PageHeader& cabecalho);
// The header of the flow reports: date and time without captions, the
// title at the left and the period right-aligned beside it.
report::PageHeader cabecalhoFluxo(const QString& titulo);
// The header of the list reports: "Data:"/"Hora:", the title centred.
report::PageHeader cabecalhoLista(const QString& titulo);
// A summary with a caption and the number of detail lines after it.
report::Band* resumoContagem(report::Report& r, const QString& rotulo, double largura = 50);
// Reopens the query with that text, its period bound to :DE and :ATE and
// the site, when one was chosen, to :UNIDADE.
void abrePeriodo(dataset::DataSet& q, const QString& sql, const dataset::Period& periodo, std::optional<int> unidade);
// Sets the period line of the report (element Subtitulo).
void subtitulo(report::Report& r, const QString& texto);

}  // namespace vitaro::pharmacy
