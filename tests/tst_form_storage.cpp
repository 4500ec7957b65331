// The window storage: the configuration pages' values and the window placement kept in section
// Form of settings.ini, written when the window is asked to close, restored at the next start.
#include "TestBase.h"

#include "database/IniFile.h"
#include "database/PasswordScrambler.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSpinBox>

namespace {
// The keys of one section as the file holds them, in their order.
QStringList keysOf(const QString &file, const QString &section)
{
    // The file is read as raw text, not through IniFile, so that both the order of the keys and
    // the section holding them can be checked. A file that cannot be opened gives an empty list.
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList keys;
    // Every header line resets the flag, so keys are gathered only between "[section]" and the
    // next header. Lines without '=' are skipped, and a key written twice is listed twice.
    bool inside = false;
    for (QString line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.startsWith(QLatin1Char('[')))
            inside = line == QLatin1Char('[') + section + QLatin1Char(']');
        else if (inside && line.contains(QLatin1Char('=')))
            keys << line.left(line.indexOf(QLatin1Char('=')));
    }
    return keys;
}

// These are the keys the window itself writes to section Form, in the order the file must hold
// them after any key already there.
const QStringList storedKeys{
    "AdvOfficeCheckBox1_Checked", "Edit16_Text",  "Edit17_Text",  "Edit18_Text",          "Edit19_Text",
    "AdvOfficeCheckBox2_Checked", "AdvEdit1_Text", "AdvEdit2_Text", "AdvSpinEdit1_Value", "chbExportPDF_Checked",
    "chbWyborDrukarki_Checked"};

// Closes the window, answering the closing question; true when it closed.
bool closeAnswering(AppFixture &app, int answer)
{
    // The answer is queued before close() because closing asks its question while the call runs.
    // close() returns false when the window stays.
    app.messages.answer(answer);
    return app.window().close();
}
} // namespace

class FormStorageTest : public QObject {
    Q_OBJECT
private slots:
    void valuesSurviveARestart_data();
    void valuesSurviveARestart();
    void erpPasswordStaysPlain_data();
    void erpPasswordStaysPlain();
    void failedWriteIsReportedBeforeTheQuestion();
    void copiesStillBeingTypedAreStoredWholeOrKept_data();
    void copiesStillBeingTypedAreStoredWholeOrKept();
};

void FormStorageTest::valuesSurviveARestart_data()
{
    QTest::addColumn<bool>("maximized");
    QTest::newRow("normal window") << false;
    QTest::newRow("maximized window") << true;
}

