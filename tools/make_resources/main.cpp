// Writes the generated resources into the resource folder given as the first argument:
// data/database.db, an empty database made by our own schema step, and the raster icons
// assets/Kavimor.ico and assets/logo.jpg, drawn from assets/logo.svg with Qt's image writers.
// `make_resources --icon-theme RESOURCE_FOLDER THEME_FOLDER` instead draws the raster sizes of
// the desktop menu's icon, THEME_FOLDER/NxN/apps/kavimor.png, for the install tree.
#include "store/paths.h"
#include "store/database.h"
#include "store/files.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <cstdio>

namespace {

bool write_seed(const QDir &root)
{
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return false;
    qputenv("APPDATA", QFile::encodeName(scratch.path()));
    paths_detail::reset_locations();
    create_database();
    root.mkpath(QStringLiteral("data"));
    const QString target = root.filePath(QStringLiteral("data/database.db"));
    return copy_preserving(DB_FILE(), target);
}

QImage render_logo(const QDir &root, int size, const QColor &background)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(background);
    QSvgRenderer svg(root.filePath(QStringLiteral("assets/logo.svg")));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter);
    return image;
}

bool write_icons(const QDir &root)
{
    QImageWriter ico(root.filePath(QStringLiteral("assets/Kavimor.ico")), "ico");
    QImageWriter jpg(root.filePath(QStringLiteral("assets/logo.jpg")), "jpg");
    jpg.setQuality(92);
    return ico.write(render_logo(root, 256, Qt::transparent))
        && jpg.write(render_logo(root, 256, Qt::white).convertToFormat(QImage::Format_RGB32));
}

const int icon_theme_sizes[] = {16, 24, 32, 48, 64, 128, 256};

bool write_icon_theme(const QDir &root, const QDir &theme)
{
    for (const int size : icon_theme_sizes) {
        const QString folder = QStringLiteral("%1x%1/apps").arg(size);
        if (!theme.mkpath(folder))
            return false;
        if (!render_logo(root, size, Qt::transparent).save(theme.filePath(folder + QStringLiteral("/kavimor.png")), "png"))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const bool icon_theme = argc == 4 && QByteArray(argv[1]) == "--icon-theme";
    if (argc != 2 && !icon_theme) {
        std::fprintf(stderr, "usage: make_resources RESOURCE_FOLDER\n"
                             "       make_resources --icon-theme RESOURCE_FOLDER THEME_FOLDER\n");
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[icon_theme ? 2 : 1]));
    bool ok = false;
    try {
        ok = icon_theme ? write_icon_theme(root, QDir(QString::fromLocal8Bit(argv[3])))
                        : write_seed(root) && write_icons(root);
    } catch (...) {
        ok = false;
    }
    if (!ok)
        std::fprintf(stderr, "make_resources: could not write the resources\n");
    return ok ? 0 : 1;
}
