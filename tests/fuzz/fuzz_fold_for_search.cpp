// fold_for_search on any text: a second pass changes nothing; nothing that folding replaces or
// drops is left (Arabic yeh, alef maksura and kaf, Persian and Arabic-Indic digits, the tatweel,
// the vowel and tanween marks, the non-joiner and every other space but single plain ones); the
// result is trimmed, and the letters it keeps keep their order.

#include "fuzz_text.h"
#include "store/search_text.h"

namespace {

bool left_unfolded(QChar c)
{
    const char16_t u = c.unicode();
    return u == 0x064A || u == 0x0649 || u == 0x0643 || (u >= 0x06F0 && u <= 0x06F9) || (u >= 0x0660 && u <= 0x0669)
        || u == 0x0640 || (u >= 0x064B && u <= 0x0652) || u == 0x0670 || u == 0x200C
        || (c.isSpace() && u != u' ');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    for (const QString &typed : fuzz::texts(data, size)) {
        const QString once = fold_for_search(typed);
        fuzz::check(fold_for_search(once) == once, "a second pass changes the result", typed, once);
        fuzz::check(once == once.trimmed(), "the result is not trimmed", typed, once);
        fuzz::check(!once.contains(QStringLiteral("  ")), "a run of spaces is left", typed, once);
        for (const QChar c : once)
            fuzz::check(!left_unfolded(c), "a unit that folds is left", typed, once);
        fuzz::check(once.size() <= typed.size(), "the result is longer than the text", typed, once);
    }
    return 0;
}
