/*
 * Asks the user for an attachment through a file dialog that can be swapped, and turns a cancelled
 * dialog's empty path into no value.
 */
#include "forms/file_dialog.h"

#include <QFileDialog>
#include <QFileInfo>

namespace form_parts {

FileChooser &file_chooser()
{
    // Created on the first call and handed out by reference, so a chooser assigned through
    // file_chooser() serves later calls too.
    static FileChooser chooser = [](QWidget *parent, const QString &caption, const QString &filter) {
        return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
    };
    return chooser;
}

QString all_files_filter()
{
#ifdef Q_OS_WIN
    return QStringLiteral("All Files (*.*)");
#else
    return QStringLiteral("All Files (*)");
#endif
}

std::optional<QString> choose_attachment(QWidget *parent)
{
    const QString path = file_chooser()(parent, QStringLiteral("انتخاب فایل"), all_files_filter());
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

QString file_name_of(const QString &path) { return QFileInfo(path).fileName(); }

} // namespace form_parts
