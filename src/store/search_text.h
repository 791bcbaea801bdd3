#pragma once

#include <QString>
#include <QStringView>

// The writing a search compares: what is stored and what is typed are both folded, so that text
// typed on an Arabic keyboard, in Persian digits or with a vowel mark finds what is stored in
// another writing. Folding serves matching only: nothing shown or stored is ever folded.
//
// Arabic yeh and alef maksura become the Persian yeh, the Arabic kaf the Persian kaf; Persian and
// Arabic-Indic digits become ASCII digits, and so do their signs: the Arabic, small and fullwidth
// percent signs become "%", the Arabic decimal and thousands separators "." and ","; the tatweel and the short-vowel and tanween marks go;
// the zero-width non-joiner, the no-break space and every other space become one plain space, and
// a run of them one, and NUL is one of them; a lone surrogate half is dropped, so the result is
// always well-formed text; Latin letters become lower case. Teh marbuta and heh with hamza stay: they
// spell other words. The result is trimmed.
QString fold_for_search(QStringView text);
