#pragma once

#include <QSize>
#include <QString>
#include <functional>
#include <vector>

class QWidget;

// Each room adds its windows from a file of its own in this folder:
//
//     static const GalleryRegistration reg({QStringLiteral("main_page"),
//         [] { return new MainPage; }, QSize(1120, 760), QSize(980, 680)});
//
// The gallery builds the fixture database first, then, per entry and size, creates the window,
// resizes and shows it offscreen, lets the event loop settle, and writes NAME_wide.png and
// NAME_compact.png. A `prepare` step may put the database in another state first.
struct GalleryEntry {
    QString name;
    std::function<QWidget *()> make;
    QSize wide;
    QSize compact;
    std::function<void()> prepare = {};
};

std::vector<GalleryEntry> &gallery_entries();

struct GalleryRegistration {
    explicit GalleryRegistration(GalleryEntry entry) { gallery_entries().push_back(std::move(entry)); }
};

namespace gallery_fixture {
// Empties the data folder's database and creates the schema.
void empty_database();
// The schema plus a handful of tasks of every type and state around today's date.
void sample_database();
// Gives the window's `index`th widget named `name` the focus once the gallery has shown the
// window, so that the picture shows where the focus is; returns the window.
QWidget *focused_on(QWidget *window, const QString &name, int index = 0);
// A window that pictures `popup` (a menu or a drop-down list, a window of its own which no picture
// of another window holds) where it stands over `under`, or alone without one. `open` runs
// once `under` is shown at the picture's size at the screen's corner, and opens the popup; the
// picture owns `under`. Sizes that fit the screen keep the popup where it opens over its window.
QWidget *picture_with_popup(QWidget *under, std::function<QWidget *()> open);
} // namespace gallery_fixture
