// The patients window over a large register: showing it (which opens the
// whole register and paints the list) and the searches by name and code.
//
//   bench_patients [ROWS]      (default 100000; a temporary database is made)
//
// Targets: showing under 1.5 s, a name search under 300 ms. Last, the
// site's photo folder gets one photo file per patient (every tenth named in
// other letters, and none for the last thousand) and moving from patient to
// patient is timed, which looks up each one's photo.

#include "patients/Cadastro.h"
#include "patients/PaginaDadosPessoais.h"
#include "platform/ui/DBGrid.h"
#include "bench/BenchSupport.h"
#include "platform/firebird/Firebird.h"
#include "platform/ui/Messages.h"
#include "db/Schema.h"
#include "platform/dataset/TextSearch.h"
#include "data/UDatacliente.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <random>

#include <utime.h>

using namespace vitaro;
using bench::Clock;
using bench::msSince;

namespace {




// Shows the window as the register: opening the register, the pages and
// the photo, and one paint of the window.
double mostra(patients::TCadAss& w)
{
    const auto t0 = Clock::now();
    w.dadosPessoais()->BitBtn14->hide();
    w.show();
    w.repaint();
    QApplication::processEvents();
    return msSince(t0);
}

double pesquisa(patients::TCadAss& w, QRadioButton* modo, const QString& texto, int* linhas)
{
    modo->setChecked(true);
    w.RadioCotaClick();
    w.Edit1->setText(texto);
    const auto t0 = Clock::now();
    w.Edit1KeyPress();
    w.DBGrid1->repaint();
    const double ms = msSince(t0);
    *linhas = data::Datacliente->TBPacientes->recordCount();
    return ms;
}

// Moves to n rows spread over the list; milliseconds per move.
double trocaPaciente(patients::TCadAss& w, int n)
{
    const int total = data::Datacliente->TBPacientes->recordCount();
    const auto t0 = Clock::now();
    for (int i = 1; i <= n; ++i) w.DBGrid1->selectRow(int((qint64(i) * 7919) % total));
    return msSince(t0) / n;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 100000;
    QTemporaryDir dir;
    firebird::ConnectParams params;
    params.database = dir.filePath(QStringLiteral("bench.fdb"));

    auto t0 = Clock::now();
    {
        auto att = schema::createDatabase(params);
        bench::fillPatients(*att, rows, [](int i) { return QString::number(i); }, true);
        {
            auto tra = att->startTransaction();
            att->executeImmediate(*tra, QStringLiteral("INSERT INTO PADRAO (CODIGO, NOME, AUTOINCREMENTO) VALUES (1, 'POSTO', 'Y')"));
            tra->commit();
        }
    }
    std::printf("filled %d patients in %.0f ms\n", rows, msSince(t0));

    // The same rows straight through the Firebird API.
    bench::RawFetch cruTodos{}, cruSilva{}, cruSilvaSemAcento{};
    {
        auto att = firebird::Attachment::attach(params);
        cruTodos = bench::rawFetch(*att, QStringLiteral("SELECT * FROM PACIENTES"));
        cruSilva = bench::rawFetch(
            *att, QStringLiteral("SELECT * FROM PACIENTES WHERE NOME CONTAINING 'silva' ORDER BY NOME COLLATE PT_BR"));
        // The condition the window sends: accents and case make no difference.
        cruSilvaSemAcento = bench::rawFetch(
            *att, QStringLiteral("SELECT * FROM PACIENTES WHERE ") +
                      dataset::sqlContains(QStringLiteral("NOME"), QStringLiteral("NOME"), 255)
                          .replace(QStringLiteral(":NOME"), QStringLiteral("'silva'")) +
                      QStringLiteral(" ORDER BY NOME COLLATE PT_BR"));
    }

    ui::ScriptedMessages boxes;  // a search without rows answers itself
    data::TDatacliente dm;
    dm.ConnVitaro.setParams(params);
    dm.conectar();
    data::Datacliente = &dm;
    dm.TBPadrao->open();
    dm.TBFuncionarios->open();

    t0 = Clock::now();
    auto* w = new patients::TCadAss;
    const double criacao = msSince(t0);

    double primeira = mostra(*w);
    const int todos = dm.TBPacientes->recordCount();
    double melhor = primeira;
    for (int i = 0; i < 3; ++i) {
        w->close();  // the register closes the list; the next showing reads it again
        melhor = std::min(melhor, mostra(*w));
    }

    int n1 = 0, n2 = 0, n3 = 0;
    double nomeAmplo = 1e18, nomeRaro = 1e18, codigo = 1e18;
    for (int i = 0; i < 3; ++i) {
        nomeAmplo = std::min(nomeAmplo, pesquisa(*w, w->RadioNome, QStringLiteral("silva"), &n1));
        nomeRaro = std::min(nomeRaro, pesquisa(*w, w->RadioNome, QStringLiteral("o'br"), &n2));
        codigo = std::min(codigo, pesquisa(*w, w->RadioCota, QString::number(rows / 2), &n3));
    }

    std::printf("rows in the register                 %d\n", todos);
    std::printf("window created (hidden)              %8.1f ms\n", criacao);
    std::printf("showing the window, first            %8.1f ms   (target < 1500 ms)\n", primeira);
    std::printf("showing the window, best of 3 more   %8.1f ms\n", melhor);
    std::printf("  raw fetch of the register  %6d rows  %8.1f ms\n", cruTodos.rows, cruTodos.ms);
    std::printf("name search 'silva'     %6d rows  %8.1f ms   (target < 300 ms)\n", n1, nomeAmplo);
    std::printf("  raw fetch, case only       %6d rows  %8.1f ms\n", cruSilva.rows, cruSilva.ms);
    std::printf("  raw fetch, accents too     %6d rows  %8.1f ms\n", cruSilvaSemAcento.rows, cruSilvaSemAcento.ms);
    std::printf("name search \"o'br\"      %6d rows  %8.1f ms   (target < 300 ms)\n", n2, nomeRaro);
    std::printf("code search             %6d rows  %8.1f ms\n", n3, codigo);

    // The photo folder.
    {
        w->close();
        dm.TBPacientes->close();
        dm.TBPacientes->setCommandText(QStringLiteral("SELECT * FROM PACIENTES"));
        QTemporaryDir fotos(QStringLiteral("/tmp/vb-XXXXXX"));
        t0 = Clock::now();
        for (int i = 1; i <= rows - 1000; ++i) {
            QFile f(fotos.filePath(i % 10 == 0 ? QStringLiteral("p%1.JPG").arg(i) : QStringLiteral("P%1.jpg").arg(i)));
            f.open(QIODevice::WriteOnly);
        }
        std::printf("made %d photo files in %.0f ms\n", std::max(rows - 1000, 0), msSince(t0));
        // A photo folder mostly stays untouched for a while.
        const time_t antes = time(nullptr) - 60;
        const utimbuf tempos{antes, antes};
        utime(QFile::encodeName(fotos.path()).constData(), &tempos);
        dm.TBPadrao->edit();
        dm.TBPadrao->fieldByName(QStringLiteral("DIRETORIOFOTOS"))->setAsString(fotos.path());
        dm.TBPadrao->post();
        mostra(*w);
        const double primeiraTroca = trocaPaciente(*w, 1);
        const double troca = trocaPaciente(*w, 200);
        std::printf("moving to another patient, first     %8.1f ms   (photo folder of %d files)\n", primeiraTroca,
                    std::max(rows - 1000, 0));
        std::printf("moving to another patient            %8.1f ms a move\n", troca);
        w->close();
    }

    delete w;
    data::Datacliente = nullptr;
    return 0;
}
