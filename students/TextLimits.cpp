/*
 * Checks a form's text against the length of the column it is stored in and builds the refusal for
 * text that is too long. `check` takes a Box and uses its caption as both the wording and the
 * title.
 */
#include "TextLimits.h"

namespace TextLimits {

Refused checkLength(const QString &text, int maxLength, const QString &caption,
                    const QString &title, const QString &field)
{
    // Length is measured after trimming, so surrounding spaces never count: "  abc  " against a
    // limit of 3 passes.
    const qsizetype length = text.trimmed().size();
    if (length <= maxLength)
        return std::nullopt;
    return Refusal{title,
                   QStringLiteral("%1 is too long: %2 characters, at most %3 can be kept.")
                       .arg(caption)
                       .arg(length)
                       .arg(maxLength),
                   field};
}

Refused check(const Box &box)
{
    const QString caption = QString::fromLatin1(box.caption);
    return checkLength(box.text, box.max, caption, caption, box.field);
}

} // namespace TextLimits
