#pragma once
// Photo capture: browse the folders for a picture (*.bmp, *.jpg), look at
// it, turn it by quarter turns, convert it between bitmap and JPEG, and
// store it as the photo of a patient (TipoFoto 1, the current row of
// Datacliente->TBPacientes) or of a staff member (TipoFoto 3, the current
// row of Datacliente->TBFuncionarios) in the site's photo folder, under the
// names of Fotos.h.
//
// Callers set TipoFoto and FotoArmazenada, then show the window modally
// (TCapFoto::executa does all three). Files are written through a temporary
// file beside the target that replaces it only once complete, so a failure
// (not a picture, a folder that cannot be written) leaves every existing
// file as it was; the original of a stored photo is deleted, when the user
// asks for it, only after the photo was written.

#include "platform/ui/Form.h"

#include <QImage>
#include <QListWidget>
#include <QString>

#include <functional>
#include <stdexcept>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace vitaro::core {

// Whose photo the capture window stores: 1 patient, 3 staff member; any
// other value stores nothing.
extern int TipoFoto;

// ----- picture helpers

// An error of a picture: a file that is not a picture, a file that could not
// be written, an angle Rotate90 does not take.
class ErroImagem : public std::runtime_error {
public:
    explicit ErroImagem(const QString& texto) : std::runtime_error(texto.toStdString()) {}
};

// A new bitmap turned counter-clockwise by angle degrees, a multiple of 90
// from 0 upwards (90: width and height swap, the pixel at column x of row y
// goes to column y of row width-1-x). The given bitmap is first switched to
// 24 bits per pixel (QImage::Format_RGB888) and the result has that format.
// Another angle fails with ErroImagem
// "Rotate90:  Angle not positive multiple of 90 degrees".
QImage Rotate90(int angle, QImage& bitmap);

// Converts the JPEG file into a 24-bit bitmap file of the same name with
// ".bmp" in place of its last four characters. False, and nothing written,
// when the file does not exist; ErroImagem when it is not a picture or the
// bitmap cannot be written.
bool JpgToBmp(const QString& nome);
// Converts the bitmap file into a JPEG file (quality 90, baseline, colour)
// of the same name with ".jpg" in place of its last four characters; as
// JpgToBmp otherwise.
bool BmpToJpg(const QString& nome);

// The name with `extensao` in place of its last four characters (never
// reaching into the folder part).
QString trocaExtensao(const QString& nome, const QString& extensao);
// Reads a picture (its format taken from its content); ErroImagem when the
// file is missing or is no picture.
QImage leImagem(const QString& arquivo);
// Writes the picture as a 24-bit bitmap / as a JPEG of quality 90, baseline,
// colour. The file is replaced only once the new one is complete; ErroImagem
// when it cannot be written.
void gravaBmp(const QImage& imagem, const QString& arquivo);
void gravaJpeg(const QImage& imagem, const QString& arquivo);

// "Edita a Foto" of the patients window and the staff register: hands the
// photo to the desktop's program for pictures (not waited for). When the
// file is gone, or no program of this computer opens pictures, a box says
// so. Returns whether the photo was handed over.
bool abreFoto(const QString& arquivo);

// ----- the window

// The file list: a click (mouse) or a move by the keyboard is the user's
// choice of a file (escolhido); selecting from code is not.
class FileListBox : public QListWidget {
    Q_OBJECT
public:
    explicit FileListBox(QWidget* parent = nullptr);
signals:
    void escolhido();

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

class TCapFoto : public ui::Form {
    Q_OBJECT
public:
    explicit TCapFoto(QWidget* parent = nullptr);
    ~TCapFoto() override;

    // Sets TipoFoto, shows a new window owned by `owner` modally and frees
    // it. aoArmazenar receives the full name of the stored photo.
    static int executa(QWidget* owner, int tipoFoto, std::function<void(const QString&)> aoArmazenar);

    // Runs after a photo was stored, with its full file name: the caller
    // shows it in its photo box and sets its photo buttons.
    std::function<void(const QString&)> FotoArmazenada;

    QComboBox* unidadeDisco = nullptr;
    QListWidget* listaPastas = nullptr;
    FileListBox* listaArquivos = nullptr;
    QLabel* visualizacao = nullptr;
    QPushButton* rotacionar = nullptr;  // "Rotacionar 90 graus"
    QPushButton* selecionarFoto = nullptr;  // "&Selecionar Foto" (modal result OK)
    QPushButton* fechar = nullptr;  // "&Fechar"
    QPushButton* converteJpgEmBmp = nullptr;  // "Converte JPG em BMP"
    QPushButton* converteBmpEmJpg = nullptr;  // "Converte BMP em JPG"
    QCheckBox* tamanhoNatural = nullptr;  // "Exibir tamanho natural"

    // The folder whose files are listed (the folders list and the drive
    // follow it).
    void setPasta(const QString& pasta);
    QString pasta() const { return m_pasta; }
    // Full name of the file list's current entry (empty when none).
    QString arquivoSelecionado() const;
    // The preview's picture.
    const QImage& imagem() const { return m_imagem; }
    // The file clicked last, as the first quarter turn of a JPEG renames it.
    QString nomeLembrado() const { return m_lembrado; }
    bool girada() const { return m_girada; }
    bool jpegGirada() const { return m_jpegGirada; }

    void listaArquivosClick();
    void tamanhoNaturalClick();
    void rotacionarClick();
    void selecionarFotoClick();
    void fecharClick();
    void converteJpgEmBmpClick();
    void converteBmpEmJpgClick();
    void listaPastasChange(QListWidgetItem* item);
    void unidadeDiscoChange(int index);

private:
    void carregaPreview(const QString& arquivo);
    void limpaPreview();
    void mostraPreview();
    void releLista();
    void aposConversao(const QString& selecionado, const QString& gerado);
    // Writes the selected photo as a file of that extension (the picture as
    // turned when it was turned, else the file converted), then aposConversao.
    void converte(const QString& extensao, void (*gravaImagem)(const QImage&, const QString&),
                  bool (*converteArquivo)(const QString&));
    void habilitaBotoesImagem(bool sim);

    QString m_pasta;
    QString m_lembrado;
    bool m_girada = false;
    bool m_jpegGirada = false;
    QImage m_imagem;          // the preview's picture
    QString m_origemPreview;  // the file it was read from, while not turned
};

}  // namespace vitaro::core
