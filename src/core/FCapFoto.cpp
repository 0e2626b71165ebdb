/*
 * A file browser for choosing, turning and converting a BMP or JPEG and storing it as the photo of
 * the current patient or staff member. Choosing a drive or folder calls setPasta, which refills
 * the folder list and, through releLista, the file list; choosing a file loads a preview into
 * m_imagem and enables the image buttons. Turning works on m_imagem in memory and sets m_girada,
 * after which conversion and storage write that image instead of the file. Every write goes
 * through gravaSeguro, and failures are thrown as ErroImagem.
 */
#include "core/FCapFoto.h"
#include "platform/system/Text.h"

#include "platform/ui/Form.h"
#include "core/Fotos.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "data/Datacliente.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QImageWriter>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QStorageInfo>
#include <QVBoxLayout>

#include <cstring>

namespace vitaro::core {

// Kind of photo being captured, set by executa; selecionarFotoClick stores a photo only for
// fotos::Paciente or fotos::Funcionario.
int TipoFoto = 0;

namespace {

const char* const kAngulo = "Rotate90:  Angle not positive multiple of 90 degrees";
const char* const kManterOriginal = "Deseja manter o arquivo original ?";
const char* const kNaoEImagem = "O arquivo \"%1\" não pôde ser lido como imagem.";
const char* const kNaoGravouFoto = "Não foi possível gravar o arquivo \"%1\": %2";
const char* const kSemPasta =
    "A pasta de fotos desta unidade não está configurada. Configure-a em Configurações > Parâmetros Gerais > "
    "Diretório de Fotos.";
const char* const kFotoSumiu = "A foto \"%1\" não foi encontrada.";
const char* const kSemVisualizador =
    "Não foi possível abrir a foto \"%1\": nenhum programa para abrir imagens foi encontrado neste computador. "
    "Instale um visualizador ou editor de imagens para editar as fotos.";
const char* const kSemCodigo = "O código \"%1\" não pode formar o nome de uma foto.";
const char* const kSemImagem = "Não há imagem para gravar.";


QString extensaoDe(const QString& nome)
{
    const QString arquivo = QFileInfo(nome).fileName();
    // The dot is sought only in the file-name part, so a dot in a folder name is ignored:
    // "a/b.c/foto" gives an empty string and "foto.JPG" gives ".JPG" with its case kept.
    const qsizetype ponto = arquivo.lastIndexOf(QLatin1Char('.'));
    return ponto < 0 ? QString() : arquivo.mid(ponto);
}

// Writes bytes made by `escreve` to the file through a temporary file beside
// it, which replaces the file only once complete.
template <class F>
void gravaSeguro(const QString& arquivo, F&& escreve)
{
    // Three points throw ErroImagem: opening, the writer callback (with its own message if it set
    // one, else the file's), and commit; cancelWriting after a failed callback discards the
    // temporary file.
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly)) throw ErroImagem(system::u8(kNaoGravouFoto).arg(arquivo, f.errorString()));
    QString erro;
    if (!escreve(f, erro)) {
        f.cancelWriting();
        throw ErroImagem(system::u8(kNaoGravouFoto).arg(arquivo, erro.isEmpty() ? f.errorString() : erro));
    }
    if (!f.commit()) throw ErroImagem(system::u8(kNaoGravouFoto).arg(arquivo, f.errorString()));
}

void gravaBytes(const QByteArray& bytes, const QString& arquivo)
{
    // A short write counts as failure, so the message falls back to the file's errorString.
    gravaSeguro(arquivo, [&](QSaveFile& f, QString&) { return f.write(bytes) == bytes.size(); });
}

// The existing file of that name in its folder whatever the letter case, or
// the name itself.
QString nomeExistente(const QString& pasta, const QString& nome)
{
    const QString existente = fotos::localiza(pasta, nome);
    return existente.isEmpty() ? fotos::caminho(pasta, nome) : existente;
}

