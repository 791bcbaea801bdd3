#pragma once

#include <QString>

// A stored text as a window shows it where room is short: at most `limit` UTF-16 units and "…"
// when it was longer, never half of a character outside the Basic Multilingual Plane. The text
// itself stays as it is stored.
QString cut_text(QString text, qsizetype limit);
