#include "Money.h"

#include <cmath>

qint64 roundHalfAway(double value)
{
    return static_cast<qint64>(std::llround(value));
}

QString formatMoney(qint64 amount)
{
    return QString::number(amount) + QStringLiteral(".00");
}
