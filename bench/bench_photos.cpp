// Looking up photos in a large photo folder, as every change of the current
// patient does: the photo of a patient whose file is named exactly as the
// code, one whose file differs in letter case only, a patient without photo
// (the ".bmp" and the ".jpg" both missing) and the placeholder.
//
//   bench_photos [FILES]      (default 100000; a temporary folder is made)
//
// Target: every look under a few milliseconds once the folder was read.

#include "bench/BenchSupport.h"
#include "core/Fotos.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <utime.h>

using namespace vitaro;
using bench::Clock;
using bench::msSince;

namespace {

// Milliseconds per look: as many looks as fit in half a second (at least
// three, at most 2000).
double porConsulta(const QString& pasta, const QString& base, QString* achado)
{
    int n = 0;
    const auto t0 = Clock::now();
    double ms = 0;
    while (n < 2000 && (n < 3 || ms < 500)) {
        *achado = core::fotos::localizaFoto(pasta, base);
        ++n;
        ms = msSince(t0);
    }
    return ms / n;
}

// Makes the folder look untouched for a while, as a photo folder mostly is.
void envelhece(const QString& pasta)
{
    const time_t antes = time(nullptr) - 60;
    utimbuf t{antes, antes};
    utime(QFile::encodeName(pasta).constData(), &t);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int arquivos = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 100000;
    QTemporaryDir dir;
    const QString pasta = dir.path();

    // P<i>.jpg, every tenth named in other letters ("p<i>.JPG"), and the
    // placeholder. The contents do not matter to a look.
    auto t0 = Clock::now();
    for (int i = 1; i <= arquivos; ++i) {
        const QString nome = i % 10 == 0 ? QStringLiteral("p%1.JPG").arg(i) : QStringLiteral("P%1.jpg").arg(i);
        QFile f(pasta + QLatin1Char('/') + nome);
        if (!f.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(f.fileName()));
            return 1;
        }
    }
    QFile(pasta + QStringLiteral("/nada.bmp")).open(QIODevice::WriteOnly);
    envelhece(pasta);
    std::printf("made %d files in %.0f ms\n", arquivos + 1, msSince(t0));

    QString achado;
    t0 = Clock::now();
    core::fotos::localizaFoto(pasta, QStringLiteral("P0"));
    const double primeira = msSince(t0);
    const double exata = porConsulta(pasta, QStringLiteral("P7"), &achado);
    const bool okExata = achado.endsWith(QLatin1String("/P7.jpg"));
    const double caixa = porConsulta(pasta, QStringLiteral("P%1").arg(arquivos / 2 / 10 * 10), &achado);
    const bool okCaixa = achado.endsWith(QLatin1String(".JPG"));
    const double semFoto = porConsulta(pasta, QStringLiteral("P999999999"), &achado);
    const bool okSem = achado.isEmpty();
    int n = 0;
    t0 = Clock::now();
    double ms = 0;
    while (n < 3 || (n < 2000 && ms < 500)) {
        achado = core::fotos::placeholder(pasta);
        ++n;
        ms = msSince(t0);
    }
    const double nada = ms / n;

    // A folder that has just changed (a photo stored a moment ago).
    QFile(pasta + QStringLiteral("/P0.bmp")).open(QIODevice::WriteOnly);
    t0 = Clock::now();
    core::fotos::localizaFoto(pasta, QStringLiteral("P999999999"));
    const double mudou = msSince(t0);

    auto ok = [](bool b) { return b ? "" : "   WRONG RESULT"; };
    std::printf("files in the folder                     %d\n", arquivos + 1);
    std::printf("first look (reads the folder)           %9.3f ms\n", primeira);
    std::printf("photo named as the code                 %9.3f ms a look%s\n", exata, ok(okExata));
    std::printf("photo named in other letters            %9.3f ms a look%s   (target: a few ms)\n", caixa,
                ok(okCaixa));
    std::printf("patient without photo                   %9.3f ms a look%s   (target: a few ms)\n", semFoto,
                ok(okSem));
    std::printf("placeholder                             %9.3f ms a look\n", nada);
    std::printf("first look after the folder changed     %9.3f ms\n", mudou);
    return 0;
}
