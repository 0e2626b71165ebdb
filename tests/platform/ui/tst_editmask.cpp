// Edit masks: translation to Qt, the value each mask stores (literals or
// digits only, blank as NULL), the way back to the box, and completeness of
// unbound date boxes typed key by key.

#include "platform/ui/DataControls.h"
#include "platform/ui/EditMask.h"

#include <QtTest>

using namespace vitaro::ui;

class TstEditMask : public QObject {
    Q_OBJECT

private slots:
    void translation_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("qt");
        // 0 required and 9 optional are Qt's 9 and 0; "!" has no Qt meaning.
        QTest::newRow("date") << "!99/99/0000;1;_" << "00/00/9999;_";
        QTest::newRow("time") << "!90:00;1;_" << "09:99;_";
        QTest::newRow("cep") << "00000\\-999;1;_" << "99999-000;_";
        QTest::newRow("phone") << "!\\(99\\)0000-0000;1;_" << "(00)9999-9999;_";
        QTest::newRow("phone, optional ninth digit") << "!\\(99\\)90000-0000;1;_" << "(00)09999-9999;_";
        QTest::newRow("cnpj") << "00\\.000\\.000\\/0000\\-00;0;_" << "99.999.999/9999-99;_";
        QTest::newRow("letters") << ">LLl;1;_" << ">AAa;_";
        // A literal that Qt reads as a mask character is escaped for it.
        QTest::newRow("literal 0") << "\\0-00;1;_" << "\\0-99;_";
        QTest::newRow("blank char") << "00/00;1; " << "99/99; ";
        QTest::newRow("none") << "" << "";
    }
    void translation()
    {
        QFETCH(QString, mask);
        QFETCH(QString, qt);
        QCOMPARE(toQtInputMask(mask), qt);
    }

    // What the box shows (blanks as "_") -> what the field stores -> shown again.
    void storedValues_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QVariant>("stored");

        QTest::newRow("date") << "!99/99/0000;1;_" << "05/03/2024" << QVariant(QStringLiteral("05/03/2024"));
        QTest::newRow("date blank") << "!99/99/0000;1;_" << "__/__/____" << QVariant();
        QTest::newRow("time") << "!90:00;1;_" << "14:30" << QVariant(QStringLiteral("14:30"));
        QTest::newRow("cep ;1") << "00000\\-999;1;_" << "12345-678" << QVariant(QStringLiteral("12345-678"));
        QTest::newRow("cep ;0") << "00000\\-999;0;_" << "12345-678" << QVariant(QStringLiteral("12345678"));
        QTest::newRow("cep blank") << "00000\\-999;1;_" << "_____-___" << QVariant();
        QTest::newRow("cep short ;1") << "00000\\-999;1;_" << "12345-6__" << QVariant(QStringLiteral("12345-6"));
        QTest::newRow("phone ;1 (13)") << "!\\(99\\)0000-0000;1;_" << "(11)3333-4444" << QVariant(QStringLiteral("(11)3333-4444"));
        QTest::newRow("phone ;0 (10)") << "!\\(99\\)0000-0000;0;_" << "(11)3333-4444" << QVariant(QStringLiteral("1133334444"));
        QTest::newRow("phone no area ;1") << "!\\(99\\)0000-0000;1;_" << "(__)3333-4444" << QVariant(QStringLiteral("(  )3333-4444"));
        QTest::newRow("phone no area ;0") << "!\\(99\\)0000-0000;0;_" << "(__)3333-4444" << QVariant(QStringLiteral("33334444"));
        // Telephones with an optional ninth digit: eight-digit numbers are
        // stored as they always were, nine-digit mobiles take one more.
        const QString fone = QStringLiteral("!\\(99\\)90000-0000;1;_");
        const QString foneDigitos = QStringLiteral("!\\(99\\)90000-0000;0;_");
        QTest::newRow("mobile ;1") << fone << "(11)99999-8888" << QVariant(QStringLiteral("(11)99999-8888"));
        QTest::newRow("landline ;1") << fone << "(11)_3333-4444" << QVariant(QStringLiteral("(11)3333-4444"));
        QTest::newRow("landline no area ;1") << fone << "(__)_3333-4444" << QVariant(QStringLiteral("(  )3333-4444"));
        QTest::newRow("mobile no area ;1") << fone << "(__)99999-8888" << QVariant(QStringLiteral("(  )99999-8888"));
        QTest::newRow("mobile ;0") << foneDigitos << "(11)99999-8888" << QVariant(QStringLiteral("11999998888"));
        QTest::newRow("landline ;0") << foneDigitos << "(11)_3333-4444" << QVariant(QStringLiteral("1133334444"));
        QTest::newRow("landline no area ;0") << foneDigitos << "(__)_3333-4444" << QVariant(QStringLiteral("33334444"));
        QTest::newRow("mobile no area ;0") << foneDigitos << "(__)99999-8888" << QVariant(QStringLiteral("999998888"));
        QTest::newRow("phone blank") << fone << "(__)_____-____" << QVariant();
        QTest::newRow("cpf ;1") << "000\\.000\\.000\\-00;1;_" << "123.456.789-01" << QVariant(QStringLiteral("123.456.789-01"));
        QTest::newRow("cpf ;0") << "000\\.000\\.000\\-00;0;_" << "123.456.789-01" << QVariant(QStringLiteral("12345678901"));
        QTest::newRow("cnpj ;1") << "00\\.000\\.000\\/0000\\-00;1;_" << "12.345.678/0001-90" << QVariant(QStringLiteral("12.345.678/0001-90"));
        QTest::newRow("cnpj ;0") << "00\\.000\\.000\\/0000\\-00;0;_" << "12.345.678/0001-90" << QVariant(QStringLiteral("12345678000190"));
    }
    void storedValues()
    {
        QFETCH(QString, mask);
        QFETCH(QString, shown);
        QFETCH(QVariant, stored);
        const QVariant v = maskedTextToValue(mask, shown);
        QCOMPARE(v.isNull(), stored.isNull());
        QCOMPARE(v.toString(), stored.toString());
        // And back into the box as it was.
        QCOMPARE(valueToMaskedText(mask, v), shown);
    }

    // A value stored without literals under a ";1" mask (data carried over)
    // still shows in its places.
    void digitsUnderLiteralMask()
    {
        QCOMPARE(valueToMaskedText(QStringLiteral("00000\\-999;1;_"), QStringLiteral("12345678")), QStringLiteral("12345-678"));
    }

    // Digits typed key by key fill the box from the left; a number with
    // fewer digits than places still lands where it belongs.
    void typedPhones_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("shownAgain");
        const QString fone = QStringLiteral("!\\(99\\)90000-0000;1;_");
        const QString foneDigitos = QStringLiteral("!\\(99\\)90000-0000;0;_");
        QTest::newRow("mobile") << fone << "11999998888" << QVariant(QStringLiteral("(11)99999-8888")) << "(11)99999-8888";
        QTest::newRow("landline") << fone << "1133334444" << QVariant(QStringLiteral("(11)3333-4444")) << "(11)_3333-4444";
        QTest::newRow("landline, no area code") << fone << "33334444" << QVariant(QStringLiteral("(  )3333-4444"))
                                                << "(__)_3333-4444";
        QTest::newRow("mobile, no area code") << fone << "999998888" << QVariant(QStringLiteral("(  )99999-8888"))
                                              << "(__)99999-8888";
        QTest::newRow("landline ;0") << foneDigitos << "1133334444" << QVariant(QStringLiteral("1133334444"))
                                     << "(11)_3333-4444";
        QTest::newRow("mobile ;0") << foneDigitos << "11999998888" << QVariant(QStringLiteral("11999998888"))
                                   << "(11)99999-8888";
        // Too few digits to fill the required places: kept as typed.
        QTest::newRow("incomplete") << fone << "1133" << QVariant(QStringLiteral("(11)33   -")) << "(11)33___-____";
        // The time mask has the same shape ("!90:00"): "930" is 9:30.
        QTest::newRow("time") << "!90:00;1;_" << "930" << QVariant(QStringLiteral("9:30")) << "_9:30";
        // Dates do not move: a short date stays short (and is refused later).
        QTest::newRow("short date") << "!99/99/0000;1;_" << "1022020" << QVariant(QStringLiteral("10/22/020"))
                                    << "10/22/020_";
    }
    void typedPhones()
    {
        QFETCH(QString, mask);
        QFETCH(QString, typed);
        QFETCH(QVariant, stored);
        QFETCH(QString, shownAgain);
        MaskEdit box(mask);
        box.show();
        box.setFocus();
        box.home(false);
        QTest::keyClicks(&box, typed);
        const QVariant v = box.value();
        QCOMPARE(v.toString(), stored.toString());
        box.setValue(v);
        QCOMPARE(box.fullText(), shownAgain);
        QCOMPARE(box.value().toString(), stored.toString());
    }

    // What a box shows out of editing: an eight-digit telephone without the
    // blank place of the ninth digit, and read back to the same value.
    void compactText_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("compact");
        const QString fone = QStringLiteral("!\\(99\\)90000-0000;1;_");
        const QString foneDigitos = QStringLiteral("!\\(99\\)90000-0000;0;_");
        QTest::newRow("eight digits") << fone << QVariant(QStringLiteral("(35)3471-1234")) << "(35)3471-1234";
        QTest::newRow("nine digits") << fone << QVariant(QStringLiteral("(35)99876-5432")) << "(35)99876-5432";
        QTest::newRow("no area code") << fone << QVariant(QStringLiteral("(  )3471-1234")) << "(__)3471-1234";
        QTest::newRow("eight bare digits") << foneDigitos << QVariant(QStringLiteral("3534711234")) << "(35)3471-1234";
        QTest::newRow("nine bare digits") << foneDigitos << QVariant(QStringLiteral("35998765432")) << "(35)99876-5432";
        QTest::newRow("empty") << fone << QVariant() << "(__)_____-____";
        QTest::newRow("unfinished") << fone << QVariant(QStringLiteral("(11)33   -")) << "(11)33___-____";
        QTest::newRow("time") << "!90:00;1;_" << QVariant(QStringLiteral("9:30")) << "9:30";
        QTest::newRow("date as ever") << "!99/99/0000;1;_" << QVariant(QStringLiteral("05/03/2024")) << "05/03/2024";
        QTest::newRow("cep as ever") << "00000\\-999;1;_" << QVariant(QStringLiteral("12345-6")) << "12345-6__";
    }
    void compactText()
    {
        QFETCH(QString, mask);
        QFETCH(QVariant, stored);
        QFETCH(QString, compact);
        const EditMask m(mask);
        QCOMPARE(m.compactText(stored), compact);
        const QVariant back = m.compactToValue(compact);
        QCOMPARE(back.isNull(), stored.isNull());
        QCOMPARE(back.toString(), stored.toString());
    }

    void complete_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("full");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<bool>("blank");
        QTest::newRow("whole date") << "05032024" << "05/03/2024" << true << false;
        QTest::newRow("year missing") << "0503" << "05/03/____" << false << false;
        QTest::newRow("nothing") << "" << "__/__/____" << false << true;
        // Optional places count for "complete" too.
        QTest::newRow("short day") << "5" << "5_/__/____" << false << false;
    }
    void complete()
    {
        QFETCH(QString, typed);
        QFETCH(QString, full);
        QFETCH(bool, complete);
        QFETCH(bool, blank);
        MaskEdit box(QStringLiteral("!99/99/0000;1;_"));
        box.show();
        box.setFocus();
        box.home(false);
        QTest::keyClicks(&box, typed);
        QCOMPARE(box.fullText(), full);
        QCOMPARE(box.isComplete(), complete);
        QCOMPARE(box.isBlank(), blank);
        QCOMPARE(isMaskComplete(QStringLiteral("!99/99/0000;1;_"), full), complete);
    }

    // Text set from code fires the change signal (windows reload on it).
    void setFromCodeNotifies()
    {
        MaskEdit box(QStringLiteral("!99/99/0000;1;_"));
        QSignalSpy spy(&box, &QLineEdit::textChanged);
        box.setValue(QStringLiteral("01/02/2024"));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(box.value().toString(), QStringLiteral("01/02/2024"));
        QVERIFY(box.isComplete());
    }
};

QTEST_MAIN(TstEditMask)
#include "tst_editmask.moc"