void FormStorageTest::valuesSurviveARestart()
{
    QFETCH(bool, maximized);
    AppFixture app;
    app.writeEmbeddedSettings();
    {
        // Keys of others in the file: the storage leaves them as they are.
        IniFile ini(app.path("settings.ini"));
        // A Form key the window does not write must stay in the file and keep its place at the
        // head of the section.
        ini.writeString(QStringLiteral("Form\\speDokRok_Value"), QStringLiteral("2015"));
        // A key in another section, with a non-ASCII value, must come through the window's write
        // unchanged.
        ini.writeString(QStringLiteral("Inna\\klucz"), QStringLiteral("wartość"));
        ini.save();
    }
    QVERIFY(app.start());
    TTMSForm3 &w = app.window();
    // The path holds a space and a non-ASCII letter, and it must be read back exactly as it was
    // set.
    const QString report = app.path("raporty/wydruk ś.html");
    w.findChild<QCheckBox *>(QStringLiteral("AdvOfficeCheckBox1"))->setChecked(false);
    w.findChild<QLineEdit *>(QStringLiteral("Edit16"))->setText(QStringLiteral("erp-serwer,1433"));
    w.findChild<QLineEdit *>(QStringLiteral("Edit17"))->setText(QStringLiteral("Baza ERP"));
    w.findChild<QLineEdit *>(QStringLiteral("Edit18"))->setText(QStringLiteral("sa"));
    // The text holds '=', '%' and ';'. The file must keep them as typed, and the control must get
    // them back as typed.
    w.findChild<QLineEdit *>(QStringLiteral("Edit19"))->setText(QStringLiteral("Hasło=ERP%1;"));
    w.findChild<QCheckBox *>(QStringLiteral("AdvOfficeCheckBox2"))->setChecked(true);
    app.find<QLineEdit>("AdvEdit1")->setText(report);
    app.find<QLineEdit>("AdvEdit2")->setText(QStringLiteral("Inne_DSN"));
    app.find<QSpinBox>("AdvSpinEdit1")->setValue(7);
    app.find<QCheckBox>("chbExportPDF")->setChecked(true);
    app.find<QCheckBox>("chbWyborDrukarki")->setChecked(true);
    // The rectangle is moved and enlarged from the current one, so a restore that did nothing
    // would not pass. In the maximized row it is the normal placement to bring back.
    const QRect normal(QPoint(23, 31), w.size() + QSize(17, 9));
    w.setGeometry(normal);
    if (maximized)
        w.showMaximized();
    {
        // Written by someone else while the program runs.
        IniFile other(app.path("settings.ini"));
        // This key is added after start. The save on close must keep it, so it may not rewrite the
        // file only from what was read at start.
        other.writeString(QStringLiteral("kolektor"), QStringLiteral("/media/kolektor"));
        other.save();
    }
    // The main-section key is read before the close, so that afterwards it can be shown to be left
    // untouched.
    const QString mainBefore = IniFile(app.path("settings.ini")).readString(QStringLiteral("baza"));
    QVERIFY(closeAnswering(app, IdYes));

    // The order expected is the foreign key as it stood, then the window's keys, then the
    // placement keys last.
    QStringList expected = QStringList{"speDokRok_Value"} + storedKeys + QStringList{"NormPos", "WindowState"};
    QCOMPARE(keysOf(app.path("settings.ini"), "Form"), expected);
    const IniFile file(app.path("settings.ini"));
    QCOMPARE(file.readString(QStringLiteral("Form\\speDokRok_Value")), QStringLiteral("2015"));
    QCOMPARE(file.readString(QStringLiteral("Inna\\klucz")), QStringLiteral("wartość"));
    QCOMPARE(file.readString(QStringLiteral("baza")), mainBefore);
    QCOMPARE(file.readString(QStringLiteral("kolektor")), QStringLiteral("/media/kolektor"));
    QCOMPARE(file.readString(QStringLiteral("Form\\AdvSpinEdit1_Value")), QStringLiteral("7"));
    // Check boxes are stored as TRUE or FALSE; this row and the next cover one of each.
    QCOMPARE(file.readString(QStringLiteral("Form\\chbExportPDF_Checked")), QStringLiteral("TRUE"));
    QCOMPARE(file.readString(QStringLiteral("Form\\AdvOfficeCheckBox1_Checked")), QStringLiteral("FALSE"));

    QVERIFY(app.restart());
    TTMSForm3 &again = app.window();
    QVERIFY(!again.findChild<QCheckBox *>(QStringLiteral("AdvOfficeCheckBox1"))->isChecked());
    QCOMPARE(again.findChild<QLineEdit *>(QStringLiteral("Edit16"))->text(), QStringLiteral("erp-serwer,1433"));
    QCOMPARE(again.findChild<QLineEdit *>(QStringLiteral("Edit17"))->text(), QStringLiteral("Baza ERP"));
    QCOMPARE(again.findChild<QLineEdit *>(QStringLiteral("Edit18"))->text(), QStringLiteral("sa"));
    QCOMPARE(again.findChild<QLineEdit *>(QStringLiteral("Edit19"))->text(), QStringLiteral("Hasło=ERP%1;"));
    QVERIFY(again.findChild<QCheckBox *>(QStringLiteral("AdvOfficeCheckBox2"))->isChecked());
    QCOMPARE(app.find<QLineEdit>("AdvEdit1")->text(), report);
    QCOMPARE(app.find<QLineEdit>("AdvEdit2")->text(), QStringLiteral("Inne_DSN"));
    QCOMPARE(app.find<QSpinBox>("AdvSpinEdit1")->value(), 7);
    QVERIFY(app.find<QCheckBox>("chbExportPDF")->isChecked());
    QVERIFY(app.find<QCheckBox>("chbWyborDrukarki")->isChecked());
    QCOMPARE(again.isMaximized(), maximized);
    // While the window is maximized, geometry() is the maximized frame, so the stored normal
    // placement is compared through normalGeometry().
    QCOMPARE(maximized ? again.normalGeometry() : again.geometry(), normal);
}

void FormStorageTest::copiesStillBeingTypedAreStoredWholeOrKept_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    // The box starts at 2. Neither "1,5" nor "100" is a value it takes, so 2 stays stored, while
    // "3" replaces it.
    QTest::newRow("with the comma") << "1,5" << "2";
    QTest::newRow("past the box's range") << "100" << "2";
    QTest::newRow("a whole number") << "3" << "3";
}

