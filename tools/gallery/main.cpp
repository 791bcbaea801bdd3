// Renders every window of the program, on a fixture database in a temporary data folder,
// at its wide and compact sizes, into PNG files: gallery OUTPUT_FOLDER [NAME_FILTER]
#include "gallery.h"

#include "app/look.h"
#include "store/paths.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <cstdio>

std::vector<GalleryEntry> &gallery_entries()
{
    static std::vector<GalleryEntry> entries;
    return entries;
}

namespace {

bool render(const GalleryEntry &entry, const QSize &size, const QString &file)
{
    if (entry.prepare)
        entry.prepare();
    else
        gallery_fixture::sample_database();
    QWidget *window = entry.make();
    if (!window)
        return false;
    window->resize(size);
    window->show();
    QTest::qWait(120);
    window->resize(size);
    QTest::qWait(80);
    const bool ok = window->grab().save(file);
    // Hidden, not closed: closing a form the picture filled in would ask whether to drop its text.
    window->hide();
    delete window;
    QTest::qWait(20);
    return ok;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir data;
    qputenv("APPDATA", QFile::encodeName(data.path()));
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: gallery OUTPUT_FOLDER [NAME_FILTER]\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(out.path());
    const QString filter = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    apply_application_look(app);

    int failures = 0;
    for (const GalleryEntry &entry : gallery_entries()) {
        if (!filter.isEmpty() && !entry.name.contains(filter))
            continue;
        for (const auto &[suffix, size] : {std::pair{QStringLiteral("wide"), entry.wide},
                                           std::pair{QStringLiteral("compact"), entry.compact}}) {
            const QString file = out.filePath(entry.name + QLatin1Char('_') + suffix + QStringLiteral(".png"));
            if (render(entry, size, file)) {
                std::printf("%s\n", qPrintable(file));
            } else {
                std::fprintf(stderr, "gallery: could not render %s\n", qPrintable(file));
                ++failures;
            }
        }
    }
    return failures == 0 ? 0 : 1;
}
