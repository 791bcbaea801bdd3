#pragma once

#include <QString>
#include <functional>

class QWidget;

// What the two exports share about the file they write: where the user puts it, how it comes
// into place, and the warning when it cannot be written.
namespace report_saving {

// The save dialog, replaceable so that tests never open a real one. Receives the parent, the
// caption, the suggested path, the name filter and the suffix added to a name typed without it
// (before the dialog asks about replacing a file, so that the question is about the file that is
// written). Returns the chosen path, or an empty text on cancel.
using SaveChooser = std::function<QString(QWidget *parent, const QString &caption, const QString &suggested_path,
                                          const QString &filter, const QString &suffix)>;
SaveChooser &save_chooser();

// Where the save dialog opens: the folder the last export was written to while it exists, else
// the user's documents folder as the platform names it while it exists, else the home folder.
// An export that is put in place remembers its folder (TemporaryTarget::commit).
QString suggested_folder();
// `file_name` in the suggested folder.
QString suggested_path(const QString &file_name);

// How an export ended.
struct Outcome {
    enum class Kind { written, cancelled, failed };
    Kind kind = Kind::failed;
    QString failure;   // the failed-write warning's text
    qint64 cut_cells = 0;   // written: the cells whose text was cut at a cell's limit
};

// Told how far the writing is (steps behind, steps in all); returns false to cancel.
using Progress = std::function<bool(qint64 done, qint64 total)>;

// A file that appears at `target` only when it is complete. The writer writes the temporary
// file beside the target (the same folder, so the last step is one rename on the same disk);
// commit() renames it over the target, replacing what stood there, which the user chose in the
// dialog. Destroyed without commit(), it removes its file: a failed or cancelled export leaves
// nothing behind and never touches the target. What a killed export left beside it (the
// program's own temporary names, from before this run) is removed first.
class TemporaryTarget {
public:
    explicit TemporaryTarget(const QString &target);
    ~TemporaryTarget();
    TemporaryTarget(const TemporaryTarget &) = delete;
    TemporaryTarget &operator=(const TemporaryTarget &) = delete;

    // Whether the temporary file could be made; when not, failure() tells why.
    bool ready() const { return !_path.isEmpty(); }
    QString path() const { return _path; }
    QString folder() const { return _folder; }
    // Puts the written file in place; false, with failure() set, when the rename failed.
    bool commit();
    const QString &failure() const { return _failure; }

private:
    QString _target;
    QString _folder;
    QString _path;
    QString _failure;
    bool _committed = false;
};

// The failed-write warning for a file, in one text that travels with an outcome:
// "ذخیره فایل انجام نشد.", then for the common causes a Persian line that names it (the disk is
// full, the folder cannot be written), then what the user can do; the system's own text rides
// along apart, for the box's "جزئیات". `system_error` is an errno value, or 0 when none is known.
QString failure_text(int system_error, const QString &detail);
// The Persian part of such a text, and the system's words in it.
QString failure_message(const QString &failure);
QString failure_detail(const QString &failure);

// Shows that warning, in the plain warning box of every window, the system's words behind
// "جزئیات".
void show_write_failed(QWidget *parent, const QString &failure);

} // namespace report_saving
