#include "app/look.h"

#include "store/paths.h"
#include "ui/palette.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QIcon>
#include <QLibraryInfo>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>
#include <memory>
#include <QStringDecoder>
#include <QTranslator>

namespace {

// The platform's style, with menus that read in their own direction. The style lays a menu's rows
// out by the menu's direction but writes their texts with a painter that follows the
// application's (left to right), so a right-to-left menu showed its texts at the left.
class ReadingDirectionStyle : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        if (element != CE_MenuItem && element != CE_MenuBarItem) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        painter->save();
        painter->setLayoutDirection(option->direction);
        QProxyStyle::drawControl(element, option, painter, widget);
        painter->restore();
    }
};

} // namespace

QString register_application_fonts()
{
    QString family = QStringLiteral("Vazirmatn");
    const QString regular = resource_path(QStringLiteral("assets/fonts/Vazirmatn-Regular.ttf"));
    const QString bold = resource_path(QStringLiteral("assets/fonts/Vazirmatn-Bold.ttf"));
    if (QFileInfo::exists(regular)) {
        const int id = QFontDatabase::addApplicationFont(regular);
        const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        if (!families.isEmpty())
            family = families.first();
    }
    if (QFileInfo::exists(bold))
        QFontDatabase::addApplicationFont(bold);
    return family;
}

void apply_application_font(QApplication &app) { app.setFont(QFont(register_application_fonts(), 10)); }

void apply_application_style(QApplication &app)
{
    // The application takes ownership of the style.
    app.setStyle(new ReadingDirectionStyle);
}

QString apply_application_icon(QApplication &app)
{
    QString icon_path = resource_path(QStringLiteral("assets/Kavimor.ico"));
    if (!QFileInfo::exists(icon_path))
        icon_path = resource_path(QStringLiteral("assets/logo.jpg"));
    if (QFileInfo::exists(icon_path))
        app.setWindowIcon(QIcon(icon_path));
    return icon_path;
}

void apply_application_style_sheet(QApplication &app)
{
    QFile sheet(resource_path(QStringLiteral("styles/theme.qss")));
    if (sheet.open(QIODevice::ReadOnly)) {
        // A sheet that is not valid UTF-8 is not applied rather than applied garbled.
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString text = utf8.decode(sheet.readAll());
        if (!utf8.hasError())
            app.setStyleSheet(palette::style(text));
    }
}

bool load_qt_translation(QApplication &app)
{
    // Qt's own texts (a field's menu, the file dialogs, a box's "Show Details..." button) come
    // from Qt's Persian catalogue: the system's (Debian's qt6-translations-l10n) or, where Qt was
    // shipped beside the program (Windows), the one in its translations folder.
    const QStringList folders{QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                              QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations"))};
    auto translator = std::make_unique<QTranslator>(&app);
    for (const QString &folder : folders) {
        if (translator->load(QStringLiteral("qtbase_fa"), folder)) {
            app.installTranslator(translator.release());
            return true;
        }
    }
    return false;
}

QString apply_application_look(QApplication &app)
{
    load_qt_translation(app);
    apply_application_font(app);
    apply_application_style(app);
    const QString icon_path = apply_application_icon(app);
    apply_application_style_sheet(app);
    return icon_path;
}
