/*
 * Tests the institution information form and the options form against an installed test database.
 * A Fixture gives each form the context the main window would: a database, a session with chosen
 * rights, and local settings in a per-test ini file, while MessageRecorder collects the messages a
 * form shows. Typing goes through real key clicks into named child widgets. The checks read back
 * the info table by row number and column, the local settings, and the files written under the
 * institution folder. The init slot deletes the ini file and that folder before each case, so no
 * case sees another's output.
 */
#include "FormProbe.h"
#include "MessageRecorder.h"
#include "ScreenFit.h"
#include "TestDb.h"
#include "TestImages.h"
#include "core/AppPaths.h"
#include "core/InstitutionInfo.h"
#include "core/LocalSettings.h"
#include "core/Session.h"
#include "core/db/DataHelpers.h"
#include "core/gui/FormRegistry.h"
#include "core/gui/InfoForm.h"
#include "core/gui/InfoForms.h"
#include "core/gui/InputBoxes.h"
#include "core/gui/MainWindow.h"
#include "core/gui/OptionsForm.h"
#include "core/gui/ProgramPrinter.h"
#include "core/pictures/Pictures.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {
QString infoText(Database &db, int sno, const char *column)
{
    // Reads one column of the info row with the given SNO, as text.
    return LookupValue(db, QStringLiteral("info"), QString::fromLatin1(column),
                       QStringLiteral("SNO = ?"), {sno})
        .toString();
}

QByteArray pngBytes(QColor color)
{
    // A 40 by 30 PNG in one color, used wherever a form needs real image bytes.
    return pngOf(color, 40, 30);
}

// A database, a session with chosen rights and this computer's settings, as the main
// window gives them to a form.
struct Fixture
{
    // section5 sets all four rights of CurRights[4]; section6 is copied into CurRights[5] as
    // given, and its default value is used when none is passed.
    explicit Fixture(const QString &iniPath, bool section5 = true, SectionRights section6 = {})
        : db(TestDb::createInstalled()), session(*db),
          settings(iniPath), context{session, settings, recordedMessages()}
    {
        // The globals are loaded before the rights are set, so the rights below are the ones in
        // force.
        session.loadGlobals();
        session.CurRights[4] = {section5, section5, section5, section5};
        session.CurRights[5] = section6;
    }
    std::unique_ptr<Database> db;
    Session session;
    LocalSettings settings;
    AppContext context;
};

void type(QWidget &form, const char *name, const QString &text)
{
    QLineEdit *box = child<QLineEdit>(form, name);
    // Clearing first leaves the field holding only the given text, typed key by key as a user
    // would.
    box->clear();
    QTest::keyClicks(box, text);
}
} // namespace

class TestInfoForms : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;

    QString ini() const { return m_dir.filePath(QStringLiteral("local.ini")); }
    QString institutionFile(const QString &name) const
    {
        return QDir(AppPaths::institutionFolder()).filePath(name);
    }