// Folders that stand for drives: the root, the user's home and the removable
// and mounted media.
QStringList raizes()
{
    // Root and home come first; only ready volumes mounted under /media, /mnt or /run/media are
    // added, and removeDuplicates drops any that repeat an entry.
    QStringList out{QDir::rootPath(), QDir::homePath()};
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
        if (!v.isValid() || !v.isReady()) continue;
        const QString r = v.rootPath();
        if (r.startsWith(QLatin1String("/media/")) || r.startsWith(QLatin1String("/mnt/")) ||
            r.startsWith(QLatin1String("/run/media/")))
            out << r;
    }
    out.removeDuplicates();
    return out;
}

}  // namespace

// ---------------------------------------------------------------- pictures

QImage Rotate90(int angle, QImage& bitmap)
{
    // Rejects negative angles and those not divisible by 90; 450 becomes one quarter turn, since
    // 450 / 90 = 5 and 5 % 4 = 1.
    if (angle < 0 || angle % 90 != 0) throw ErroImagem(QString::fromLatin1(kAngulo));
    if (bitmap.isNull()) return QImage();
    // The caller's image is converted in place to 24-bit RGB so each pixel moves as 3 bytes; the
    // argument changes even when the angle is a multiple of 360.
    if (bitmap.format() != QImage::Format_RGB888) bitmap = bitmap.convertToFormat(QImage::Format_RGB888);
    const int w = bitmap.width();
    const int h = bitmap.height();
    const int voltas = (angle / 90) % 4;
    if (voltas == 0) return bitmap.copy();

    const bool troca = voltas != 2;
    QImage out(troca ? h : w, troca ? w : h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y) {
        const uchar* origem = bitmap.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            int nx, ny;
            switch (voltas) {
            // One turn moves the top-left pixel to the bottom-left: for w = 4, h = 2, source (0,
            // 0) lands at column 0, row 3 of the 2-wide, 4-high output.
            case 1: nx = y; ny = w - 1 - x; break;
            case 2: nx = w - 1 - x; ny = h - 1 - y; break;
            default: nx = h - 1 - y; ny = x; break;
            }
            // Scan lines may be padded, so rows are reached through scanLine and only the 3 * x
            // offset within a row is computed.
            std::memcpy(out.scanLine(ny) + 3 * nx, origem + 3 * x, 3);
        }
    }
    return out;
}

QString trocaExtensao(const QString& nome, const QString& extensao)
{
    qsizetype inicioArquivo = nome.lastIndexOf(QLatin1Char('/')) + 1;
    if (QDir::separator() != QLatin1Char('/'))
        inicioArquivo = std::max(inicioArquivo, nome.lastIndexOf(QDir::separator()) + 1);
    // Drops the last four characters, taken as a dot and three letters, but never cuts before the
    // file name starts: "/f/x.jpg" with ".bmp" cuts at max(3, 4) = 4 and gives "/f/x.bmp".
    const qsizetype corte = std::max(inicioArquivo, nome.size() - 4);
    return nome.left(corte) + extensao;
}

QImage leImagem(const QString& arquivo)
{
    QImageReader r(arquivo);
    // The format comes from the bytes, so a JPEG named .bmp still loads.
    r.setDecideFormatFromContent(true);
    QImage img = r.read();
    if (img.isNull()) throw ErroImagem(system::u8(kNaoEImagem).arg(arquivo));
    return img;
}

void gravaBmp(const QImage& imagem, const QString& arquivo)
{
    const QImage bmp = imagem.format() == QImage::Format_RGB888 ? imagem : imagem.convertToFormat(QImage::Format_RGB888);
    gravaSeguro(arquivo, [&](QSaveFile& f, QString& erro) {
        QImageWriter w(&f, "bmp");
        if (w.write(bmp)) return true;
        erro = w.errorString();
        return false;
    });
}

