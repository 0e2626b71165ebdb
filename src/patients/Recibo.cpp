/*
 * Lays out the dispensing receipt as fixed-pitch lines. linhasRecibo writes the header, then the
 * patient and operator block in print only, then two lines per lot drawn, then the closing.
 * ajustaespaco lines up the columns, Replicate draws the 30-dash rules, and quantidadeRecibo
 * formats each quantity.
 */
#include "patients/Recibo.h"

namespace vitaro::patients {

namespace {

constexpr int kLargura = 30;      // the rules and the patient's name
constexpr int kColunaHora = 22;   // the time starts in the next column
constexpr int kMedicamento = 55;  // a medicine's name, padded
constexpr int kLote = 20;         // the lot, before its quantity

QString traco() { return Replicate(QStringLiteral("-"), kLargura); }

}  // namespace

QString ajustaespaco(const QString& s, int n)
{
    // The trimmed length is what gets counted. For "AB " with n of 5, two characters are counted,
    // so three blanks are added and the result is six characters long.
    const int usado = int(s.trimmed().size());
    if (usado < n) return s + QString(n - usado, QLatin1Char(' '));
    // A text with n or more trimmed characters is cut to its first n characters, leading blanks
    // included.
    return s.left(n);
}

QString Replicate(const QString& s, int n) { return n > 0 ? s.repeated(n) : QString(); }

QString quantidadeRecibo(const system::Decimal& quantidade)
{
    // The value is rescaled to three decimals before printing, so 2.5 prints as 2,500.
    return quantidade.rescaled(3).toString(QLatin1Char(','));
}

QStringList linhasRecibo(const DadosRecibo& d, bool impressao)
{
    QStringList l;
    l << QStringLiteral("   Sistema Único de Saúde") << QStringLiteral("  Atendimento Ambulatorial")
      << QStringLiteral("Unidade: ") + d.unidade << QStringLiteral("Codigo do SUS: ") + d.codigoSus
      << ajustaespaco(d.momento.date().toString(QStringLiteral("dd/MM/yyyy")), kColunaHora) +
             d.momento.time().toString(QStringLiteral("hh:mm:ss"))
      << traco();
    // Only the printed receipt names the patient and the operator.
    if (impressao) {
        l << QStringLiteral("      Nome do Paciente") << ajustaespaco(d.paciente, kLargura) << traco()
          << QStringLiteral("Funcionário: ") + d.funcionario << traco();
    }
    l << QStringLiteral("  Retirada de Medicamentos") << QStringLiteral("Medicamento")
      << QStringLiteral(" Lote              Quantidade") << traco();
    // Each lot takes two lines: the name padded to 55, and then the lot padded to 20 with the
    // quantity right after it, so quantities start in column 21 whenever lot names fit.
    for (const SaidaRecibo& s : d.saidas)
        l << ajustaespaco(s.medicamento, kMedicamento) << ajustaespaco(s.lote, kLote) + quantidadeRecibo(s.quantidade);
    if (impressao) {
        l << traco() << QString() << QString() << QStringLiteral(" ") + QString(27, QLatin1Char('_'))
          << QStringLiteral("   Paciente ou Responsável") << QString() << QString();
    } else {
        // The on-screen receipt ends with the Esc hint in place of the signature block.
        l << QString() << QStringLiteral("Pressione ESC para sair");
    }
    return l;
}

}  // namespace vitaro::patients
