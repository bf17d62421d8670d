#pragma once

#include <QString>
#include <QtGlobal>

// Money is kept in whole currency units. Every "nearest whole number" in the fee, salary
// and discount rules goes through roundHalfAway, so all of them round alike.
qint64 roundHalfAway(double value);

// "1234.00", "-50.00": the amount format of sums and reports.
QString formatMoney(qint64 amount);
