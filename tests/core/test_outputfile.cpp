/*
 * Tests OutputFile's two ways of writing. A regular file keeps its old content until commit, and a
 * cancelled write leaves neither new content nor any extra file. A character device is written in
 * place: commit reports a failed write through errorString, and the device node is never swapped
 * for a regular file. Device paths come from device(), which makes private nodes when running as
 * root.
 */
#include "core/export/OutputFile.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

class TestOutputFile : public QObject
{
    Q_OBJECT

    static QByteArray contents(const QString &path)
    {
        QFile f(path);
        // The "<missing>" marker makes a file that cannot be opened fail the comparison with
        // visible text.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    // A character device like /dev/null (minor 3) or /dev/full (minor 7). As root the test
    // makes its own node, so that a fault replaces that one and not the system's.
    static QString device(const QTemporaryDir &dir, int minor)
    {
        // Without root the test cannot create device nodes, so it uses the system's.
        if (geteuid() != 0)
            return minor == 3 ? QStringLiteral("/dev/null") : QStringLiteral("/dev/full");
        const QString path = dir.filePath(QStringLiteral("dev%1").arg(minor));
        // Creates a character node with major 1 and the given minor inside the temporary
        // directory; the test cannot go on without it.
        if (mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, minor)) != 0)
            qFatal("mknod failed");
        return path;
    }

private Q_SLOTS:
    void regularFilesAreReplacedOnlyOnCommit()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.csv"));
        {
            OutputFile f(path);
            QVERIFY(f.open());
            f.device()->write("old");
            QVERIFY(f.commit());
        }
        {
            OutputFile f(path);
            QVERIFY(f.open());
            f.device()->write("half");
            f.cancel();
        }
        QCOMPARE(contents(path), QByteArray("old"));
        // Only out.csv remains, so neither the commit nor the cancel left a temporary file behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("out.csv")});
    }

    void devicesAreWrittenInPlace()
    {
        QTemporaryDir dir;
        const QString null = device(dir, 3);
        const QString full = device(dir, 7);
        {
            OutputFile f(null);
            QVERIFY(f.open());
            f.device()->write("page");
            QVERIFY(f.commit());
        }
        {
            OutputFile f(full);
            QVERIFY(f.open());
            // 64 KiB written to the full device must make commit fail and leave an error message.
            f.device()->write(QByteArray(64 * 1024, 'x'));
            QVERIFY(!f.commit());
            QVERIFY(!f.errorString().isEmpty());
        }
        // After both writes each path must still be a character device.
        for (const QString &path : {null, full}) {
            struct stat st = {};
            QCOMPARE(stat(QFile::encodeName(path).constData(), &st), 0);
            QVERIFY2(S_ISCHR(st.st_mode), qPrintable(path + " was replaced"));
        }
    }
};

QTEST_GUILESS_MAIN(TestOutputFile)
#include "test_outputfile.moc"
