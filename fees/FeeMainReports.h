#pragma once

#include "core/report/ReportRequest.h"

#include <QString>

// The fee reports printed from the main window's menus.
namespace FeeMainReports {

// Fee billed, received and outstanding per fee month, oldest year first.
ReportRequest monthWiseFeeStatus();
// Balances of the given fee month of every sibling group with more than one active member.
ReportRequest siblingFeeReport(const QString &feeMonth);

} // namespace FeeMainReports
