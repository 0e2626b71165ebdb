#pragma once
// The printed results of the exams: the urine report ("QuickRep1"), the
// microbiology ("QuickRep20") and parasitology ("QuickRep31") reports on A4,
// and the blood count ("QRCompositeReport3": "QuickRep5" or "QuickRep2" /
// "QuickRep4", "QuickRep29", "QuickRep30", "QuickRep28") and biochemistry
// ("QRCompositeReport1": "QuickRep3", "QuickRep18", "QuickRep19") printed as
// one job of several reports on Letter paper. Every page carries the site's
// logo and the page number at the top, the patient block, and at the foot
// the clinician the request sends the result to.
//
// Each preparation builds the layouts afresh from the stored result, so
// nothing of an earlier result (sections, findings texts, logo) is left over.
// Every real printout, single or composite, adds one to the request's
// NUMEROIMPRESSAO with one UPDATE; a preview alone never does.
//
// The result is read through the patients window's provider (the
// application server in the remote mode).

#include "core/Relatorios.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace vitaro::dataset {
class DataSet;
}

namespace vitaro::report {
class CompositeReport;
class Printable;
class Report;
}  // namespace vitaro::report

namespace vitaro::patients {
class TCadAss;
}

namespace vitaro::laboratory {

class RelResultados : public QObject {
    Q_OBJECT
public:
    // Owned by the window (a child of it).
    explicit RelResultados(patients::TCadAss& janela);
    ~RelResultados() override;

    // The one of the window, made on first use.
    static RelResultados& de(patients::TCadAss& janela);

    // The result datasets, read for the request being printed.
    dataset::DataSet* QUrina = nullptr;
    dataset::DataSet* QHemograma = nullptr;
    dataset::DataSet* QBioquimica = nullptr;
    dataset::DataSet* QMicrobiologia = nullptr;
    dataset::DataSet* QParasitologico = nullptr;

    // Prepares the kind's report for the request `exame` (the request current
    // in Datacliente->TBExameConsulta) and returns what is to be previewed:
    // a report, a composite, or nullptr when the result is not stored.
    // Warnings about what is left out of the print (logo, findings) are
    // added to `avisos`. Throws the conversion error of a findings field and
    // the file error of a findings list that cannot be read.
    report::Printable* prepara(int tipo, int exame, QStringList* avisos = nullptr);

    // "&Cadastrar / Pesquisar" on a stored result: prepares it and shows the
    // modal preview; a result that prints nothing, an error or what is left
    // out is told in a message box.
    void visualiza(int tipo, int exame);

    // The reports of the last preparation, by name ("QuickRep1",
    // "QRCompositeReport3", ...); nullptr when it was not built.
    report::Printable* relatorio(const QString& nome) const;
    report::Report* membro(const QString& nome) const;

    // The footer's clinician of the last preparation.
    const core::relatorios::Clinico& clinico() const { return m_clinico; }

    // Adds one to the request's NUMEROIMPRESSAO.
    void contaImpressao(int exame);

private:
    struct Montagem;
    patients::TCadAss& m_janela;
    dataset::DataSet* QContaImpressao = nullptr;
    core::relatorios::Clinico m_clinico;
    QHash<QString, std::shared_ptr<report::Printable>> m_relatorios;
};

// Plugs the preview of stored results into the exam page.
void registraImpressaoResultados();

}  // namespace vitaro::laboratory
