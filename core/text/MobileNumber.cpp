#include "MobileNumber.h"

// The look comes from the length and the "03" prefix alone; lengths 0 and 1, and 12 or more, are
// Plain whatever they contain.
MobileNumberLook mobileNumberLook(const QString &number)
{
    const bool mobile = number.startsWith(QLatin1String("03"));
    const qsizetype n = number.size();
    if (n >= 2 && n <= 10)
        return mobile ? MobileNumberLook::Plain : MobileNumberLook::Bad;
    if (n == 11)
        return mobile ? MobileNumberLook::Complete : MobileNumberLook::Bad;
    return MobileNumberLook::Plain;
}