// The program closed while copies are still being typed: what the box takes is stored, never the
// digits around a separator.
void FormStorageTest::copiesStillBeingTypedAreStoredWholeOrKept()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    AppFixture app;
    app.writeEmbeddedSettings();
    QVERIFY(app.start());
    auto *box = app.find<QSpinBox>("AdvSpinEdit1");
    box->setValue(2);
    enterFigure(box, typed, FigureWay::Keys);
    // The typed text is still in the box uncommitted when the window closes; this check makes sure
    // the keys left it there.
    QCOMPARE(box->text(), typed);
    QVERIFY(closeAnswering(app, IdYes));
    QCOMPARE(IniFile(app.path("settings.ini")).readString(QStringLiteral("Form\\AdvSpinEdit1_Value")), stored);
}

void FormStorageTest::erpPasswordStaysPlain_data()
{
    QTest::addColumn<QString>("password");
    QTest::newRow("empty") << QString();
    QTest::newRow("nine characters") << QStringLiteral("Zażółć123");
    // Scrambled, the fourth byte is a line end, which the file keeps escaped.
    QTest::newRow("bytes a line cannot hold") << QStringLiteral("abc") + QChar(0x0D - 'a' + 256) + QStringLiteral("xyz");
}

void FormStorageTest::erpPasswordStaysPlain()
{
    QFETCH(QString, password);
    // The round trip through cp1250 keeps only characters that encoding can carry. The later
    // comparisons then hold for passwords the stored form can represent.
    const QString plain = passwords::fromCp1250(passwords::toCp1250(password));
    AppFixture app;
    app.writeEmbeddedSettings();
    QVERIFY(app.start());
    TTMSForm3 &w = app.window();
    w.findChild<QLineEdit *>(QStringLiteral("Edit19"))->setText(plain);
    // No: the window stays, the control keeps the plain password, the file has it scrambled.
    QVERIFY(!closeAnswering(app, IdNo));
    QCOMPARE(w.findChild<QLineEdit *>(QStringLiteral("Edit19"))->text(), plain);
    // The No answer still wrote the file, and the scrambled form is already there.
    QCOMPARE(IniFile(app.path("settings.ini")).readString(QStringLiteral("Form\\Edit19_Text")),
             passwords::storedForm(plain));
    // Yes: written again from the plain control, so scrambled once.
    QVERIFY(closeAnswering(app, IdYes));
    const QString stored = IniFile(app.path("settings.ini")).readString(QStringLiteral("Form\\Edit19_Text"));
    QCOMPARE(stored, passwords::storedForm(plain));
    // An empty password may be stored as empty; any other one must not appear in the file as
    // typed.
    QVERIFY(plain.isEmpty() || stored != plain);
    // One closing question was asked for each of the two closes.
    QCOMPARE(app.messages.records.size(), 2);
    QVERIFY(app.restart());
    // After the restart the control shows the plain password, read back from the scrambled form.
    QCOMPARE(app.window().findChild<QLineEdit *>(QStringLiteral("Edit19"))->text(), plain);
}

void FormStorageTest::failedWriteIsReportedBeforeTheQuestion()
{
    AppFixture app;
    app.writeEmbeddedSettings();
    QVERIFY(app.start());
    // The settings file cannot be replaced: a folder stands in its place.
    const QString file = app.path("settings.ini");
    QVERIFY(QFile::remove(file));
    // A folder at the file's path makes the write fail as the window closes.
    QVERIFY(QDir().mkdir(file));
    // IdOk is for the error message and IdNo for the closing question. The records then show that
    // the error came first.
    app.messages.answer(IdOk);
    QVERIFY(!closeAnswering(app, IdNo));
    QCOMPARE(app.messages.records.size(), 2);
    QCOMPARE(app.messages.records.at(0).kind, MsgKind::StandardError);
    QVERIFY2(app.messages.records.at(0).text.contains(QStringLiteral("settings.ini")),
             qPrintable(app.messages.records.at(0).text));
    QCOMPARE(app.messages.records.at(1).text, QStringLiteral("Czy na pewno zakończyć pracę z programem Lomvara by TLV?"));
    QVERIFY(app.window().isVisible());
    // Owner rights are set again so the folder can be removed, whatever rights it was left with.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(QDir(file).removeRecursively());
}

LOMVARA_TEST_MAIN(FormStorageTest)
#include "tst_form_storage.moc"
