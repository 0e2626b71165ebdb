// The site's part of the reports, read from the workstation's PADRAO row:
// UNIDADE and CODIGOSUS in the unit header, the logo frame from LOGOLINHA,
// LOGOCOLUNA, LOGOALTURA and LOGOLARGURA (empty counts as 0), and the logo
// file of the photo folder (.bmp, else .jpg, else the picture kept).

#include "tests/fixtures/CoreFixture.h"
#include "platform/ui/Messages.h"
#include "core/Relatorios.h"

using namespace vitaro;
using namespace vitaro::report;

// Each test starts a fresh workstation and a temporary photo folder; logos are drawn from files
// saved there and from the PADRAO row that site inserts.
class TstRelatorios : public QObject, test::CoreSuite {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_fotos;   // DIRETORIOFOTOS holds 30 characters

    void site(const QVector<QVariant>& logo)
    {
        // The folder path is bound first and the four logo values follow it, in the order
        // LOGOLINHA, LOGOCOLUNA, LOGOALTURA, LOGOLARGURA.
        m_fx->exec(QStringLiteral("INSERT INTO PADRAO (CODIGO, NOME, UNIDADE, CODIGOSUS, DIRETORIOFOTOS, LOGOLINHA, "
                                  "LOGOCOLUNA, LOGOALTURA, LOGOLARGURA) VALUES (1, 'Posto', 'PSF CENTRO', '2045321', ?, ?, ?, ?, ?)"),
                   QVector<QVariant>{m_fotos->path()} + logo);
        // TBPadrao is reopened so that the report code reads the row just inserted.
        dataset::DataSet* padrao = data::Datacliente->TBPadrao;
        padrao->close();
        padrao->setCommandText(QStringLiteral("SELECT * FROM PADRAO"));
        padrao->open();
    }

    // A solid square whose side tells which file was loaded: the bitmap is saved at 4 pixels and
    // the JPEG at 8.
    static QImage picture(int size, Qt::GlobalColor color)
    {
        QImage img(size, size, QImage::Format_RGB32);
        img.fill(color);
        return img;
    }

private slots:
    void init()
    {
        QVERIFY2(novaEstacao(), qPrintable(m_fx->errorString()));
        m_fotos = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/vr-XXXXXX"));
        QVERIFY(m_fotos->isValid());
    }
    void cleanup()
    {
        encerra();
        m_fotos.reset();
    }

    void logoOfTheSite_data()
    {
        QTest::addColumn<QVector<QVariant>>("settings");   // LOGOLINHA, LOGOCOLUNA, LOGOALTURA, LOGOLARGURA
        QTest::addColumn<QString>("files");                 // in the photo folder
        QTest::addColumn<QRectF>("rect");                   // of the printed logo (null: none)
        QTest::addColumn<int>("pictureSize");               // 0: no picture
        const QVector<QVariant> none{QVariant(), QVariant(), QVariant(), QVariant()};
        // Sizes seem to be in units of 1/96 inch, printed in millimetres: height 96 gives 25.4 and
        // width 192 gives 50.8, placed at the (10, 10) origin the rows expect.
        const QVector<QVariant> inch{0, 0, 96, 192};
        // With every setting empty the picture is still loaded, but with no frame nothing is
        // printed.
        QTest::newRow("all empty, file present") << none << "bmp" << QRectF() << 4;
        QTest::newRow("zero size") << QVector<QVariant>{10, 10, 0, 0} << "bmp" << QRectF() << 4;
        QTest::newRow("empty height") << QVector<QVariant>{0, 0, QVariant(), 96} << "bmp" << QRectF() << 4;
        // When both files exist, the bitmap wins, as the size of 4 shows.
        QTest::newRow("bitmap in its frame") << inch << "bmp jpg" << QRectF(10, 10, 50.8, 25.4) << 4;
        // LOGOLINHA 48 moves the logo down by 48 × 25.4 / 96 = 12.7, giving a top of 22.7.
        QTest::newRow("JPEG when there is no bitmap") << QVector<QVariant>{48, 0, 96, 192} << "jpg"
                                                      << QRectF(10, 10 + 12.7, 50.8, 25.4) << 8;
        QTest::newRow("no file: no picture, silently") << inch << "" << QRectF() << 0;
    }

