#pragma once
// Consumables: materials the units use, kept without lots. The catalogue
// (table MATERIALDECONSUMO) shows the current material's stock at the
// workstation's site and records entries into it (TEntMatConsumo); the
// requisition window (TRequisicao) takes materials out of the site's stock,
// never more than it holds. Both movements are written by the database's
// procedures, each call in a numbered transaction of its own.

#include "core/DadosJanela.h"
#include "platform/ui/RecordWindow.h"

#include <QString>

class QLabel;
class QPushButton;

namespace vitaro::pharmacy {

class TMatConsumo : public ui::RecordWindow {
    Q_OBJECT
public:
    explicit TMatConsumo(QWidget* parent = nullptr);

    QLabel* quantidadeEstoque = nullptr;  // the stock of the current material here
    QPushButton* entradaEstoque = nullptr;
    dataset::DataSet* TBEstoque = nullptr;
    dataset::DataSet* TBFornecedores = nullptr;
    dataset::DataSet* TBClasse = nullptr;

    void gravaClick() override;
    void cancelaClick() override;
    void excluiClick() override;
    // The stock label follows the current material (re-read).
    void mostraEstoque();
    void entradaEstoqueClick();

private:
    void estadoEntrada();
    core::DadosJanela m_dados{this};
};

extern TMatConsumo* MatConsumo;

// Stock quantities as the consumables windows show them.
inline const QString kFormatoQuantidade = QStringLiteral("0.000;(0.000)");
// The QUANTIDADE of the current stock row as shown ("" when there is none).
QString quantidadeEmEstoque(dataset::DataSet* ds);

}  // namespace vitaro::pharmacy