void gravaJpeg(const QImage& imagem, const QString& arquivo)
{
    // Colour: a picture in grey levels is still written with three components.
    const QImage cor = imagem.convertToFormat(QImage::Format_RGB32);
    gravaSeguro(arquivo, [&](QSaveFile& f, QString& erro) {
        QImageWriter w(&f, "jpeg");
        w.setQuality(90);
        w.setProgressiveScanWrite(false);
        w.setOptimizedWrite(false);
        if (w.write(cor)) return true;
        erro = w.errorString();
        return false;
    });
}

bool abreFoto(const QString& arquivo)
{
    const QString nativo = QDir::toNativeSeparators(arquivo);
    // Existence is checked first so a missing file gets its own error instead of the no-viewer
    // message; the result is what openFileOrTell returns.
    if (!QFileInfo(arquivo).isFile()) {
        ui::messageDlg(system::u8(kFotoSumiu).arg(nativo), ui::MsgKind::Error);
        return false;
    }
    return ui::openFileOrTell(arquivo, system::u8(kSemVisualizador).arg(nativo));
}

bool JpgToBmp(const QString& nome)
{
    // A missing source returns false without writing; an unreadable one throws from leImagem
    // before anything is written, and the output goes beside the source with its extension
    // replaced.
    if (!QFileInfo(nome).isFile()) return false;
    const QImage img = leImagem(nome);
    gravaBmp(img, trocaExtensao(nome, QStringLiteral(".bmp")));
    return true;
}

bool BmpToJpg(const QString& nome)
{
    if (!QFileInfo(nome).isFile()) return false;
    const QImage img = leImagem(nome);
    gravaJpeg(img, trocaExtensao(nome, QStringLiteral(".jpg")));
    return true;
}

// ---------------------------------------------------------------- file list

FileListBox::FileListBox(QWidget* parent) : QListWidget(parent)
{
    // A mouse click and, through keyPressEvent, a keyboard move of the current row both raise
    // escolhido, so the preview follows either.
    connect(this, &QListWidget::itemClicked, this, &FileListBox::escolhido);
}

void FileListBox::keyPressEvent(QKeyEvent* e)
{
    const int antes = currentRow();
    QListWidget::keyPressEvent(e);
    // Emits only when the key actually moved the current row, so other keys do not reload the
    // preview.
    if (currentRow() != antes && currentRow() >= 0) emit escolhido();
}

// ---------------------------------------------------------------- window

