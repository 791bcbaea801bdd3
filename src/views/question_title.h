#pragma once

#include <QString>

namespace view_parts {

// A task's title as a question box names it: on one line, and cut with "…" at 220 px of the
// boxes' 14 px text, so the box stays a sane width. Shown as plain text like the rest of the
// question.
QString title_in_question(const QString &title);

} // namespace view_parts
