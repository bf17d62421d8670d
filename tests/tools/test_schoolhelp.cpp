/*
 * Starts the built school program, and the cmake install step, as child processes. One test runs
 * the program with each help or version option after removing the variables that name a display or
 * a Qt platform, then checks the exit status and the printed text. The other test installs the
 * build into a temporary prefix and checks the programs, the desktop entry and its icon. SCHOOL,
 * SCHOOL_VERSION, CMAKE_COMMAND and BUILD_DIR are macros given by the build.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// The desktop program answers --help and --version on a computer without a display, as
// command-line programs do; installed, it is on the path and in the desktop's menu.
class TestSchoolHelp : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void answersWithoutADisplay_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QStringList>("says");
        QTest::newRow("help") << "--help"
                              << QStringList{QStringLiteral("Usage: school"),
                                             QStringLiteral("--db <url>"),
                                             QStringLiteral("--version")};
        QTest::newRow("short help") << "-h" << QStringList{QStringLiteral("Usage: school")};
        // SCHOOL_VERSION is a string literal that the compiler joins to "school ".
        QTest::newRow("version") << "--version"
                                 << QStringList{QStringLiteral("school " SCHOOL_VERSION)};
    }

    void answersWithoutADisplay()
    {
        QFETCH(QString, option);
        QFETCH(QStringList, says);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With these variables gone, no display is named, so a zero exit shows the option is
        // answered without opening any window.
        for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            env.remove(QString::fromLatin1(name));
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(SCHOOL), {option});
        // The child gets 60 seconds to finish.
        QVERIFY(p.waitForFinished(60000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        const QString err = QString::fromUtf8(p.readAllStandardError());
        // NormalExit rules out a crash; the exit code is checked next, and standard error is
        // printed if it fails.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QVERIFY2(p.exitCode() == 0, qPrintable(err));
        for (const QString &text : says)
            QVERIFY2(out.contains(text), qPrintable(out));
    }

    void installsIntoTheMenu()
    {
        QTemporaryDir prefix;
        QProcess p;
        // cmake --install copies targets that are already built into the prefix; the build
        // directory must hold a finished build.
        p.start(QStringLiteral(CMAKE_COMMAND),
                {QStringLiteral("--install"), QStringLiteral(BUILD_DIR), QStringLiteral("--prefix"),
                 prefix.path()});
        QVERIFY(p.waitForFinished(120000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        const QDir root(prefix.path());
        for (const char *program : {"bin/school", "bin/schoolctl"})
            QVERIFY2(QFileInfo(root.filePath(QLatin1String(program))).isExecutable(), program);

        const QString entry =
            root.filePath(QStringLiteral("share/applications/school-office.desktop"));
        // A desktop entry uses INI-style groups and keys, so QSettings in IniFormat can read its
        // Desktop Entry group.
        QSettings desktop(entry, QSettings::IniFormat);
        desktop.beginGroup(QStringLiteral("Desktop Entry"));
        QCOMPARE(desktop.value(QStringLiteral("Type")).toString(), QStringLiteral("Application"));
        QCOMPARE(desktop.value(QStringLiteral("Exec")).toString(), QStringLiteral("school"));
        // The Icon key holds a theme icon name, and a scalable SVG of that name must be installed
        // in the hicolor theme.
        const QString icon = desktop.value(QStringLiteral("Icon")).toString();
        QVERIFY(QFile::exists(
            root.filePath(QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(icon))));
    }
};

QTEST_GUILESS_MAIN(TestSchoolHelp)
#include "test_schoolhelp.moc"
