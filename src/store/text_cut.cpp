/*
 * Shortens long text, dropping a split surrogate pair's first half before adding the ellipsis.
 */
#include "store/text_cut.h"

QString cut_text(QString text, qsizetype limit)
{
    if (text.size() <= limit)
        return text;
    text.truncate(limit);
    if (!text.isEmpty() && text.back().isHighSurrogate())
        text.chop(1);
    return text + QStringLiteral("…");
}
