#pragma once

#include <QString>
#include <QStringView>

// The writing a search compares: what is stored and what is typed are both folded, so that text
// typed on an Arabic keyboard, in Persian digits or with a vowel mark finds what is stored in
// another writing. Folding serves matching only: nothing shown or stored is ever folded.
//
// Arabic yeh and alef maksura become the Persian yeh, the Arabic kaf the Persian kaf; Persian and
// Arabic-Indic digits become ASCII digits; the tatweel and the short-vowel and tanween marks go;
// the zero-width non-joiner, the no-break space and every other space become one plain space, and
// a run of them one; Latin letters become lower case. Teh marbuta and heh with hamza stay: they
// spell other words. The result is trimmed.
QString fold_for_search(QStringView text);
