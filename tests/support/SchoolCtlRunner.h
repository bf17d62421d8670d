#pragma once

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// Runs the schoolctl program a test target names in SCHOOLCTL, with the user's own data and
// settings folders out of reach.
struct CtlRun
{
    int code;
    QString out;
    QString err;
};

inline CtlRun runSchoolCtl(const QString &program, const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    static QTemporaryDir home;
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    p.setProcessEnvironment(env);
    p.start(program, args);
    p.closeWriteChannel();
    if (!p.waitForFinished(120000))
        return {-1, {}, QStringLiteral("timed out")};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}
