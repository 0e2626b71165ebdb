#pragma once
// The dispensing receipt as lines of fixed-pitch text: the site's header,
// the date and time, in print the patient, the operator and the signature
// line, and for each lot drawn the medicine's name and the lot with its
// quantity. The columns line up by character counts.

#include "platform/system/Decimal.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

namespace vitaro::patients {

// Pads s with blanks or cuts it to n characters. Blanks at the ends of s
// are kept and not counted: such a text comes out longer than n by their
// number.
QString ajustaespaco(const QString& s, int n);
// s repeated n times; empty for n of 0 or less.
QString Replicate(const QString& s, int n);

// A quantity as the receipt prints it: three decimals, decimal comma, no
// grouping ("2,500", "0,125", "1500,000").
QString quantidadeRecibo(const system::Decimal& quantidade);

// One lot drawn by a dispensing.
struct SaidaRecibo {
    QString medicamento;
    QString lote;
    system::Decimal quantidade;
};

struct DadosRecibo {
    QString unidade;      // UNIDADE of the site row
    QString codigoSus;    // CODIGOSUS of the site row
    QDateTime momento;    // the posting's date and time
    QString paciente;     // NOME of the patient (printed only)
    QString funcionario;  // NOME of the logged-in user (printed only)
    QVector<SaidaRecibo> saidas;
};

// The receipt's lines: printed (impressao) with the patient, operator and
// signature line; on screen ending with the hint to leave with Esc.
QStringList linhasRecibo(const DadosRecibo& dados, bool impressao);

}  // namespace vitaro::patients
