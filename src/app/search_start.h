#pragma once

// Folds, before the main window is built, whatever the search index does not hold yet: every task
// of a file that had no index, or the tasks another program changed since the last run. A large
// file shows how far it has come. Nothing escapes; a file that cannot be written is searched as it
// is, and damage is left to the start-up checks that report it.
void bring_search_up_to_date();
