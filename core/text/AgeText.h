#pragma once

#include <QDate>
#include <QString>

// Age as the office writes it, "12y-3m-5d", counting every month as 30 days. Empty text for
// an invalid birth date or one after today.
QString AgeText(const QDate &dateOfBirth, const QDate &today);
QString AgeText(const QDate &dateOfBirth);