TCapFoto::TCapFoto(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("CapFoto"));
    setWindowTitle(QStringLiteral("Captura de  Fotos"));
    setFixedFrame();

    auto* raiz = new QHBoxLayout(this);

    auto* navegacao = new QVBoxLayout;
    unidadeDisco = new QComboBox(this);
    unidadeDisco->setObjectName(QStringLiteral("unidadeDisco"));
    unidadeDisco->addItems(raizes());
    listaPastas = new QListWidget(this);
    listaPastas->setObjectName(QStringLiteral("listaPastas"));
    listaPastas->setMinimumSize(220, 150);
    listaArquivos = new FileListBox(this);
    listaArquivos->setObjectName(QStringLiteral("listaArquivos"));
    listaArquivos->setMinimumSize(220, 150);
    navegacao->addWidget(unidadeDisco);
    navegacao->addWidget(listaPastas);
    navegacao->addWidget(listaArquivos);
    raiz->addLayout(navegacao);

    auto* direita = new QVBoxLayout;
    auto* moldura = new QFrame(this);
    moldura->setObjectName(QStringLiteral("moldura"));
    moldura->setFrameShape(QFrame::Panel);
    moldura->setFrameShadow(QFrame::Sunken);
    auto* molduraLayout = new QVBoxLayout(moldura);
    molduraLayout->setContentsMargins(3, 3, 3, 3);
    visualizacao = new QLabel(moldura);
    visualizacao->setObjectName(QStringLiteral("visualizacao"));
    visualizacao->setFixedSize(145, 193);
    visualizacao->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    visualizacao->setScaledContents(true);
    molduraLayout->addWidget(visualizacao);
    direita->addWidget(moldura, 0, Qt::AlignHCenter);

    tamanhoNatural = new QCheckBox(QStringLiteral("Exibir tamanho natural"), this);
    tamanhoNatural->setObjectName(QStringLiteral("tamanhoNatural"));
    direita->addWidget(tamanhoNatural);

    auto botao = [&](const char* name, const QString& caption, int resultado = ui::MrNone) {
        QPushButton* b = ui::makeButton(this, QString::fromLatin1(name), caption, resultado);
        direita->addWidget(b);
        return b;
    };
    rotacionar = botao("rotacionar", QStringLiteral("Rotacionar 90 graus"));
    converteJpgEmBmp = botao("converteJpgEmBmp", QStringLiteral("Converte JPG em BMP"));
    converteBmpEmJpg = botao("converteBmpEmJpg", QStringLiteral("Converte BMP em JPG"));
    selecionarFoto = botao("selecionarFoto", QStringLiteral("&Selecionar Foto"), ui::MrOk);
    fechar = botao("fechar", QStringLiteral("&Fechar"));
    direita->addStretch();
    raiz->addLayout(direita);

    // The image buttons and the natural-size box stay off until a file is chosen; Fechar stays
    // enabled.
    for (QWidget* w :
         std::initializer_list<QWidget*>{rotacionar, selecionarFoto, converteJpgEmBmp, converteBmpEmJpg, tamanhoNatural})
        w->setEnabled(false);

    connect(listaArquivos, &FileListBox::escolhido, this, &TCapFoto::listaArquivosClick);
    connect(listaPastas, &QListWidget::itemActivated, this, &TCapFoto::listaPastasChange);
    connect(unidadeDisco, &QComboBox::activated, this, &TCapFoto::unidadeDiscoChange);
    connect(tamanhoNatural, &QCheckBox::clicked, this, &TCapFoto::tamanhoNaturalClick);
    connect(rotacionar, &QPushButton::clicked, this, &TCapFoto::rotacionarClick);
    connect(selecionarFoto, &QPushButton::clicked, this, &TCapFoto::selecionarFotoClick);
    connect(fechar, &QPushButton::clicked, this, &TCapFoto::fecharClick);
    connect(converteJpgEmBmp, &QPushButton::clicked, this, &TCapFoto::converteJpgEmBmpClick);
    connect(converteBmpEmJpg, &QPushButton::clicked, this, &TCapFoto::converteBmpEmJpgClick);

    // Browsing starts in the process's working folder.
    setPasta(QDir::currentPath());
    fixSizeAndCenter();
}

TCapFoto::~TCapFoto() = default;

// Sets TipoFoto before construction, hands aoArmazenar over as FotoArmazenada and deletes the
// window after the modal loop; the QPointer makes the delete a no-op if the window was destroyed
// during showModal.
int TCapFoto::executa(QWidget* owner, int tipoFoto, std::function<void(const QString&)> aoArmazenar)
{
    TipoFoto = tipoFoto;
    QPointer<TCapFoto> janela = new TCapFoto(owner);
    janela->FotoArmazenada = std::move(aoArmazenar);
    const int r = ui::showModal(janela);
    delete janela.data();
    return r;
}

// ----- browsing

