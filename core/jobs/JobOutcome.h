#pragma once

#include "core/Refusal.h"

#include <QString>
#include <QVariant>

// How a job ended: its result, or the refusal or error that stopped it, and whether Cancel
// was pressed (a job that stops early still returns its partial result).
struct JobOutcome
{
    QVariant result;
    Refused refusal;
    QString error; // a database or other failure, in its own words
    bool cancelRequested = false;

    bool succeeded() const { return !refusal && error.isEmpty(); }
};
