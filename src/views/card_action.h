#pragma once

// What a card offers: the day view's and the all-tasks view's cards the follow-up and done
// buttons, the desktop agenda's open card the first four; the all-tasks view also deletes the
// selected card (its menu and the Delete key).
enum class CardAction {
    followup,
    done,
    detail,
    edit,
    remove,
};