void TCapFoto::setPasta(const QString& pasta)
{
    const QFileInfo info(pasta);
    // An existing folder is resolved through links to its canonical path; a missing one is only
    // made absolute and cleaned.
    m_pasta = info.exists() ? info.canonicalFilePath() : QDir::cleanPath(info.absoluteFilePath());

    // The drive holding the folder: the longest root it lies under.
    {
        // Blocked so the programmatic selection emits no signal.
        const QSignalBlocker bloqueio(unidadeDisco);
        int melhor = -1;
        qsizetype tamanho = -1;
        for (int i = 0; i < unidadeDisco->count(); ++i) {
            const QString r = unidadeDisco->itemText(i);
            const QString prefixo = r.endsWith(QLatin1Char('/')) ? r : r + QLatin1Char('/');
            // The longest matching root wins, so "/media/usb/fotos" picks "/media/usb" over "/";
            // the root always matches, so a folder outside every other root still selects it.
            if ((m_pasta == r || m_pasta.startsWith(prefixo) || r == QDir::rootPath()) && r.size() > tamanho) {
                melhor = i;
                tamanho = r.size();
            }
        }
        unidadeDisco->setCurrentIndex(melhor);
    }

    // The folders: the path from the root down to this folder, then its
    // subfolders.
    {
        const QSignalBlocker bloqueio(listaPastas);
        listaPastas->clear();
        QStringList caminho;
        // Walks up with cdUp to the root, prepending each level, so "/dados/fotos" gives "/",
        // "/dados", "/dados/fotos" in that order.
        for (QDir d(m_pasta);;) {
            caminho.prepend(d.absolutePath());
            if (d.isRoot() || !d.cdUp()) break;
        }
        int nivel = 0;
        QListWidgetItem* atual = nullptr;
        for (const QString& p : caminho) {
            const QString nome = QDir(p).isRoot() ? p : QFileInfo(p).fileName();
            // Each level is indented two spaces more, subfolders share the indent one past the
            // current folder, and every item keeps its full path in UserRole for
            // listaPastasChange.
            auto* item = new QListWidgetItem(QString(nivel * 2, QLatin1Char(' ')) + nome, listaPastas);
            item->setData(Qt::UserRole, p);
            atual = item;
            ++nivel;
        }
        const QStringList subpastas =
            QDir(m_pasta).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
        for (const QString& s : subpastas) {
            auto* item = new QListWidgetItem(QString(nivel * 2, QLatin1Char(' ')) + s, listaPastas);
            item->setData(Qt::UserRole, QDir(m_pasta).absoluteFilePath(s));
        }
        if (atual) listaPastas->setCurrentItem(atual);
    }

    releLista();
}

void TCapFoto::releLista()
{
    const QSignalBlocker bloqueio(listaArquivos);
    listaArquivos->clear();
    // Name filters are matched without regard to letter case.
    const QStringList arquivos = QDir(m_pasta).entryList({QStringLiteral("*.bmp"), QStringLiteral("*.jpg")},
                                                         QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& a : arquivos) {
        auto* item = new QListWidgetItem(a, listaArquivos);
        item->setData(Qt::UserRole, QDir(m_pasta).absoluteFilePath(a));
    }
    // No row is left current, so arquivoSelecionado returns empty until a file is picked.
    listaArquivos->setCurrentRow(-1);
}

QString TCapFoto::arquivoSelecionado() const
{
    const QListWidgetItem* item = listaArquivos->currentItem();
    return item ? item->data(Qt::UserRole).toString() : QString();
}

void TCapFoto::listaPastasChange(QListWidgetItem* item)
{
    if (item) setPasta(item->data(Qt::UserRole).toString());
}

void TCapFoto::unidadeDiscoChange(int index)
{
    if (index >= 0) setPasta(unidadeDisco->itemText(index));
}

// ----- preview

void TCapFoto::limpaPreview()
{
    m_imagem = QImage();
    m_origemPreview.clear();
    visualizacao->clear();
}

void TCapFoto::carregaPreview(const QString& arquivo)
{
    // On a read failure the old preview is cleared before the error is rethrown, so the previous
    // picture is not left showing for the new choice.
    try {
        m_imagem = leImagem(arquivo);
        m_origemPreview = arquivo;
    } catch (...) {
        limpaPreview();
        throw;
    }
    mostraPreview();
}

void TCapFoto::mostraPreview()
{
    if (m_imagem.isNull()) {
        visualizacao->clear();
        return;
    }
    // Stretched to the box, or at its natural size cut to the box.
    visualizacao->setScaledContents(!tamanhoNatural->isChecked());
    visualizacao->setPixmap(QPixmap::fromImage(m_imagem));
}

void TCapFoto::habilitaBotoesImagem(bool sim)
{
    for (QPushButton* b : {rotacionar, selecionarFoto, converteJpgEmBmp, converteBmpEmJpg}) b->setEnabled(sim);
}

// ----- handlers

