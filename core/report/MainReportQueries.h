#pragma once

#include "ReportRequest.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>

class Session;

// The five reports the main window prints, as requests any output can render.

// Fee billed, received and outstanding per fee month, oldest year first.
ReportRequest monthWiseFeeStatusRequest();
// Balances of the given fee month of every sibling group with more than one active member.
ReportRequest siblingFeeReportRequest(const QString &feeMonth);
// Active students per section, grouped by class.
ReportRequest classStrengthRequest();
// Active students of every sibling group with more than one active member, grouped.
ReportRequest siblingGroupsRequest();
// The blank admission form with the institution's name and address.
ReportRequest blankAdmissionFormRequest(const QString &schoolName, const QString &schoolAddress);

// A report that the command-line tool can print by its layout name. build() reads each
// parameter from params, or takes it from the session when it is not given.
struct RegisteredReport
{
    struct Param
    {
        QString name;
        QString description;
    };
    QString layout;
    QString summary;
    QList<Param> params;
    std::function<ReportRequest(const Session &session, const QVariantMap &params)> build;
};

QList<RegisteredReport> mainReports();
