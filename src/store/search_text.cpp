#include "store/search_text.h"

namespace {

// A unit that folding drops: the tatweel, the tanween and short-vowel marks, the superscript alef.
bool dropped(char16_t u) { return u == 0x0640 || (u >= 0x064B && u <= 0x0652) || u == 0x0670; }

// NUL counts as a space: the engine ends a text at it in places, so neither what is stored nor
// what is typed keeps one.
bool space_like(QChar c) { return c.isSpace() || c.unicode() == 0x200C || c.unicode() == 0; }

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
    switch (u) {
    case 0x066A:   // Arabic percent sign
    case 0xFE6A:   // small percent sign
    case 0xFF05:   // fullwidth percent sign
        return u'%';
    case 0x066B:   // Arabic decimal separator
        return u'.';
    case 0x066C:   // Arabic thousands separator
        return u',';
    default:
        break;
    }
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
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A surrogate pair is one character and stays whole; a lone half, which no stored text
        // can hold, is dropped (a paste cut inside a pair finds what comes before it).
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            if (pending_space) {
                out.append(QLatin1Char(' '));
                pending_space = false;
            }
            out.append(c);
            out.append(text[++i]);
            continue;
        }
        if (c.isSurrogate())
            continue;
        if (space_like(c)) {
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
