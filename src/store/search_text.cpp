/*
 * Folds text in one pass over its UTF-16 units, each of which is dropped, noted as a pending space
 * or mapped to exactly one unit, so the result is never longer than the input.
 */
#include "store/search_text.h"

namespace {

// A unit that folding drops: the tatweel, the tanween and short-vowel marks, the superscript alef.
bool dropped(char16_t u) { return u == 0x0640 || (u >= 0x064B && u <= 0x0652) || u == 0x0670; }

bool space_like(QChar c) { return c.isSpace() || c.unicode() == 0x200C; }

char16_t folded(QChar c)
{
    const char16_t u = c.unicode();
    switch (u) {
    case 0x064A:   // Arabic yeh
    case 0x0649:   // alef maksura
        return 0x06CC;
    case 0x0643:   // Arabic kaf
        return 0x06A9;
    default:
        break;
    }
    if (u >= 0x06F0 && u <= 0x06F9)
        return char16_t(u'0' + (u - 0x06F0));
    if (u >= 0x0660 && u <= 0x0669)
        return char16_t(u'0' + (u - 0x0660));
    if (c.script() == QChar::Script_Latin)
        return c.toLower().unicode();
    return u;
}

} // namespace

QString fold_for_search(QStringView text)
{
    QString out;
    out.reserve(text.size());
    bool pending_space = false;
    for (const QChar c : text) {
        if (space_like(c)) {
            // A space is written only when a later kept character arrives, so runs at either end
            // vanish and inner runs shrink to one: "  a  b " becomes "a b".
            pending_space = !out.isEmpty();
            continue;
        }
        if (dropped(c.unicode()))
            continue;
        if (pending_space) {
            out.append(QLatin1Char(' '));
            pending_space = false;
        }
        out.append(QChar(folded(c)));
    }
    return out;
}
