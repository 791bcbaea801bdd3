#pragma once

#include <functional>

class QAbstractItemView;
class QWidget;

namespace view_parts {

// The shortcuts both views answer: Return and Enter on the list open the selected card's detail
// window, Ctrl+N a new task, F5 reloads, Escape closes the view.
void add_card_shortcuts(QWidget *view, QAbstractItemView *list, std::function<void()> open_selected,
                        std::function<void()> open_new_task, std::function<void()> reload);

} // namespace view_parts
