#pragma once

#include "core/Refusal.h"

#include <QString>

// Text a record keeps in a column of limited length. A longer text is refused rather than
// cut short (the office would lose the end without noticing) or left to the server to
// reject with its own words.
namespace TextLimits {

// Refused when the trimmed text has more than maxLength characters; caption names the
// box ("Details"), title and field go to the refusal.
Refused checkLength(const QString &text, int maxLength, const QString &caption,
                    const QString &title, const QString &field);

// A box of a form with its column's length; caption names it in the refusal.
struct Box
{
    const QString &text;
    int max;
    const char *caption;
    const QString &field;
};

// checkLength for one box, titled with its caption.
Refused check(const Box &box);

} // namespace TextLimits
