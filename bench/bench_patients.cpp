// The patients window over a large register: showing it (which opens the
// whole register and paints the list) and the searches by name and code.
//
//   bench_patients [ROWS]      (default 100000; a temporary database is made)
//
// Targets: showing under 1.5 s, a name search under 300 ms.

#include "Cadastro.h"
#include "DBGrid.h"
#include "Firebird.h"
#include "Messages.h"
#include "Schema.h"
#include "UDatacliente.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <random>

using namespace vitaro;
using Clock = std::chrono::steady_clock;

namespace {

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

const char* kNames[] = {"MARIA", "JOSÉ", "ANTÔNIO", "FRANCISCA", "JOÃO", "ANA", "LUIZ", "PAULO", "CARLOS", "MANOEL"};
const char* kSurnames[] = {"DA SILVA", "DOS SANTOS", "PEREIRA", "ALVES", "FERREIRA", "GONÇALVES", "RODRIGUES", "LIMA"};

void fill(fb::Attachment& att, int rows)
{
    std::mt19937 rng(42);
    auto tra = att.startTransaction();
    auto st = att.prepare(*tra, QStringLiteral(
        "INSERT INTO PACIENTES (CODIGO, NOME, NASCIMENTO, ENDERECORESIDENCIAL, BAIRRORESIDENCIAL, CIDADERESIDENCIAL, "
        "ESTADORESIDENCIAL, CEPRESIDENCIAL, TELEFONERESIDENCIAL, CIC, RG, MICROAREA, FAMILIA, PESSOA, COR, SEXO, "
        "RESPMUDANCA, DATAMUDANCA, HORAMUDANCA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int i = 1; i <= rows; ++i) {
        QString name = QString::fromUtf8(kNames[rng() % 10]) + QLatin1Char(' ') +
                       QString::fromUtf8(kSurnames[rng() % 8]) + QLatin1Char(' ') + QString::fromUtf8(kSurnames[rng() % 8]);
        if (i % 1000 == 0) name = QStringLiteral("PEDRO O'BRIEN %1").arg(i);
        st->setParam(0, QString::number(i));
        st->setParam(1, name);
        st->setParam(2, QDate(1930, 1, 1).addDays(int(rng() % 30000)));
        st->setParam(3, QStringLiteral("RUA %1, %2").arg(QString::fromUtf8(kSurnames[rng() % 8])).arg(rng() % 2000));
        st->setParam(4, QStringLiteral("CENTRO"));
        st->setParam(5, QStringLiteral("SÃO JOSÉ DO NORTE"));
        st->setParam(6, QStringLiteral("RS"));
        st->setParam(7, QStringLiteral("96225-000"));
        st->setParam(8, QStringLiteral("(53)3238-%1").arg(rng() % 10000, 4, 10, QLatin1Char('0')));
        st->setParam(9, QStringLiteral("123.456.789-%1").arg(rng() % 100, 2, 10, QLatin1Char('0')));
        st->setParam(10, QString::number(1000000 + rng() % 9000000));
        st->setParam(11, int(rng() % 20));
        st->setParam(12, int(rng() % 500));
        st->setParam(13, int(rng() % 8));
        st->setParam(14, QStringLiteral("PARDA"));
        st->setParam(15, (rng() & 1) ? QStringLiteral("FEMININO") : QStringLiteral("MASCULINO"));
        st->setParam(16, QStringLiteral("ADMINISTRADOR"));
        st->setParam(17, QDate(2026, 1, 1));
        st->setParam(18, QTime(8, 30));
        st->execute(*tra);
    }
    st.reset();
    auto site = att.prepare(*tra, QStringLiteral("INSERT INTO PADRAO (CODIGO, NOME, AUTOINCREMENTO) VALUES (1, 'POSTO', 'Y')"));
    site->execute(*tra);
    site.reset();
    tra->commit();
}

// Shows the window as the register: opening the register, the pages and
// the photo, and one paint of the window.
double mostra(patients::TCadAss& w)
{
    const auto t0 = Clock::now();
    w.BitBtn14->hide();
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
    *linhas = core::Datacliente->TBPacientes->recordCount();
    return ms;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 100000;
    QTemporaryDir dir;
    fb::ConnectParams params;
    params.database = dir.filePath(QStringLiteral("bench.fdb"));

    auto t0 = Clock::now();
    {
        auto att = schema::createDatabase(params);
        fill(*att, rows);
    }
    std::printf("filled %d patients in %.0f ms\n", rows, msSince(t0));

    ui::ScriptedMessages boxes;  // a search without rows answers itself
    core::TDatacliente dm;
    dm.ConnVitaro.setParams(params);
    dm.conectar();
    core::Datacliente = &dm;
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
    std::printf("name search 'silva'     %6d rows  %8.1f ms   (target < 300 ms)\n", n1, nomeAmplo);
    std::printf("name search \"o'br\"      %6d rows  %8.1f ms   (target < 300 ms)\n", n2, nomeRaro);
    std::printf("code search             %6d rows  %8.1f ms\n", n3, codigo);

    delete w;
    core::Datacliente = nullptr;
    return 0;
}
