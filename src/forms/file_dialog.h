#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class QWidget;

// The entry forms' file dialog and attachment paths.
namespace form_parts {

// The file dialog of the forms, replaceable so that tests never open a real one. Receives the
// parent, the caption and the name filter; returns the chosen path, or an empty text on cancel.
using FileChooser = std::function<QString(QWidget *parent, const QString &caption, const QString &filter)>;
FileChooser &file_chooser();

// "All Files (*.*)" matches every file only on Windows; elsewhere a name without a dot would be
// hidden, so the filter there is "All Files (*)".
QString all_files_filter();

// Asks for an attachment with the caption "انتخاب فایل"; no value when cancelled.
std::optional<QString> choose_attachment(QWidget *parent);

// The file name after the last path separator.
QString file_name_of(const QString &path);

// How an attachment path is bound: no value binds NULL.
inline QVariant path_value(const std::optional<QString> &path) { return path ? QVariant(*path) : QVariant(); }

} // namespace form_parts