private Q_SLOTS:
    void initTestCase()
    {
        TestDb::requireEngine();
        // picture files go under the temporary folder, not the user's data folder
        qputenv("XDG_DATA_HOME", m_dir.filePath(QStringLiteral("data")).toLocal8Bit());
    }

    void init()
    {
        QFile::remove(ini());
        // Removing the folder clears picture copies, such as SchoolMono.jpg, made by earlier
        // cases.
        QDir(AppPaths::institutionFolder()).removeRecursively();
    }

    void registersBothForms()
    {
        FormRegistry registry;
        registerCoreInfoForms(registry);
        // registerCoreInfoForms adds both forms under these names, and creating frmOptions through
        // the registry yields an OptionsForm.
        QVERIFY(registry.has(QStringLiteral("frmInfo")));
        QVERIFY(registry.has(QStringLiteral("frmOptions")));
        Fixture f(ini());
        MessageRecorder messages;
        std::unique_ptr<ChildForm> form(registry.create(QStringLiteral("frmOptions"), f.context));
        QVERIFY(qobject_cast<OptionsForm *>(form.get()));
    }

    void infoFormSavesAndShowsTheTitle()
    {
        Fixture f(ini());
        MessageRecorder messages;
        InfoForm form(f.context);
        // The name holds quotes and an apostrophe to show they are stored and shown back
        // unchanged.
        type(form, "txtName", QStringLiteral("St. Mary's \"Model\" School"));
        type(form, "txtAddress", QStringLiteral("12 Mall Road"));
        type(form, "txtCity", QStringLiteral("Riverton"));
        type(form, "txtContact", QStringLiteral("042-111"));
        type(form, "txtHead", QStringLiteral("O'Brien"));
        child<QPushButton>(form, "cmdSave")->click();

        QCOMPARE(messages.lastText(), QStringLiteral("Information Saved"));
        // In the info table row 2 holds the name, row 3 the head, row 4 the contact and row 19 the
        // city, each in Valu.
        QCOMPARE(infoText(*f.db, 2, "Valu"), QStringLiteral("St. Mary's \"Model\" School"));
        QCOMPARE(infoText(*f.db, 3, "Valu"), QStringLiteral("O'Brien"));
        QCOMPARE(infoText(*f.db, 4, "Valu"), QStringLiteral("042-111"));
        QCOMPARE(infoText(*f.db, 19, "Valu"), QStringLiteral("Riverton"));
        QCOMPARE(f.settings.titleLine1(), QStringLiteral("St. Mary's \"Model\" School"));
        QCOMPARE(f.settings.titleLine2(), QStringLiteral("12 Mall Road Riverton"));

        // A second form loads what was saved.
        InfoForm again(f.context);
        QCOMPARE(child<QLineEdit>(again, "txtHead")->text(), QStringLiteral("O'Brien"));
        QCOMPARE(child<QLineEdit>(again, "txtCity")->text(), QStringLiteral("Riverton"));
    }

    void infoFormOnEmptyTableCreatesRows()
    {
        Fixture f(ini());
        f.db->exec(QStringLiteral("DELETE FROM info"));
        MessageRecorder messages;
        InfoForm form(f.context);
        // Opening the form on an empty info table recreates its 20 rows without showing any
        // message.
        QCOMPARE(CountRecords(*f.db, QStringLiteral("info"), QString()), 20);
        QVERIFY(messages.entries.isEmpty());
    }

    void infoFormRefusals_data()
    {
        QTest::addColumn<bool>("rights");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        // without the rights the button is off, and no shortcut of the main window reaches it
        QTest::newRow("no rights") << false << "New Name" << QString() << QString();
        // A name of only spaces counts as missing and brings one message titled Information.
        QTest::newRow("blank name") << true << "   "
                                    << "Information" << InstitutionInfo::NameMissing;
    }

    void infoFormRefusals()
    {
        QFETCH(bool, rights);
        QFETCH(QString, name);
        QFETCH(QString, title);
        QFETCH(QString, message);
        Fixture f(ini(), rights);
        MessageRecorder messages;
        InfoForm form(f.context);
        // Without rights both Save and Browse are disabled, so the click below does nothing and no
        // message appears.
        QCOMPARE(child<QPushButton>(form, "cmdSave")->isEnabled(), rights);
        QCOMPARE(child<QPushButton>(form, "cmdBrowse")->isEnabled(), rights);
        type(form, "txtName", name);
        type(form, "txtCity", QStringLiteral("Riverton"));

        child<QPushButton>(form, "cmdSave")->click();

        if (message.isEmpty()) {
            QVERIFY(messages.entries.isEmpty());
        } else {
            QCOMPARE(messages.entries.size(), 1);
            QCOMPARE(messages.entries[0].title, title);
            QCOMPARE(messages.entries[0].text, message);
        }
        QVERIFY(infoText(*f.db, 2, "Valu").isEmpty());
        QVERIFY(infoText(*f.db, 19, "Valu").isEmpty());
        QCOMPARE(f.settings.titleLine1(), QStringLiteral("SCHOOL MANAGEMENT SYSTEM"));
    }

    void infoFormTakesNoRecordShortcuts_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Ctrl+X clear") << int(Qt::Key_X);
        QTest::newRow("Ctrl+S save") << int(Qt::Key_S);
        QTest::newRow("Ctrl+N next") << int(Qt::Key_N);
    }

    void infoFormTakesNoRecordShortcuts()
    {
        QFETCH(int, key);
        QTemporaryDir dir;
        // Here the form is opened through a MainWindow, because the shortcuts under test belong to
        // the window.
        LocalSettings settings(dir.filePath(QStringLiteral("school.conf")));
        FormRegistry registry;
        registerCoreInfoForms(registry);
        MainWindow window(registry, settings, recordedMessages());
        window.setLoginWidget(new QLabel(QStringLiteral("login")));
        window.show();
        MessageRecorder messages;
        auto db = TestDb::createInstalled();
        Database &database = *db;
        // A stored logo lets the check below show that Ctrl+X did not clear the picture.
        StorePicture(database, pngBytes(Qt::red), QStringLiteral("info"), QStringLiteral("SNO"), 1);
        auto session = std::make_unique<Session>(database);
        session->loadGlobals();
        // Every section gets all rights, so the shortcuts cannot be blocked by rights.
        for (SectionRights &r : session->CurRights)
            r = SectionRights{true, true, true, true};
        window.startSession(std::move(db), std::move(session));
        ChildForm *form = window.openForm(QStringLiteral("frmInfo"));
        QVERIFY(qobject_cast<InfoForm *>(form));
        window.activateWindow();
        // Shortcuts reach the form only in an active window.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        type(*form, "txtName", QStringLiteral("Model School"));
        messages.clear();

        // Clear, save and next must each leave the typed name, the logo, the messages and the info
        // table as they were.
        QTest::keyClick(form, Qt::Key(key), Qt::ControlModifier);

        QCOMPARE(child<QLineEdit>(*form, "txtName")->text(), QStringLiteral("Model School"));
        QVERIFY(!child<QLabel>(*form, "picLogo")->pixmap().isNull());
        QVERIFY(messages.entries.isEmpty());
        QVERIFY(infoText(database, 2, "Valu").isEmpty());
    }

    void infoFormLogo()
    {
        Fixture f(ini());
        MessageRecorder messages;
        QTemporaryDir source;
        const QString chosen = source.filePath(QStringLiteral("crest.png"));
        const QByteArray bytes = pngBytes(Qt::red);
        QFile out(chosen);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        out.close();

        InfoForm form(f.context);
        // The chooser is replaced, so Browse gets this path without opening a dialog.
        form.setFileChooser([&](QWidget *, const QString &, const QString &) { return chosen; });
        child<QPushButton>(form, "cmdBrowse")->click();

        QVERIFY(messages.entries.isEmpty());
        // The logo goes into info row 1, and a byte-for-byte copy is written as SchoolMono.jpg,
        // whatever the source format.
        QCOMPARE(ReadPicture(*f.db, QStringLiteral("info"), QStringLiteral("SNO"), 1), bytes);
        QFile copy(institutionFile(QStringLiteral("SchoolMono.jpg")));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), bytes);
        QVERIFY(!child<QLabel>(form, "picLogo")->pixmap().isNull());

        // Clear empties the logo label and the name field.
        child<QPushButton>(form, "cmdClear")->click();
        QVERIFY(child<QLabel>(form, "picLogo")->pixmap().isNull());
        QVERIFY(child<QLineEdit>(form, "txtName")->text().isEmpty());
    }

    void optionsCheckBoxesWriteAtOnce_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("column");
        // Each box writes to one info row and column; row 26, Valu2, also enables the reminder
        // note field.
        QTest::newRow("principal sign") << "chkPrincipalSign" << 2 << "CHK";
        QTest::newRow("admission sign") << "chkAdmissionSign" << 3 << "CHK";
        QTest::newRow("accountant sign") << "chkAccountantSign" << 4 << "CHK";
        QTest::newRow("exam sign") << "chkExamSign" << 5 << "CHK";
        QTest::newRow("sms on fee") << "chkSmsFee" << 3 << "Valu2";
        QTest::newRow("sms on attendance") << "chkSmsAttendance" << 4 << "Valu2";
        QTest::newRow("reminder note") << "chkReminderNote" << 26 << "Valu2";
    }

    void optionsCheckBoxesWriteAtOnce()
    {
        QFETCH(QString, box);
        QFETCH(int, row);
        QFETCH(QString, column);
        // Rights of this shape in the second section are enough to enable the check boxes; the
        // first section has all rights.
        Fixture f(ini(), true, SectionRights{false, true, false, false});
        MessageRecorder messages;
        OptionsForm form(f.context);
        QCheckBox *check = form.findChild<QCheckBox *>(box);
        QVERIFY(check && check->isEnabled() && !check->isChecked());
        const QByteArray col = column.toLatin1();

        // Each click writes 1 or 0 at once, with no Save and no message.
        check->click();
        QCOMPARE(infoText(*f.db, row, col.constData()).toInt(), 1);
        if (row == 26)
            QVERIFY(child<QLineEdit>(form, "txtReminderNote")->isEnabled());
        check->click();
        QCOMPARE(infoText(*f.db, row, col.constData()).toInt(), 0);
        if (row == 26)
            QVERIFY(!child<QLineEdit>(form, "txtReminderNote")->isEnabled());
        QVERIFY(messages.entries.isEmpty());
    }

    void optionsRightsDisableControls()
    {
        // With no rights in either section, the listed check boxes and buttons are disabled and
        // the school code is read-only, yet the reminder note check stays enabled.
        Fixture f(ini(), false, SectionRights{});
        MessageRecorder messages;
        OptionsForm form(f.context);
        for (const char *name :
             {"chkPrincipalSign", "chkExamSign", "chkSmsFee", "chkSmsAttendance"})
            QVERIFY2(!child<QCheckBox>(form, name)->isEnabled(), name);
        for (const char *name :
             {"cmdSave", "cmdBrowseMonogram", "cmdBrowsePrincipal", "cmdBrowseSLCHeading"})
            QVERIFY2(!child<QPushButton>(form, name)->isEnabled(), name);
        QVERIFY(child<QLineEdit>(form, "txtSchoolCode")->isReadOnly());
        QVERIFY(child<QCheckBox>(form, "chkReminderNote")->isEnabled());
    }

    void optionsSchoolCodeRegTagAndNote()
    {
        Fixture f(ini());
        MessageRecorder messages;
        OptionsForm form(f.context);
        // The registration tag shows the value the installed database holds.
        QCOMPARE(child<QLineEdit>(form, "txtRegTag")->text(), QStringLiteral("LGSS"));

        type(form, "txtSchoolCode", QStringLiteral("23"));
        // Enter in the school code field saves it at once to the session and to info row 6, column
        // CHK.
        QTest::keyClick(child<QLineEdit>(form, "txtSchoolCode"), Qt::Key_Return);
        QCOMPARE(f.session.SchoolCode, 23);
        QCOMPARE(infoText(*f.db, 6, "CHK").toInt(), 23);

        type(form, "txtRegTag", QStringLiteral(" MSL "));
        // The tag is trimmed before it goes to the session and to row 18.
        child<QPushButton>(form, "cmdSave")->click();
        QCOMPARE(f.session.RegTag, QStringLiteral("MSL"));
        QCOMPARE(infoText(*f.db, 18, "Valu"), QStringLiteral("MSL"));

        child<QCheckBox>(form, "chkReminderNote")->click();
        type(form, "txtReminderNote", QStringLiteral("Parents' day on Friday"));
        // Enter in the reminder note saves it to row 27, Valu2; the field can take text because
        // the check box click above enabled it.
        QTest::keyClick(child<QLineEdit>(form, "txtReminderNote"), Qt::Key_Return);
        QCOMPARE(infoText(*f.db, 27, "Valu2"), QStringLiteral("Parents' day on Friday"));
        QVERIFY(messages.entries.isEmpty());
    }

    void optionsSchoolCodeRefusesLetters()
    {
        Fixture f(ini());
        MessageRecorder messages;
        OptionsForm form(f.context);
        type(form, "txtSchoolCode", QStringLiteral("23"));
        QTest::keyClick(child<QLineEdit>(form, "txtSchoolCode"), Qt::Key_Return);
        QCOMPARE(f.session.SchoolCode, 23);

        // "2O" with a letter O is not 2: the box keeps it and says why, nothing is written
        type(form, "txtSchoolCode", QStringLiteral("2O"));
        QTest::keyClick(child<QLineEdit>(form, "txtSchoolCode"), Qt::Key_Return);
        QCOMPARE(child<QLineEdit>(form, "txtSchoolCode")->text(), QStringLiteral("2O"));
        // The field is fetched as an InputBox to read isAcceptable; the session and row 6 keep 23.
        QVERIFY(!child<InputBox>(form, "txtSchoolCode")->isAcceptable());
        QCOMPARE(f.session.SchoolCode, 23);
        QCOMPARE(infoText(*f.db, 6, "CHK").toInt(), 23);
    }

    void optionsPicturesAndSaveImages()
    {
        Fixture f(ini());
        MessageRecorder messages;
        // Rows 2, 6 and 19 supply the name, address and city that Save Images puts into the title
        // lines.
        f.db->exec(QStringLiteral("UPDATE info SET Valu = ? WHERE SNO = ?"),
                   {QStringLiteral("Model School"), 2});
        f.db->exec(QStringLiteral("UPDATE info SET Valu = ? WHERE SNO = ?"),
                   {QStringLiteral("Mall Road"), 6});
        f.db->exec(QStringLiteral("UPDATE info SET Valu = ? WHERE SNO = ?"),
                   {QStringLiteral("Riverton"), 19});
        const QByteArray logo = pngBytes(Qt::blue);
        StorePicture(*f.db, logo, QStringLiteral("info"), QStringLiteral("SNO"), 1);

        OptionsForm form(f.context);
        QVERIFY(child<QLabel>(form, "picMonogram")->pixmap().isNull()); // no file yet
        QVERIFY(child<QPushButton>(form, "cmdSaveImages")->isVisibleTo(&form));
        child<QPushButton>(form, "cmdSaveImages")->click();
        QVERIFY(QFile::exists(institutionFile(QStringLiteral("SchoolMono.jpg"))));
        QVERIFY(!child<QLabel>(form, "picMonogram")->pixmap().isNull());
        QCOMPARE(f.settings.titleLine1(), QStringLiteral("Model School"));
        QCOMPARE(f.settings.titleLine2(), QStringLiteral("Mall Road, City : Riverton"));

        QTemporaryDir source;
        const QString chosen = source.filePath(QStringLiteral("signature scan.jpg"));
        const QByteArray sign = pngBytes(Qt::green);
        QFile out(chosen);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(sign);
        out.close();
        form.setFileChooser([&](QWidget *, const QString &, const QString &) { return chosen; });
        // An accountant signature goes to info row 4 and is copied as Accountant.jpg.
        child<QPushButton>(form, "cmdBrowseAccountant")->click();
        QCOMPARE(ReadPicture(*f.db, QStringLiteral("info"), QStringLiteral("SNO"), 4), sign);
        QVERIFY(QFile::exists(institutionFile(QStringLiteral("Accountant.jpg"))));
        QVERIFY(!child<QLabel>(form, "picAccountant")->pixmap().isNull());
        QVERIFY(messages.entries.isEmpty());
    }

    void printerTabKeepsPageSettings()
    {
        // Read first, so the end of the case can show that setting the program's printer leaves
        // the desktop default alone.
        const QString desktopDefault = QPrinterInfo::defaultPrinterName();
        Fixture f(ini());
        MessageRecorder messages;
        OptionsForm form(f.context);
        // activate with a tab entry opens that tab; on tab 3 the Save and Save Images buttons are
        // hidden.
        form.activate({{QStringLiteral("tab"), 3}});
        QCOMPARE(child<QTabWidget>(form, "tabOptions")->currentIndex(), 3);
        QVERIFY(!child<QPushButton>(form, "cmdSave")->isVisibleTo(&form));
        QVERIFY(!child<QPushButton>(form, "cmdSaveImages")->isVisibleTo(&form));

        auto *size = child<QComboBox>(form, "cboPageSize");
        // The size list cannot be edited, and fresh settings start at A4.
        QVERIFY(!size->isEditable());
        QCOMPARE(size->currentText(), QStringLiteral("A4"));
        child<QRadioButton>(form, "optLandscape")->click(); // takes effect at once
        QCOMPARE(ProgramPrinter::orientation(f.settings), QPageLayout::Landscape);
        QVERIFY(child<QWidget>(form, "picPagePreview")->property("landscape").toBool());
        auto *printers = child<QListWidget>(form, "lstPrinters");
        // A printer is added by hand so Set Default has one to pick, whatever printers the machine
        // has.
        printers->addItem(QStringLiteral("Office Laser"));
        size->setCurrentText(QStringLiteral("Legal"));
        // Save Settings stores the page size and the printer choice and reports success.
        child<QPushButton>(form, "cmdSaveSettings")->click();
        QCOMPARE(messages.lastText(), QStringLiteral("Setting saved succesfully."));

        printers->setCurrentRow(printers->count() - 1);
        child<QPushButton>(form, "cmdSetDefault")->click();
        QCOMPARE(messages.lastText(),
                 QStringLiteral("Office Laser : is now set as default printer."));

        // sync writes the settings out, so a new LocalSettings on the same ini file reads the
        // saved values.
        f.settings.raw().sync();
        LocalSettings reread(ini());
        QCOMPARE(ProgramPrinter::pageSize(reread), QPageSize::Legal);
        QCOMPARE(ProgramPrinter::orientation(reread), QPageLayout::Landscape);
        QCOMPARE(ProgramPrinter::printerName(reread), QStringLiteral("Office Laser"));
        QCOMPARE(QPrinterInfo::defaultPrinterName(), desktopDefault);

        // A new form shows the saved size and orientation.
        OptionsForm again(f.context);
        QCOMPARE(child<QComboBox>(again, "cboPageSize")->currentText(), QStringLiteral("Legal"));
        QVERIFY(child<QRadioButton>(again, "optLandscape")->isChecked());
    }

    void printerSettingsWithoutAPrinterSaySo()
    {
        Fixture f(ini());
        MessageRecorder messages;
        OptionsForm form(f.context);
        form.activate({{QStringLiteral("tab"), 3}});
        // After the list is emptied, saving gives one warning titled Setting.
        child<QListWidget>(form, "lstPrinters")->clear(); // a computer without printers
        child<QComboBox>(form, "cboPageSize")->setCurrentText(QStringLiteral("Letter"));
        child<QPushButton>(form, "cmdSaveSettings")->click();

        QCOMPARE(messages.entries.size(), 1);
        QCOMPARE(messages.entries[0].kind, QStringLiteral("warning"));
        QCOMPARE(messages.entries[0].title, QStringLiteral("Setting"));
        QCOMPARE(messages.lastText(), ProgramPrinter::NoPrinterMessage);
        // kept all the same: PDF files are made on this page size
        QCOMPARE(ProgramPrinter::pageSize(f.settings), QPageSize::Letter);
    }

    void formsFitASmallScreen()
    {
        // Each call names controls to check on the form or on the current options tab, so the tab
        // is switched before the later calls.
        Fixture f(ini());
        MessageRecorder messages;
        InfoForm info(f.context);
        QVERIFY(
            fitsSmallScreen(info, {"cmdBrowse", "txtEmail", "cmdSave", "cmdClear", "cmdClose"}));
        OptionsForm options(f.context);
        auto *tabs = child<QTabWidget>(options, "tabOptions");
        QVERIFY(fitsSmallScreen(options, {"cmdBrowseExamController", "txtRegTag", "cmdSave",
                                          "cmdSaveImages", "cmdClose"}));
        tabs->setCurrentIndex(2);
        QVERIFY(fitsSmallScreen(options, {"txtSchoolCode", "cmdBrowseSLCHeading", "cmdClose"}));
        tabs->setCurrentIndex(3);
        QVERIFY(fitsSmallScreen(options, {"cmdSaveSettings", "cmdSetDefault", "cmdClose"}));
    }

    void printerTabShowsOtherSizes()
    {
        Fixture f(ini());
        MessageRecorder messages;
        // A3 is one of the listed sizes, so the box shows it by name.
        ProgramPrinter::setPageSize(f.settings, QPageSize::A3);
        OptionsForm form(f.context);
        QCOMPARE(child<QComboBox>(form, "cboPageSize")->currentText(), QStringLiteral("A3"));
        ProgramPrinter::setPageSize(f.settings, QPageSize::B5);
        // B5 is not listed, so once activate reloads the settings the box shows (Custom).
        form.activate({});
        QCOMPARE(child<QComboBox>(form, "cboPageSize")->currentText(), QStringLiteral("(Custom)"));
    }
};

QTEST_MAIN(TestInfoForms)
#include "test_infoforms.moc"
