// The referral protocol's eleven lines as they print: the number, the
// patient's name, address and town, the request's date, the reason and the
// date the form is expected; empty values leave their captions alone (an
// address without a district still prints " - "); the place, the
// observation and the referral's own date and time never print.

#include "patients/Protocolo.h"

#include <QtTest>

using namespace vitaro::patients;

class TstProtocolo : public QObject {
    Q_OBJECT

private slots:
    void printed()
    {
        DadosProtocolo d;
        d.sequencial = QStringLiteral("1234");
        d.nome = QStringLiteral("MARIA APARECIDA DOS SANTOS");
        d.endereco = QStringLiteral("RUA DAS FLORES, 10");
        d.bairro = QStringLiteral("CENTRO");
        d.cidade = QStringLiteral("CURITIBA");
        d.telefone = QStringLiteral("(41)3333-4444");
        d.entradaGuia = QDate(2024, 3, 5);
        d.exame = QStringLiteral("ULTRASSONOGRAFIA");
        d.dataGuia = QDate(2024, 4, 1);
        const QStringList esperado{
            "                PROTOCOLO DE EXAME N° 1234",
            " ",
            "Nome do Paciente: MARIA APARECIDA DOS SANTOS",
            "Endereço: RUA DAS FLORES, 10 - CENTRO",
            "Cidade: CURITIBA Tel.: (41)3333-4444",
            "Data da Entrada: 05/03/2024",
            "Tipo de Exame: ULTRASSONOGRAFIA",
            "Data prevista para entrega da guia: 01/04/2024",
            " ",
            "Atenção: você deverá apresentar este protocolo, para retirada de sua",
            "guia, onde estarão marcadas a data e a hora da consulta"};
        QCOMPARE(linhasProtocolo(d), esperado);
    }

    // A patient without district, telephone or town, a referral without
    // its dates: each caption stays, with nothing after it.
    void emptyValues()
    {
        DadosProtocolo d;
        d.sequencial = QStringLiteral("7");
        d.nome = QStringLiteral("JOSE");
        d.endereco = QStringLiteral("RUA A");
        d.exame = QStringLiteral("RAIO X");
        const QStringList esperado{
            "                PROTOCOLO DE EXAME N° 7",
            " ",
            "Nome do Paciente: JOSE",
            "Endereço: RUA A - ",
            "Cidade:  Tel.: ",
            "Data da Entrada: ",
            "Tipo de Exame: RAIO X",
            "Data prevista para entrega da guia: ",
            " ",
            "Atenção: você deverá apresentar este protocolo, para retirada de sua",
            "guia, onde estarão marcadas a data e a hora da consulta"};
        QCOMPARE(linhasProtocolo(d), esperado);
        QCOMPARE(linhasProtocolo(DadosProtocolo{}).at(0), QStringLiteral("                PROTOCOLO DE EXAME N° "));
    }
};

QTEST_APPLESS_MAIN(TstProtocolo)
#include "tst_protocolo.moc"