    void logoOfTheSite()
    {
        QFETCH(QVector<QVariant>, settings);
        QFETCH(QString, files);
        QFETCH(QRectF, rect);
        QFETCH(int, pictureSize);
        if (files.contains("bmp")) QVERIFY(picture(4, Qt::red).save(m_fotos->filePath("LogoExame.bmp"), "BMP"));
        if (files.contains("jpg")) QVERIFY(picture(8, Qt::blue).save(m_fotos->filePath("logoexame.jpg"), "JPG"));
        site(settings);
        ui::ScriptedMessages boxes;

        Report r;
        PageHeader h;
        h.kind = PageHeader::Logo;
        Band* band = core::relatorios::cabecalho(r, h);
        Image* logo = band->elementAs<Image>(QStringLiteral("Logo"));
        QVERIFY(logo);
        // The width of the loaded image tells which file was picked, or 0 when none was.
        QCOMPARE(logo->image.width(), pictureSize);
        const Document doc = r.prepare();
        const auto items = doc.pages[0].itemsOf(QStringLiteral("Logo"));
        // A null expected rectangle means the logo element prints nothing on the first page.
        if (rect.isNull()) {
            QVERIFY(items.empty());
        } else {
            QCOMPARE(items.size(), size_t(1));
            const QRectF got = items.front()->rect;
            QVERIFY(qAbs(got.x() - rect.x()) < 1e-6 && qAbs(got.y() - rect.y()) < 1e-6);
            QVERIFY(qAbs(got.width() - rect.width()) < 1e-6 && qAbs(got.height() - rect.height()) < 1e-6);
        }
        // Even with no logo file, no message box may appear.
        QVERIFY(boxes.shown().isEmpty());
    }

    // Images reused between prints keep their picture when the file went away.
    void logoKeptWhenTheFileIsGone()
    {
        QVERIFY(picture(4, Qt::red).save(m_fotos->filePath("LogoExame.bmp"), "BMP"));
        site({0, 0, 96, 96});
        Image a, b;
        // One call fills every image given; a second call after the file is deleted must leave the
        // pictures loaded earlier in place.
        core::relatorios::logo({&a, &b});
        QCOMPARE(a.image.width(), 4);
        QCOMPARE(b.image.width(), 4);
        QVERIFY(QFile::remove(m_fotos->filePath("LogoExame.bmp")));
        core::relatorios::logo({&a, &b});
        QCOMPARE(a.image.width(), 4);
        // The frame is still applied without a file: LOGOALTURA 96 gives a height of 25.4.
        QCOMPARE(b.rect.height(), 25.4);
    }

    void unitHeader()
    {
        site({QVariant(), QVariant(), QVariant(), QVariant()});
        Report r;
        PageHeader h;
        h.kind = PageHeader::Unit;
        h.title = QStringLiteral("Relatório de Validade");
        core::relatorios::cabecalho(r, h);
        const Page p = r.prepare().pages.at(0);
        // The header takes UNIDADE and CODIGOSUS from the site row inserted by site.
        QCOMPARE(p.itemsOf(QStringLiteral("Unidade")).front()->text, QStringLiteral("PSF CENTRO"));
        QCOMPARE(p.itemsOf(QStringLiteral("CodigoSus")).front()->text, QStringLiteral("2045321"));
        QVERIFY(p.findText(QStringLiteral("Relatório de Validade")));
    }

    // Without a site row the header prints with empty values.
    void noSiteRow()
    {
        // site is not called, so PADRAO has no row, yet the header builds, the logo frame has a
        // height of 0 and the report still prepares one page.
        Report r;
        PageHeader h;
        h.kind = PageHeader::Unit;
        core::relatorios::cabecalho(r, h);
        QCOMPARE(core::relatorios::logoFrame().height, 0);
        QCOMPARE(r.prepare().pageCount(), 1);
    }
};

QTEST_MAIN(TstRelatorios)
#include "tst_relatorios.moc"
