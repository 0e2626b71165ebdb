#pragma once
// Reads back what a test needs of an .xlsx workbook (a zip of XML parts,
// taken out with unzip): the first worksheet's cells with their text or
// number, number format, font size and weight, and its merged ranges; and
// a picture of the sheet drawn from that reading.

#include <QImage>
#include <QMap>
#include <QString>
#include <QStringList>

namespace vitaro::test {

struct CelulaXlsx {
    QString texto;          // shared or inline string
    double numero = 0;      // a number cell's value
    bool ehTexto = false;
    bool ehNumero = false;
    QString formato;        // number format code ("dd/mm/yyyy"), "" for General
    double fonte = 0;       // points
    bool negrito = false;
};

class XlsxLeitura {
public:
    explicit XlsxLeitura(const QString& arquivo);
    bool valida() const { return m_erro.isEmpty(); }
    const QString& erro() const { return m_erro; }
    // Cells by reference ("A1").
    const QMap<QString, CelulaXlsx>& celulas() const { return m_celulas; }
    CelulaXlsx celula(const QString& ref) const { return m_celulas.value(ref); }
    const QStringList& mesclas() const { return m_mesclas; }  // "A1:N1"
    int ultimaLinha() const { return m_ultimaLinha; }         // 1-based
    // The text a spreadsheet program shows in the cell (dates as dd/mm/yyyy).
    QString mostrado(const QString& ref) const;
    // The texts of one row, columns A.. up to `colunas`.
    QStringList linha(int linha, int colunas) const;
    // A picture of the first rows, cells drawn as a spreadsheet shows them.
    QImage desenho(int linhas, int colunas) const;

    static QString referencia(int linha, int coluna);  // (1, 0) -> "A1"

private:
    QByteArray parte(const QString& arquivo, const QString& nome);
    QMap<QString, CelulaXlsx> m_celulas;
    QStringList m_mesclas;
    int m_ultimaLinha = 0;
    QString m_erro;
};

}  // namespace vitaro::test
