#pragma once

#include <QColor>
#include <QString>

// The program's colours, named once by what they are for. Every style sheet (a window's own, next
// to the window, and the shared ones in styles/) writes a colour as "@name" ("color: @text;");
// palette::style puts the colour in. A painted colour is palette::colour("name"). A colour is a
// hex value or, for the desktop widget's glass, an rgba() with its alpha as the sheet wants it.
namespace palette {

struct Role {
    const char *name;
    const char *value;
};

// Every named colour, in the order of the list below.
inline constexpr Role roles[] = {
    // Shared by many windows
    {"card", "#FFFFFF"},                            // the ground of cards, fields and windows
    {"text", "#102A43"},                            // body text and titles
    {"label", "#173B63"},                           // field labels and quiet buttons' words
    {"emphasis", "#0F355A"},                        // a task's title, a range, what stands out in a card
    {"muted", "#70859A"},                           // subtitles and hints
    {"accent", "#2F80ED"},                          // focus rings, links, the current day
    {"accent_hover", "#1E5D92"},                    // a filled button under the pointer
    {"focus_light", "#8CC4FF"},                     // focus on a dark button
    {"hover", "#EEF6FF"},                           // a light button under the pointer
    {"hover_strong", "#EAF4FF"},                    // a light button pressed or focused
    {"hover_quiet", "#F2F7FC"},                     // a quiet button under the pointer, a field's side button
    {"border", "#D9E5F2"},                          // cards and header cards
    {"field_border", "#BFD1E4"},                    // search fields and filters
    {"box_border", "#DCE6F1"},                      // text boxes and attachment boxes
    {"header", "#F7FAFE"},                          // the header card's ground
    {"header_icon", "#EAF3FF"},                     // the header card's round icon, a selected list row
    {"header_icon_text", "#1F6FD5"},                // the header icon's sign, the count of tasks made
    {"header_icon_border", "#C6DCF4"},
    {"warning", "#B54708"},                         // a field's limit note
    {"field_edge", "#C5D5E6"},                      // the entry forms' fields
    {"field_side", "#F8FBFF"},                      // a date field's calendar button
    {"box_ground", "#F9FBFE"},                      // an attachment box
    {"text_box", "#FBFCFE"},                        // a long text's box, the calendar's footer
    {"bar_line", "#E2EAF3"},                        // the line above a window's bottom bar
    {"grid", "#E7EEF6"},                            // lines between rows and a chart's grid
    {"section_title", "#284663"},                   // a section's or a field's title in a window
    {"scroll_ground", "#F4F7FA"},                   // a window's scroll bar
    {"scroll_handle", "#A6BCD1"},
    {"control_bar", "#FBFDFF"},                     // a bar of controls above a list or a report
    {"control_bar_line", "#E2ECF7"},
    {"light_button_edge", "#BFD6EE"},               // a white button's edge
    {"light_button_hover_edge", "#80AFE0"},
    {"strong", "#166CC4"},                          // a filled blue button, a chosen range
    {"secondary", "#1E5F9C"},                       // a secondary button's words and edge's blue, a filled button in the backups window
    {"secondary_edge", "#8EB7DF"},
    {"primary", "#216DD8"},                         // a window's main action
    {"primary_hover", "#155FCA"},
    {"primary_focus", "#A9D0FF"},                   // focus on a filled blue button
    {"outline", "#1F6BC5"},                         // an outlined blue button
    {"outline_edge", "#78AEE8"},
    {"quiet_edge", "#AFC7DF"},                      // a question's No button
    {"done_ink", "#278441"},                        // done: a button's words, the count of tasks done
    {"danger", "#C62828"},                          // a question whose Yes deletes, the count of late tasks
    {"danger_hover", "#B71C1C"},
    {"confirm", "#2E8B57"},                         // a question whose Yes marks done
    {"confirm_hover", "#237346"},
    {"caution", "#C98A00"},                         // a question whose Yes gives something up
    {"caution_hover", "#B67B00"},
    {"amber", "#8A6200"},                           // a reopen button's words, the count of follow-ups
    {"open_ground", "#EEF5FF"},                     // an open task's badge, a table's head, a day under the pointer
    {"waiting_ground", "#FFF8E6"},                  // a task awaiting follow-up: its badge, the page's notice
    {"waiting_ink", "#8B6800"},
    {"waiting_edge", "#E5C66B"},

    // The main page
    {"page_ground", "#EEF4FB"},
    {"page_subtitle", "#52667A"},
    {"page_notice_text", "#5C4500"},
    {"page_reopen_hover", "#FFF2CF"},               // the notice's button and a reopen button under the pointer
    {"page_description", "#5B6F84"},
    {"page_overview_subtitle", "#627D98"},
    {"page_stat_subtitle", "#829AB1"},
    {"soft_ground", "#F6FAFF"},                     // the main page's soft fills, the new-task form's header, the day view's banner

    // The lists' scroll bars
    {"list_scroll_ground", "#F4F8FC"},
    {"list_scroll_handle", "#C5D6E8"},
    {"list_scroll_handle_hover", "#9DB9D6"},

    // The calendar dialog
    {"calendar_line", "#E0E8F0"},
    {"calendar_nav_text", "#1E66D0"},
    {"calendar_nav_edge", "#73A8EF"},
    {"calendar_nav_hover", "#F3F8FF"},
    {"calendar_weekday", "#233A56"},
    {"calendar_friday", "#D63A2F"},
    {"calendar_day_edge", "#D6E0EA"},
    {"calendar_day_hover_edge", "#8CB7EA"},
    {"calendar_friday_edge", "#E7D3D0"},
    {"calendar_friday_hover", "#FFF4F2"},
    {"calendar_friday_hover_edge", "#E99D93"},
    {"calendar_today", "#246BDF"},
    {"calendar_today_edge", "#175AC4"},
    {"calendar_today_hover", "#1F5FC9"},
    {"calendar_info", "#F2F7FD"},
    {"calendar_info_edge", "#D4E2F1"},

    // The entry forms
    {"form_header_line", "#DCE8F5"},
    {"form_card_edge", "#D7E3EF"},
    {"form_save_hover", "#1B5C93"},
    {"form_file_name", "#6F8193"},
    {"form_scroll_ground", "#F3F7FB"},
    {"form_scroll_handle", "#9FB8D0"},
    {"edit_file_name", "#6C8194"},
    {"edit_file_edge", "#B9CCE0"},
    {"edit_file_hover", "#F1F7FD"},
    {"follow_counter", "#8294A6"},
    {"follow_save", "#123B70"},
    {"follow_save_hover", "#1D5CA3"},

    // The day view, the all-tasks view and the backups window
    {"day_title", "#12385F"},
    {"day_today_edge", "#A9CAE9"},
    {"day_today_hover_edge", "#6FA5DA"},
    {"day_counter", "#365775"},
    {"day_primary_hover", "#0E5CAD"},
    {"day_banner_curve", "#5B9BEB"},
    {"day_banner_dot", "rgba(90, 155, 235, 42)"},
    {"day_banner_line", "#D9E9FB"},
    {"filter_hover_edge", "#7FAEE0"},
    {"backups_ground", "#F5F8FC"},
    {"backups_title", "#12365C"},
    {"backups_subtitle", "#5A6F86"},
    {"backups_list_edge", "#D6E2EE"},
    {"backups_selected", "#E3F0FF"},
    {"backups_restore_disabled", "#B8C7D6"},
    {"backups_restore_focus", "#0B2E52"},

    // The detail window and the report window
    {"detail_info_icon", "#2878E3"},
    {"detail_attachment_label", "#526B82"},
    {"detail_link", "#1E66C7"},
    {"detail_link_edge", "#9CC0E9"},
    {"detail_done_edge", "#69BE7C"},
    {"detail_done_hover", "#F1FBF3"},
    {"detail_reopen", "#FFF8E8"},
    {"detail_reopen_edge", "#E0BD61"},
    {"detail_disabled", "#F3F6F9"},
    {"detail_disabled_text", "#9AABBC"},
    {"detail_disabled_edge", "#DCE4EC"},
    {"detail_done_badge", "#E9F8EC"},
    {"detail_done_badge_text", "#1D7D35"},
    {"detail_done_badge_edge", "#99D7A6"},
    {"detail_open_badge_text", "#2365B2"},
    {"detail_open_badge_edge", "#AFCBEA"},
    {"report_calendar_hover", "#E4EFFB"},
    {"report_selection", "#DCEBFB"},

    // The task cards of the day view and the all-tasks view: ground, edge and ink of each state and button
    {"day_card_done", "#F0FBF1"},
    {"day_card_done_edge", "#9FD5A5"},
    {"day_card_done_ink", "#27753B"},
    {"day_card_overdue", "#FFF7EF"},
    {"day_card_overdue_edge", "#F1AF74"},
    {"day_card_overdue_ink", "#A24B19"},
    {"day_card_waiting", "#FFFBEE"},
    {"day_card_waiting_edge", "#E6CF77"},
    {"day_card_waiting_ink", "#765E12"},
    {"day_card_open", "#F4F9FF"},
    {"day_card_open_edge", "#A9CCE9"},
    {"day_card_open_ink", "#164F82"},
    {"day_card_overdue_button_edge", "#E68A47"},
    {"day_card_button_edge", "#4C8FD8"},
    {"day_card_button_ink", "#245D91"},
    {"day_card_done_button", "#F1FBF3"},
    {"day_card_done_button_edge", "#68B879"},
    {"day_card_done_button_ink", "#2D7A3E"},
    {"list_card_done", "#F0FBF1"},
    {"list_card_done_edge", "#9FD5A5"},
    {"list_card_done_ink", "#246E37"},
    {"list_card_overdue", "#FFF6EE"},
    {"list_card_overdue_edge", "#F1B17A"},
    {"list_card_overdue_ink", "#9C4316"},
    {"list_card_waiting", "#FFF9E8"},
    {"list_card_waiting_edge", "#E7C96C"},
    {"list_card_waiting_ink", "#735A08"},
    {"list_card_open", "#F3F8FF"},
    {"list_card_open_edge", "#AFCDEA"},
    {"list_card_open_ink", "#163F68"},
    {"list_card_overdue_button_edge", "#E97932"},
    {"list_card_overdue_button_ink", "#B45418"},
    {"list_card_overdue_done_button", "#FFF7F0"},
    {"list_card_waiting_button_edge", "#D6A600"},
    {"list_card_waiting_button_ink", "#8A6A00"},
    {"list_card_waiting_done_button", "#FFFBEF"},
    {"list_card_button_edge", "#4A8FD8"},
    {"list_card_button_ink", "#245D91"},
    {"list_card_done_button", "#F2F8FF"},

    // The desktop widget: light words on a dark glass
    {"widget_shell", "rgba(15, 35, 53, 248)"},
    {"widget_shell_solid", "#0F2335"},              // the shell's ground where the window cannot be translucent
    {"widget_shell_edge", "rgba(111, 151, 181, 105)"},
    {"widget_title", "#F6FBFF"},
    {"widget_date", "#A0B6C8"},
    {"widget_badge_text", "#6FB7FF"},
    {"widget_badge_from", "rgba(49, 128, 237, 0.24)"},
    {"widget_badge_to", "rgba(73, 149, 228, 0.13)"},
    {"widget_badge_edge", "rgba(88, 165, 231, 0.55)"},
    {"widget_button", "rgba(255, 255, 255, 0.08)"}, // a header button
    {"widget_button_text", "#E6F2FA"},
    {"widget_button_edge", "rgba(160, 195, 220, 0.22)"},
    {"widget_button_hover", "rgba(80, 155, 220, 0.22)"},
    {"widget_button_hover_edge", "rgba(104, 180, 242, 0.45)"},
    {"widget_pinned", "rgba(47, 128, 237, 0.30)"},  // the pin button while the widget is pinned
    {"widget_pinned_text", "#8BC5FF"},
    {"widget_pinned_edge", "rgba(88, 165, 231, 0.60)"},
    {"widget_close_text", "#F0F5F8"},
    {"widget_close_hover", "rgba(220, 65, 65, 0.34)"},
    {"widget_close_hover_edge", "rgba(238, 90, 90, 0.62)"},
    {"widget_logo", "rgba(255, 255, 255, 14)"},
    {"widget_logo_edge", "rgba(88, 165, 231, 72)"},
    {"widget_glass", "rgba(255, 255, 255, 10)"},    // the day arrows and the footer's buttons
    {"widget_glass_edge", "rgba(255, 255, 255, 22)"},
    {"widget_glass_edge_faint", "rgba(255, 255, 255, 20)"},// the footer's icon buttons' edge and their ground under the pointer
    {"widget_arrow_text", "#BFD2E0"},
    {"widget_arrow_hover", "rgba(67, 145, 219, 38)"},
    {"widget_arrow_hover_edge", "rgba(82, 163, 236, 75)"},
    {"widget_today", "rgba(47, 128, 237, 24)"},
    {"widget_today_text", "#82BCFF"},
    {"widget_today_edge", "rgba(75, 151, 236, 55)"},
    {"widget_today_hover", "rgba(47, 128, 237, 48)"},
    {"widget_icon_text", "#AFC4D5"},
    {"widget_open_app_text", "#BFD3E1"},
    {"widget_open_app_hover", "rgba(65, 142, 210, 32)"},
    {"widget_open_app_hover_edge", "rgba(88, 165, 231, 62)"},
    {"widget_new_task_hover", "#246FD1"},
    {"widget_card", "rgba(27, 53, 73, 232)"},
    {"widget_card_edge", "rgba(123, 157, 181, 42)"},
    {"widget_card_hover", "rgba(32, 62, 84, 245)"},
    {"widget_card_hover_edge", "rgba(78, 154, 222, 100)"},
    {"widget_card_current_edge", "rgba(78, 154, 222, 170)"},
    {"widget_card_title", "#F3F8FC"},
    {"widget_card_meta", "#8FA8BA"},
    {"widget_card_time", "#58A9FF"},
    {"widget_card_late", "#FFB64C"},
    {"widget_open_dot", "#7E9AB0"},
    {"widget_done_dot", "#58D68D"},
    {"widget_actions_line", "rgba(255, 255, 255, 18)"},
    {"widget_follow", "rgba(47, 116, 168, 45)"},
    {"widget_follow_text", "#9ED0F6"},
    {"widget_follow_edge", "rgba(99, 173, 230, 75)"},
    {"widget_done", "rgba(54, 157, 98, 45)"},
    {"widget_done_text", "#83E5AE"},
    {"widget_done_edge", "rgba(87, 204, 138, 75)"},
    {"widget_detail", "rgba(102, 126, 234, 38)"},
    {"widget_detail_text", "#B9C7FF"},
    {"widget_detail_edge", "rgba(126, 148, 239, 68)"},
    {"widget_detail_hover", "rgba(102, 126, 234, 72)"},
    {"widget_edit", "rgba(178, 133, 45, 38)"},
    {"widget_edit_text", "#FFD785"},
    {"widget_edit_edge", "rgba(223, 176, 82, 68)"},
    {"widget_edit_hover", "rgba(178, 133, 45, 70)"},
    {"widget_disabled_text", "rgba(200, 215, 226, 110)"},
    {"widget_empty_title", "#D8E5EF"},
    {"widget_empty_subtitle", "#8099AC"},
    {"widget_scroll_handle", "rgba(143, 174, 197, 115)"},
};

// `sheet` with every "@name" of the palette replaced by its colour.
QString style(const char *sheet);
QString style(const QString &sheet);

// The part several windows share, styles/<name>.qss (built into the program), with its colours
// put in; a window adds it to its own sheet where the part stood.
QString shared_style(const char *name);

// The colour of the role `name`; an invalid colour for a name that is not in the palette.
QColor colour(const char *name);

} // namespace palette
