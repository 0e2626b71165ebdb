// Reading a large findings list (an RTF file as a word processor writes it:
// font and colour tables, style sheet, one finding per paragraph with bold,
// italic and coloured words, accents as \'hh and \uN) into a text document,
// and into a text box shown from its top, as the findings windows do when
// they open. Beside it: reading the file's bytes alone, and a plain-text
// document of the same text.
//
//   bench_rtf [KILOBYTES]     (default 1024)
//
// Target: a 1 MB list read under 200 ms.

#include "bench/BenchSupport.h"
#include "platform/rtf/Rtf.h"

#include <QFile>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QTextEdit>
#include <QTemporaryDir>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace vitaro;
using bench::Clock;
using bench::msSince;

namespace {

QByteArray findingsList(qint64 bytes, int* lines)
{
    QByteArray rtf(
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1046{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
        "{\\f1\\froman\\fprq2\\fcharset0 Times New Roman;}}\r\n"
        "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue128;}\r\n"
        "{\\stylesheet{ Normal;}{\\s1 heading 1;}}\r\n"
        "{\\*\\generator Riched20 10.0.19041;}\\viewkind4\\uc1 \r\n"
        "\\pard\\sa200\\sl276\\slmult1\\lang1046\\f0\\fs20 ");
    const char* nomes[] = {"Ascaris lumbric\\'f3ides", "Ancil\\'f3stomo", "Giardia lamblia",
                           "Enter\\'f3bius vermicularis", "Entamoeba hist\\'f3lytica", "Trichuris trichiura",
                           "Strongyloides stercoralis", "Taenia sp."};
    int n = 0;
    while (rtf.size() < bytes) {
        ++n;
        rtf += QByteArray::number(n).rightJustified(2, '0');
        rtf += " - ";
        switch (n % 4) {
        case 0: rtf += "\\b "; break;
        case 1: rtf += "\\i "; break;
        case 2: rtf += "\\cf1\\fs24 "; break;
        default: rtf += "{\\f1 "; break;
        }
        rtf += nomes[n % 8];
        switch (n % 4) {
        case 0: rtf += "\\b0 "; break;
        case 1: rtf += "\\i0 "; break;
        case 2: rtf += "\\cf0\\fs20 "; break;
        default: rtf += "}"; break;
        }
        rtf += ": n\\'e3o foram encontrados ovos ou cistos \\u8212? pesquisa em tr\\u234?s amostras \\ul negativa\\ulnone\\par\r\n";
    }
    rtf += "}\r\n";
    *lines = n;
    return rtf;
}

template <typename F>
double best(F f)
{
    double ms = 1e9;
    for (int i = 0; i < 5; ++i) {
        const auto t0 = Clock::now();
        f();
        ms = std::min(ms, msSince(t0));
    }
    return ms;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const qint64 kb = argc > 1 ? QString::fromLatin1(argv[1]).toLongLong() : 1024;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Parasitológico.rtf"));
    int lines = 0;
    const QByteArray rtf = findingsList(kb * 1024, &lines);
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(rtf) != rtf.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    std::printf("findings list: %lld bytes, %d lines\n", qint64(rtf.size()), lines);

    QTextDocument doc;
    const double leitura = best([&] { rtf::readFile(path, doc); });
    if (doc.blockCount() != lines) {
        std::fprintf(stderr, "read %d paragraphs, expected %d\n", doc.blockCount(), lines);
        return 1;
    }
    const QString texto = doc.toPlainText();

    const double bruto = best([&] {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly) || f.readAll().size() != rtf.size()) std::abort();
    });
    // As a findings window opens: a new text box reads the list, shows and
    // paints its first page (Qt lays out the rest afterwards, a part at a
    // time); and the layout of the whole list, which is Qt's layout, not
    // the reading.
    std::vector<std::unique_ptr<QTextEdit>> caixas;  // freed outside the timing
    auto abre = [&](bool inteira) {
        auto caixa = std::make_unique<QTextEdit>();
        caixa->resize(600, 450);
        rtf::readFile(path, *caixa->document());
        caixa->moveCursor(QTextCursor::Start);  // as the window does: the list shown from its top
        caixa->show();
        caixa->repaint();
        if (inteira) caixa->document()->documentLayout()->documentSize();
        caixas.push_back(std::move(caixa));
    };
    const double naCaixa = best([&] { abre(false); });
    const double inteira = best([&] { abre(true); });
    caixas.clear();
    QTextDocument plano;
    const double textoPlano = best([&] { plano.setPlainText(texto); });

    std::printf("read into a document:           %8.1f ms (target 200 ms)\n", leitura);
    std::printf("into a shown text box, painted: %8.1f ms\n", naCaixa);
    std::printf("the same, laid out whole:       %8.1f ms\n", inteira);
    std::printf("file bytes only:                %8.1f ms\n", bruto);
    std::printf("same text, plain:               %8.1f ms\n", textoPlano);
    return leitura < 200 ? 0 : 2;
}
