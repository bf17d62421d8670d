#include "core/Refusal.h"

const char *Refusal::what() const noexcept
{
    m_what = text.toUtf8();
    return m_what.constData();
}

std::optional<qint64> parseRecordNumber(const QString &text)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    if (!ok || n < 1)
        return std::nullopt;
    return n;
}
