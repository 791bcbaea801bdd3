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
} // namespace gallery_fixture
