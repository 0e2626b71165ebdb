/*
 * Holds the table of the five exam kinds and the lookups over it, and maps each kind to the data
 * module's dataset. It also keeps the single registered result preview and plugs the page and
 * windows into the patients window and the form registry. The kinds live in a function-local
 * static, so pointers returned by the lookups stay valid for the whole run.
 */
#include "laboratory/Laboratorio.h"

#include "patients/Cadastro.h"
#include "laboratory/FBioquimica.h"
#include "laboratory/FExameUrina.h"
#include "laboratory/FHemograma.h"
#include "laboratory/FMicrobiologia.h"
#include "laboratory/FParasitologico.h"
#include "laboratory/FTabelaRSV.h"
#include "laboratory/Laudos.h"
#include "platform/ui/FormManager.h"
#include "laboratory/PaginaExames.h"
#include "laboratory/RelResultados.h"
#include "data/UDatacliente.h"

#include <QVector>

namespace vitaro::laboratory {

using data::Datacliente;

dataset::DataSet* TipoExame::dataSet() const
{
    // Any number outside 1 to 5 has no dataset.
    switch (tipo) {
    case 1: return Datacliente->TBExameUrina;
    case 2: return Datacliente->TBHemograma;
    case 3: return Datacliente->TBBioquimica;
    case 4: return Datacliente->TBMicrobiologia;
    case 5: return Datacliente->TBParasitologico;
    default: return nullptr;
    }
}

const QVector<TipoExame>& tiposExame()
{
    // Built on first use. The entries' numbers match the cases of dataSet(), so each of the five
    // kinds has a dataset.
    static const QVector<TipoExame> tipos = {
        {1, QStringLiteral("EAS - Elementos Anormais e Sedimentoscopia"), QStringLiteral("EXAMEURINA"),
         QStringLiteral("TExameUrina")},
        {2, QStringLiteral("Hematologia"), QStringLiteral("HEMOGRAMA"), QStringLiteral("THemograma")},
        {3, QStringLiteral("Bioquímica"), QStringLiteral("BIOQUIMICA"), QStringLiteral("TBioquimica")},
        {4, QStringLiteral("Microbiologia"), QStringLiteral("MICROBIOLOGIA"), QStringLiteral("TMicrobiologia")},
        {5, QStringLiteral("Parasitológico"), QStringLiteral("PARASITOLOGICO"), QStringLiteral("TParasitologico")},
    };
    return tipos;
}

const TipoExame* tipoPorNumero(int tipo)
{
    for (const TipoExame& t : tiposExame())
        if (t.tipo == tipo) return &t;
    return nullptr;
}

// Plain QString equality: "hematologia" finds nothing, while "Hematologia" finds kind 2.
const TipoExame* tipoPorDescricao(const QString& descricao)
{
    for (const TipoExame& t : tiposExame())
        if (t.descricao == descricao) return &t;
    return nullptr;
}

namespace {
VisualizaResultado& visualizaResultado()
{
    static VisualizaResultado v;
    return v;
}
}  // namespace

// Replaces any earlier preview. An empty function turns previewing off, because callers test it
// before calling it.
void registraVisualizacao(VisualizaResultado visualiza) { visualizaResultado() = std::move(visualiza); }
const VisualizaResultado& visualizacao() { return visualizaResultado(); }

void registraJanelas()
{
    patients::TCadAss::registraPagina(patients::TCadAss::Exames,
                                      [](patients::TCadAss& janela) { return new PaginaExames(janela); });
    auto& fm = ui::FormManager::instance();
    // The red-series table opens as a single instance; each entry window is created anew and modal
    // on every opening.
    fm.registerForm(QStringLiteral("TTabelaRSV"), [] { return new TTabelaRSV; }, ui::Opening::OneInstance);
    fm.registerForm(QStringLiteral("TExameUrina"), [] { return new TExameUrina; }, ui::Opening::NewModal);
    fm.registerForm(QStringLiteral("THemograma"), [] { return new THemograma; }, ui::Opening::NewModal);
    fm.registerForm(QStringLiteral("TBioquimica"), [] { return new TBioquimica; }, ui::Opening::NewModal);
    fm.registerForm(QStringLiteral("TMicrobiologia"), [] { return new TMicrobiologia; }, ui::Opening::NewModal);
    fm.registerForm(QStringLiteral("TParasitologico"), [] { return new TParasitologico; }, ui::Opening::NewModal);
    registraLaudos();
    registraImpressaoResultados();
}

}  // namespace vitaro::laboratory
