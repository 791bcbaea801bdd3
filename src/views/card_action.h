#pragma once

// What a card offers: the day view's and the all-tasks view's cards the follow-up and done
// buttons, the desktop agenda's open card all four.
enum class CardAction {
    followup,
    done,
    detail,
    edit,
};
