// The workstation a run of the program works from: the same workstation for
// every run with one settings file, however its path is written, another
// one for another settings file; a new run every time.

#include "platform/system/Estacao.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace vitaro;

class TstEstacao : public QObject {
    Q_OBJECT

private slots:
    void sameWorkstationNewRun()
    {
        QTemporaryDir pasta, outraPasta;
        QVERIFY(QDir(pasta.path()).mkdir(QStringLiteral("sub")));
        const QString ini = pasta.path() + QStringLiteral("/Vitaro.ini");
        const system::IdentidadeEstacao um = system::identidadeEstacao(ini);
        const system::IdentidadeEstacao dois = system::identidadeEstacao(pasta.path() + QStringLiteral("/sub/../Vitaro.ini"));
        const QString atual = QDir::currentPath();
        QDir::setCurrent(pasta.path());
        const system::IdentidadeEstacao relativa = system::identidadeEstacao(QStringLiteral("Vitaro.ini"));
        QDir::setCurrent(atual);
        const system::IdentidadeEstacao outra = system::identidadeEstacao(outraPasta.path() + QStringLiteral("/Vitaro.ini"));

        const QRegularExpression hex(QStringLiteral("^[0-9a-f]{32}$"));
        for (const system::IdentidadeEstacao& id : {um, dois, relativa, outra}) {
            QVERIFY2(hex.match(id.estacao).hasMatch(), qPrintable(id.estacao));
            QVERIFY2(hex.match(id.execucao).hasMatch(), qPrintable(id.execucao));
        }
        QCOMPARE(dois.estacao, um.estacao);
        QCOMPARE(relativa.estacao, um.estacao);
        QVERIFY(outra.estacao != um.estacao);
        QCOMPARE(QSet<QString>({um.execucao, dois.execucao, relativa.execucao, outra.execucao}).size(), 4);
    }
};

QTEST_GUILESS_MAIN(TstEstacao)
#include "tst_estacao.moc"
