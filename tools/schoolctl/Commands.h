#pragma once

#include "core/Refusal.h"

#include "core/db/DbUrl.h"

#include <QString>
#include <QStringList>

#include <functional>

class QTextStream;

// One schoolctl command. run() gets the command's own arguments (after its name) and
// returns the exit code; errors go to standard error.
struct CtlCommand
{
    QString name;
    QString summary;
    std::function<int(const DbUrl &url, const QStringList &args)> run;
};

QList<CtlCommand> ctlCommands();

QTextStream &out();
QTextStream &err();
// A refusal of the domain: its text on standard error, exit code 1.
int refused(const Refusal &r);

class QCommandLineParser;
// Parses a command's options ("fees generate" for a sub-command); prints its help or the
// error and returns false to stop, with *exitCode set.
bool parseArgs(QCommandLineParser &p, const QString &name, const QString &summary,
               const QStringList &args, int *exitCode);