void TCapFoto::listaArquivosClick()
{
    const QString selecionado = arquivoSelecionado();
    if (selecionado.isEmpty()) return;
    // m_lembrado records the chosen file and, after a JPEG turn, its .bmp name; both turn flags
    // restart for each new file.
    m_lembrado = selecionado;
    m_girada = false;
    m_jpegGirada = false;
    rotacionar->setEnabled(true);
    selecionarFoto->setEnabled(true);
    // The conversion offered is the opposite of the file's type, judged by its extension whatever
    // the letter case.
    const bool bmp = extensaoDe(selecionado).toLower() == QLatin1String(".bmp");
    converteBmpEmJpg->setEnabled(bmp);
    converteJpgEmBmp->setEnabled(!bmp);
    tamanhoNatural->setEnabled(true);
    try {
        carregaPreview(selecionado);
    } catch (...) {
        // Nothing can be done with a file that is not a picture.
        habilitaBotoesImagem(false);
        throw;
    }
}

void TCapFoto::tamanhoNaturalClick() { mostraPreview(); }

void TCapFoto::rotacionarClick()
{
    const QString selecionado = arquivoSelecionado();
    // Only while m_lembrado still ends in .jpg is the file reread; that first turn renames
    // m_lembrado to .bmp, so later turns keep rotating the image in memory.
    if (extensaoDe(m_lembrado).toLower() == QLatin1String(".jpg")) {
        // From now on the picture is the JPEG's bitmap; further turns work
        // on it.
        QImage bitmap = leImagem(selecionado);
        m_imagem = bitmap;
        m_origemPreview.clear();
        m_jpegGirada = true;
        m_lembrado = trocaExtensao(selecionado, QStringLiteral(".bmp"));
    }
    if (m_imagem.isNull()) throw ErroImagem(system::u8(kNaoEImagem).arg(selecionado));
    // Each click adds one quarter turn to the image in memory; the file on disk is untouched until
    // a conversion or storage writes it.
    m_imagem = Rotate90(90, m_imagem);
    m_girada = true;
    m_origemPreview.clear();
    mostraPreview();
}

void TCapFoto::aposConversao(const QString& selecionado, const QString& gerado)
{
    // Dismissing the question keeps the original: only an explicit No deletes.
    const int resposta = ui::messageDlg(system::u8(kManterOriginal), ui::MsgKind::Confirmation, ui::MbYes | ui::MbNo,
                                        ui::MbYes, ui::MbYes);
    // The file just written is never the one deleted.
    if (resposta == ui::MbNo && !fotos::mesmoArquivo(selecionado, gerado)) QFile::remove(selecionado);
    // After the list is rebuilt the first file is selected with signals blocked, so
    // listaArquivosClick does not run and the turn flags keep their values.
    releLista();
    if (listaArquivos->count() == 0) {
        limpaPreview();
        return;
    }
    {
        const QSignalBlocker bloqueio(listaArquivos);
        listaArquivos->setCurrentRow(0);
    }
    carregaPreview(arquivoSelecionado());
}

void TCapFoto::converte(const QString& extensao, void (*gravaImagem)(const QImage&, const QString&),
                        bool (*converteArquivo)(const QString&))
{
    const QString selecionado = arquivoSelecionado();
    if (selecionado.isEmpty()) return;
    const QString gerado = trocaExtensao(selecionado, extensao);
    // A turned picture is written from memory; otherwise converteArquivo converts the file on
    // disk.
    if (m_girada) gravaImagem(m_imagem, gerado);
    else converteArquivo(selecionado);
    aposConversao(selecionado, gerado);
}

// BMP output uses gravaBmp for a turned image and JpgToBmp otherwise; the JPEG button below pairs
// gravaJpeg with BmpToJpg the same way.
void TCapFoto::converteJpgEmBmpClick() { converte(QStringLiteral(".bmp"), gravaBmp, JpgToBmp); }

void TCapFoto::converteBmpEmJpgClick() { converte(QStringLiteral(".jpg"), gravaJpeg, BmpToJpg); }

