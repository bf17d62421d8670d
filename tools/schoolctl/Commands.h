#pragma once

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
