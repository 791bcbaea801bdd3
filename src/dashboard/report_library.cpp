#include "dashboard/report_library.h"

#include "report/report_room.h"
#include "ui/warning_box.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace {

ReportRoom *&linked_room()
{
    static ReportRoom *room = nullptr;
    return room;
}

ReportRoom *&opened_room()
{
    static ReportRoom *room = nullptr;
    return room;
}

const QString base_name = QStringLiteral("kavimor_report");

} // namespace

namespace report_library {

void use_linked_room(ReportRoom *room)
{
    linked_room() = room;
    opened_room() = nullptr;
}

QStringList library_names(const QString &program_folder)
{
    const QDir folder(program_folder);
    QStringList names;
#ifdef KAVIMOR_INSTALLED_LIBRARIES
    names << QDir::cleanPath(folder.filePath(QStringLiteral(KAVIMOR_INSTALLED_LIBRARIES) + QLatin1Char('/') + base_name));
#endif
    names << folder.filePath(base_name);
    names.removeDuplicates();
    return names;
}

QStringList &search_names()
{
    static QStringList names = library_names(QCoreApplication::applicationDirPath());
    return names;
}

ReportRoom *open_library(const QString &name, QString *failure)
{
    // Kept for the rest of the run, the room's windows live in it; the application object owns
    // the handle, whose end leaves the library loaded.
    auto *library = new QLibrary(name, QCoreApplication::instance());
    // Every symbol is bound as it opens, so a library that does not fit this program fails here,
    // where it can be told, and not in the middle of a report.
    library->setLoadHints(QLibrary::ResolveAllSymbolsHint);
    ReportRoom *room = nullptr;
    if (!library->load()) {
        if (failure)
            *failure = library->errorString();
    } else if (const auto entry = reinterpret_cast<ReportRoomEntry>(library->resolve(report_room_entry))) {
        room = entry();
    } else if (failure) {
        *failure = library->errorString();
    }
    if (!room) {
        library->unload();
        delete library;
    }
    return room;
}

ReportRoom *room(QWidget *parent)
{
    if (linked_room())
        return linked_room();
    if (opened_room())
        return opened_room();
    QStringList failures;
    for (const QString &name : search_names()) {
        QString failure;
        if (ReportRoom *found = open_library(name, &failure)) {
            opened_room() = found;
            return found;
        }
        failures << failure;
    }
    show_error_message(parent,
                       QStringLiteral("بخش گزارش‌ها و خروجی اکسل برنامه باز نشد: پرونده‌اش کنار برنامه "
                                      "پیدا نشد یا خراب است. برنامه را دوباره نصب کنید."),
                       failures.join(QLatin1Char('\n')));
    return nullptr;
}

} // namespace report_library