void TCapFoto::selecionarFotoClick()
{
    // 1. The photo's name. A kind other than patient or staff member stores
    // nothing.
    QVariant codigo;
    if (TipoFoto == fotos::Paciente) {
        dataset::DataSet* pac = data::Datacliente ? data::Datacliente->TBPacientes : nullptr;
        if (pac && pac->isActive() && !pac->isEmpty()) codigo = pac->fieldByName(QStringLiteral("CODIGO"))->value();
    } else if (TipoFoto == fotos::Funcionario) {
        dataset::DataSet* func = data::Datacliente ? data::Datacliente->TBFuncionarios : nullptr;
        if (func && func->isActive() && !func->isEmpty()) codigo = func->fieldByName(QStringLiteral("CODIGO"))->value();
    } else {
        return;
    }
    // Both the configured photo folder and a name built from the code are required before anything
    // is read or written.
    const QString pasta = fotos::pasta();
    if (pasta.isEmpty()) throw ErroImagem(system::u8(kSemPasta));
    const QString base = fotos::base(TipoFoto, codigo);
    // When the dataset has no current row, codigo stays invalid and is passed to fotos::base as it
    // is.
    if (base.isEmpty()) throw ErroImagem(system::u8(kSemCodigo).arg(codigo.toString()));

    const QString selecionado = arquivoSelecionado();
    if (selecionado.isEmpty() || m_imagem.isNull()) throw ErroImagem(system::u8(kSemImagem));

    // What is written: a turned JPEG as a JPEG, a turned bitmap as a
    // bitmap, a picture not turned as the file it was read from. Read it now:
    // the original may be deleted before the photo is written elsewhere.
    QByteArray copia;
    if (!m_girada) {
        // Each turn and limpaPreview clear m_origemPreview, so the bytes come from the file last
        // previewed or else from the selected file; decoding them checks they are a picture before
        // anything is stored.
        const QString origem = m_origemPreview.isEmpty() ? selecionado : m_origemPreview;
        QFile f(origem);
        if (!f.open(QIODevice::ReadOnly)) throw ErroImagem(system::u8(kNaoEImagem).arg(origem));
        copia = f.readAll();
        QImage teste;
        if (!teste.loadFromData(copia)) throw ErroImagem(system::u8(kNaoEImagem).arg(origem));
    }

    // 2. The question; the original goes only once the photo is stored.
    const bool manter = ui::messageDlg(system::u8(kManterOriginal), ui::MsgKind::Information, ui::MbYes | ui::MbNo,
                                       ui::MbYes, ui::MbYes) != ui::MbNo;

    // 3. The photo.
    QString foto;
    if (m_jpegGirada) {
        // nomeExistente reuses a file already in the folder whatever its letter case, so an
        // existing X.JPG is overwritten instead of a second x.jpg being made.
        foto = nomeExistente(pasta, base + QStringLiteral(".jpg"));
        gravaJpeg(m_imagem, foto);
        // The JPEG is the photo now: a bitmap of the same name would hide it.
        const QString bmp = fotos::localiza(pasta, base + QStringLiteral(".bmp"));
        if (!bmp.isEmpty() && !fotos::mesmoArquivo(bmp, selecionado)) QFile::remove(bmp);
    } else {
        // The stored file keeps the selected file's extension; when that is the selected file
        // itself, copying is skipped because the bytes are already there.
        foto = nomeExistente(pasta, base + extensaoDe(selecionado));
        if (m_girada) gravaBmp(m_imagem, foto);
        else if (!fotos::mesmoArquivo(foto, selecionado)) gravaBytes(copia, foto);
    }

    // Deletion waits until the photo is written and skips the case where the stored photo is the
    // selected file.
    if (!manter && !fotos::mesmoArquivo(selecionado, foto)) QFile::remove(selecionado);

    // 4. The caller shows the photo; 5. the button's result closes the window.
    if (FotoArmazenada) FotoArmazenada(foto);
}

void TCapFoto::fecharClick() { close(); }

}  // namespace vitaro::core
