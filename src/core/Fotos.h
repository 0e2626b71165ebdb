#pragma once
// Photo files of patients and staff members. They live in the photo folder
// of the workstation's site (PADRAO.DIRETORIOFOTOS of the current row of
// Datacliente->TBPadrao) under one naming rule:
//
//   patient        "P" + CODIGO exactly as stored           P12345.jpg
//   staff member   "F" + CODIGO padded with zeros to six     F000042.bmp
//                  digits (longer codes unchanged)           F1234567.bmp
//   placeholder    "nada.bmp", shown when a person has no photo
//
// A photo is a bitmap (".bmp") or a JPEG (".jpg"); readers take the ".bmp"
// when both exist. Names are matched without regard to letter case. A code
// that is empty or holds "/", "\" or ".." names no file, so nothing is ever
// read, written or deleted outside the photo folder.

#include <QString>
#include <QStringList>
#include <QVariant>

namespace vitaro::core::fotos {

// Kinds of photo (the values of TipoFoto).
enum Tipo { Paciente = 1, Funcionario = 3 };

// The question before a photo is deleted (UTF-8).
inline constexpr const char* kConfirmaExclusaoFoto = "Confirma a exclusão da fotografia ?";

// The name without folder and extension; empty when the code names no file.
QString basePaciente(const QString& codigo);
QString baseFuncionario(qint64 codigo);
// By kind: a patient's code as text, a staff member's as an integer (NULL or
// not a number names no file). Any other kind names no file.
QString base(int tipo, const QVariant& codigo);

// Whether the code can name a file (no separator, no "..", not empty).
bool codigoSeguro(const QString& codigo);

// The photo folder of the workstation's site: DIRETORIOFOTOS of the current
// row of Datacliente->TBPadrao, as stored (empty when there is none).
QString pasta();

// The folder and the file name joined with the platform's separator.
QString caminho(const QString& pasta, const QString& nome);

// The file of that name in the folder, matched without regard to letter
// case (an exact match first, else the first match in name order); empty
// when there is none, or when folder or name is empty. Names that differ
// only in case are found through an index of the folder, read again only
// when the folder changes.
QString localiza(const QString& pasta, const QString& nome);

// How many times a folder was read whole for localiza (for the tests).
int leiturasDePasta();

// The photo of a base name: its ".bmp" when there is one, else its ".jpg";
// empty when neither exists or the base is empty.
QString localizaFoto(const QString& pasta, const QString& base);

// Deletes every photo of a base name from the folder: its ".bmp" and its
// ".jpg", in whatever letter case they were written (a person whose row
// goes takes his photo with him, so a code given again shows none). Returns
// the files that are still there because they could not be deleted.
QStringList apagaFotos(const QString& pasta, const QString& base);

// The placeholder "nada.bmp" of the folder; empty when it is missing.
QString placeholder(const QString& pasta);

// The photo of a patient or staff member of the site's photo folder, as
// localizaFoto (empty when there is none).
QString fotoDe(int tipo, const QVariant& codigo);

// Whether two names denote the same existing file.
bool mesmoArquivo(const QString& a, const QString& b);

}  // namespace vitaro::core::fotos
