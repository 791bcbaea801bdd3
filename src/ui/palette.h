#pragma once

#include <QColor>
#include <QString>

// The program's colours, named once by what they are for. A window's style sheet stays next to
// the window and writes a colour of the palette as "@name" ("color: @text;"); palette::style
// puts the colour in. A colour only one window uses stays written where it is used.
namespace palette {

struct Role {
    const char *name;
    const char *hex;
};

// Every named colour, in the order of the list below.
inline constexpr Role roles[] = {
    {"card", "#FFFFFF"},           // the ground of cards, fields and windows
    {"text", "#102A43"},           // body text and titles
    {"label", "#173B63"},          // field labels and quiet buttons' words
    {"emphasis", "#0F355A"},       // a task's title, a range, what stands out in a card
    {"muted", "#70859A"},          // subtitles and hints
    {"accent", "#2F80ED"},         // focus rings, links, the current day
    {"accent_hover", "#1E5D92"},   // a filled button under the pointer
    {"focus_light", "#8CC4FF"},    // focus on a dark button
    {"hover", "#EEF6FF"},          // a light button under the pointer
    {"hover_strong", "#EAF4FF"},   // a light button pressed or focused
    {"hover_quiet", "#F2F7FC"},    // a quiet button under the pointer, a field's side button
    {"border", "#D9E5F2"},         // cards and header cards
    {"field_border", "#BFD1E4"},   // search fields and filters
    {"box_border", "#DCE6F1"},     // text boxes and attachment boxes
    {"header", "#F7FAFE"},         // the header card's ground
    {"header_icon", "#EAF3FF"},    // the header card's round icon, a selected list row
    {"header_icon_text", "#1F6FD5"},
    {"header_icon_border", "#C6DCF4"},
    {"warning", "#B54708"},        // a field's limit note
};

// `sheet` with every "@name" of the palette replaced by its colour.
QString style(const char *sheet);

// The colour of the role `name`; an invalid colour for a name that is not in the palette.
QColor colour(const char *name);

} // namespace palette
