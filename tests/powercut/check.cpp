/*
 * Replays a log of recorded file calls over a snapshot of a folder, builds states that a power cut
 * could leave behind and judges each one. read_log decodes the calls; Replay tracks what is
 * written, what is synced and which names have changed, and hands states to a visitor; Promises
 * says which rule of the scenario a state breaks. check runs the replay twice, because the
 * promises need the final state and the full list of acknowledgements before the first state can
 * be judged.
 */
#include "powercut/power_cut.h"

#include "store/backup.h"
#include "store/connection.h"
#include "store/integrity.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>

namespace power_cut {

namespace {

// A torn write is cut at a multiple of this, so its last sector on disk is either whole or
// untouched.
constexpr qint64 sector = 512;

// One recorded call. The kind decides which fields are filled: 'W' uses fd, offset and data, 'R'
// and 'L' use both paths, and 'K' carries the text of a mark in path.
struct Event {
    char kind = 0;
    quint64 fd = 0;
    // The bits of an open, as Replay::step reads them: 1 a new file, 2 emptied, 4 a folder, 8 a
    // file without a name.
    quint64 number = 0;   // flags of an open, size of a truncate
    quint64 offset = 0;
    QString path;
    QString path2;
    QByteArray data;
};

// Reads the log front to back. A number or byte run that would pass the end clears _ok, which is
// never set again, so a caller can decode a whole event and ask ok() once afterwards.
class LogReader {
public:
    explicit LogReader(QByteArray bytes) : _bytes(std::move(bytes)) {}
    bool at_end() const { return _at >= _bytes.size(); }
    bool ok() const { return _ok; }
    // Takes eight bytes in the machine's own byte order, so the log has to be read on the kind of
    // machine that wrote it. memcpy is used because the position in the log need not be aligned.
    quint64 number()
    {
        quint64 value = 0;
        if (_at + qsizetype(sizeof value) > _bytes.size()) {
            _ok = false;
            return 0;
        }
        memcpy(&value, _bytes.constData() + _at, sizeof value);
        _at += sizeof value;
        return value;
    }
    QByteArray bytes(quint64 size)
    {
        if (_at + qsizetype(size) > _bytes.size()) {
            _ok = false;
            return {};
        }
        const QByteArray out = _bytes.mid(_at, qsizetype(size));
        _at += qsizetype(size);
        return out;
    }
    // A length, then that many bytes of UTF-8. If the length cannot be read it counts as 0 and the
    // text is empty, with ok() already false.
    QString text() { return QString::fromUtf8(bytes(number())); }
    // Has no bound check of its own: at_end() must be false before the call, as the loop in
    // read_log makes sure.
    char kind() { return _bytes.at(_at++); }

private:
    QByteArray _bytes;
    qsizetype _at = 0;
    bool _ok = true;
};

// Returns the events in the order of the log; a file that cannot be opened gives an empty list.
QList<Event> read_log(const QString &file)
{
    QFile log(file);
    if (!log.open(QIODevice::ReadOnly))
        return {};
    LogReader reader(log.readAll());
    QList<Event> events;
    while (!reader.at_end() && reader.ok()) {
        Event event;
        event.kind = reader.kind();
        switch (event.kind) {
        case 'O':
            event.fd = reader.number();
            event.path = reader.text();
            event.number = reader.number();
            break;
        case 'W':
            event.fd = reader.number();
            event.offset = reader.number();
            // The inner call reads the length and the outer one the bytes after it, so the stored
            // order is descriptor, offset, length, bytes.
            event.data = reader.bytes(reader.number());
            break;
        case 'T':
            event.fd = reader.number();
            event.number = reader.number();
            break;
        case 'S':
        case 'C':
            event.fd = reader.number();
            break;
        case 'F':
            event.fd = reader.number();
            event.path = reader.text();
            break;
        case 'R':
        case 'L':
            event.path = reader.text();
            event.path2 = reader.text();
            break;
        default:   // 'U', 'D', 'M', 'K'
            event.path = reader.text();
            break;
        }
        // An event cut short by the end of the log is dropped, and the loop then stops on ok().
        if (reader.ok())
            events << event;
    }
    return events;
}

struct DataOp {
    bool truncate = false;
    qint64 offset = 0;   // the size, for a truncate
    QByteArray bytes;
};

// Changes a file's bytes as a write or truncate would, filling any gap with zeros, since resize
// leaves new bytes undefined. Four bytes written at offset 10 of a 6-byte file give 14 bytes, with
// 6 to 9 zero.
void apply(QByteArray &content, const DataOp &op)
{
    if (op.truncate) {
        const qsizetype old = content.size();
        content.resize(op.offset);
        if (op.offset > old)
            std::fill(content.begin() + old, content.end(), '\0');
        return;
    }
    const qint64 end = op.offset + op.bytes.size();
    if (end > content.size()) {
        const qsizetype old = content.size();
        content.resize(end);
        std::fill(content.begin() + old, content.end(), '\0');
    }
    memcpy(content.data() + op.offset, op.bytes.constData(), size_t(op.bytes.size()));
}

// A file's contents apart from its names. Applying pending in order to synced gives current;
// Replay::data and the sync in Replay::step keep this true, and the torn states are built on it.
struct Inode {
    QByteArray current;
    QByteArray synced;
    QList<DataOp> pending;   // since the last sync, in order
};

// Stands where a file has its inode number. It is negative so that it can never be an index into
// the inodes.
constexpr int folder_entry = -1;
using Names = QMap<QString, int>;   // path under the root -> inode, or folder_entry

// One change to the names. The inode is read only for 'N'; the other kinds find it through path.
struct MetaOp {
    char kind;   // 'N' a new file, 'R', 'L', 'U', 'M', 'D'
    QString path;
    QString path2;
    int inode = 0;
};

QString parent_of(const QString &path) { return path.left(path.lastIndexOf(u'/')); }

void apply(Names &names, const MetaOp &op)
{
    switch (op.kind) {
    case 'N':
        names.insert(op.path, op.inode);
        break;
    // Both names now lead to the same inode, so a write or sync through either shows under both.
    case 'L':
        if (names.contains(op.path))
            names.insert(op.path2, names.value(op.path));
        break;
    case 'R': {
        if (!names.contains(op.path))
            break;
        // Taken out before the new name goes in, and the insert below replaces whatever path2
        // named. The replaced inode stays in Replay's list, since an earlier set of names may
        // still lead to it.
        const int inode = names.take(op.path);
        if (inode == folder_entry) {
            const QString prefix = op.path + u'/';
            // A folder takes its contents along: renaming a to b turns a/x into b/x. keys() is a
            // copy, which lets the loop change the map while it runs.
            const QStringList inside = names.keys();
            for (const QString &name : inside) {
                if (name.startsWith(prefix))
                    names.insert(op.path2 + name.mid(op.path.size()), names.take(name));
            }
        }
        names.insert(op.path2, inode);
        break;
    }
    case 'M':
        names.insert(op.path, folder_entry);
        break;
    // Removes this one entry only; names below a folder are left as they are.
    default:   // 'U', 'D'
        names.remove(op.path);
        break;
    }
}

// A state after a power cut: each file's path under the root and its bytes.
using State = QMap<QString, QByteArray>;

// Identifies a state for the cache in check. The acknowledged count is part of it because the same
// files can be right before an acknowledgement and wrong after it. The map is sorted, so equal
// states give equal keys.
QByteArray state_key(const State &state, int acked)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(QByteArray::number(acked));
    for (auto file = state.cbegin(); file != state.cend(); ++file) {
        hash.addData(file.key().toUtf8());
        hash.addData(QByteArray::number(file.value().size()));
        hash.addData(QCryptographicHash::hash(file.value(), QCryptographicHash::Sha1));
    }
    return hash.result();
}

QByteArray hex_sha1(const QByteArray &bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex(); }

// Relative to the root, in the form Replay gives its names. The three are initialised from top to
// bottom, so the two below may build on this one.
const QString data_folder = QStringLiteral("appdata/Kavimor/");
const QString database = data_folder + QStringLiteral("database.db");
const QString backup_folder = data_folder + QStringLiteral("backup/");

// The promises of the paths, each state checked after the engine's own recovery.
class Promises {
public:
    Promises(QString scenario, State initial, State final, QStringList acks)
        : _scenario(std::move(scenario)), _initial(std::move(initial)), _final(std::move(final)), _acks(std::move(acks))
    {
        // Counted in the body, when every member exists, because sound_copies also fills the cache
        // _sound_copy.
        _initial_copies = sound_copies(_initial).size();
    }

    // Empty when the state keeps every promise; otherwise the one it breaks. `acked` counts the
    // steps acknowledged before the power cut, the start included.
    QString broken(const State &state, int acked)
    {
        // The exit copy has to keep the promises of the database as well as those of the copies,
        // so it appears in both of the first two tests.
        if (_scenario == QLatin1String("store writes") || _scenario == QLatin1String("exit copy")) {
            if (QString database_broken = database_promise(state, acked); !database_broken.isEmpty())
                return database_broken;
        }
        if (_scenario == QLatin1String("exit copy") || _scenario == QLatin1String("restore")) {
            const QStringList copies = sound_copies(state);
            // Holds in the middle of the work too: an old copy may go only when a sound new one
            // already counts. With thirty at the start, 29 is a broken promise.
            if (copies.size() < _initial_copies)
                return QStringLiteral("%1 sound copies where there were %2").arg(copies.size()).arg(_initial_copies);
            // Equal counts mean that the last step was acknowledged, and from then on the copies
            // of the final state must be there.
            if (_scenario == QLatin1String("exit copy") && acked == _acks.size()) {
                for (const QString &made : sound_copies(_final)) {
                    if (!copies.contains(made))
                        return QStringLiteral("the acknowledged exit copy %1 is missing or unsound").arg(made);
                }
            }
        }
        if (_scenario == QLatin1String("export")) {
            // The start is acknowledgement 1, so step n is acknowledged when acked exceeds n. The
            // workbook is step 1 and must be whole from acked 2; the report is step 2 and must be
            // whole from acked 3.
            int step = 0;
            for (const QString &file : {QStringLiteral("docs/tasks.xlsx"), QStringLiteral("docs/report.pdf")}) {
                ++step;
                const QByteArray bytes = state.value(file);
                // value() gives empty bytes for a missing file, so contains() keeps an absent file
                // from passing as an empty one.
                const bool whole = state.contains(file) && bytes == _final.value(file);
                const bool old = state.contains(file) && bytes == _initial.value(file);
                if (acked > step && !whole)
                    return file + QStringLiteral(" is not the whole acknowledged export (%1 bytes)").arg(bytes.size());
                if (!whole && !old)
                    return file + QStringLiteral(" is neither the old file nor the whole new one (%1 bytes, %2)")
                                      .arg(bytes.size())
                                      .arg(state.contains(file) ? QStringLiteral("present") : QStringLiteral("absent"));
            }
        }
        if (_scenario == QLatin1String("restore") || _scenario == QLatin1String("fresh start"))
            return replace_promise(state, acked);
        return {};
    }

private:
    // What the engine makes of one pair of database and journal. If it throws a DbError, sound
    // stays false and rows_hash stays empty.
    struct Recovered {
        bool sound = false;
        QByteArray rows_hash;
        QString detail;
    };

    // The database and its journal as the engine finds them at the next open: a hot journal is
    // rolled back into the file first.
    Recovered recovered(const State &state)
    {
        const QByteArray journal_name = (database + QStringLiteral("-journal")).toUtf8();
        QCryptographicHash key(QCryptographicHash::Sha1);
        // Both files go into the key, with "absent" for a missing one, so a missing journal and an
        // empty one are told apart.
        for (const QString &suffix : {QString(), QStringLiteral("-journal")}) {
            const QString name = database + suffix;
            key.addData(state.contains(name) ? hex_sha1(state.value(name)) : QByteArray("absent"));
        }
        const QByteArray id = key.result();
        // Many states differ only in other files; they share one recovery, which is the costly
        // part.
        if (const auto known = _recovered.constFind(id); known != _recovered.cend())
            return *known;
        Recovered result;
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("database.db"));
        // Copied out under matching names, since SQLite finds a journal by the database's name
        // plus "-journal". Each file closes at the end of its turn, before the connection opens.
        for (const QString &suffix : {QString(), QStringLiteral("-journal")}) {
            if (!state.contains(database + suffix))
                continue;
            QFile out(file + suffix);
            out.open(QIODevice::WriteOnly);
            out.write(state.value(database + suffix));
        }
        try {
            {
                // Rolling a journal back writes to the database, so a read-only connection would
                // not do.
                Connection db(file, Connection::Mode::read_write);
                // SQLite opens a file lazily; this first read is what makes it look for a hot
                // journal and roll it back.
                db.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
                const IntegrityReport report = check_integrity(db);
                result.sound = report.state == Integrity::sound;
                result.detail = report.detail;
            }
            // Runs after the block has closed the connection, so it reads the recovered file
            // through a connection of its own.
            result.rows_hash = hex_sha1(fingerprint(file));
        } catch (const DbError &error) {
            result.detail = error.text();
        }
        _recovered.insert(id, result);
        return result;
    }

    // The database must exist, pass the integrity check after recovery and hold the rows of a step
    // that the log allows at this moment.
    QString database_promise(const State &state, int acked)
    {
        if (!state.contains(database))
            return QStringLiteral("no database.db");
        const Recovered db = recovered(state);
        if (!db.sound)
            return QStringLiteral("database.db fails the check: ") + db.detail;
        // The last acknowledged write is there; the one under way may be there too.
        const QByteArray acknowledged = _acks.value(acked - 1).mid(4).toUtf8();
        const QByteArray under_way = _acks.value(acked).mid(4).toUtf8();
        if (db.rows_hash != acknowledged && db.rows_hash != under_way)
            return QStringLiteral("database.db does not hold the acknowledged write %1").arg(acked - 1);
        return {};
    }

    // The database's name always holds the damaged file or the whole new one, the acknowledged
    // new one after the acknowledgement, and the damaged file's bytes are never gone.
    QString replace_promise(const State &state, int acked)
    {
        const QByteArray damaged = _initial.value(database);
        const QByteArray restored = _final.value(database);
        if (!state.contains(database))
            return QStringLiteral("no database.db");
        const QByteArray bytes = state.value(database);
        if (bytes != damaged && bytes != restored)
            return QStringLiteral("database.db is neither the damaged file nor the whole new one (%1 bytes)").arg(bytes.size());
        if (acked == _acks.size() && bytes != restored)
            return QStringLiteral("the acknowledged new database is not in place");
        // The right bytes are not enough: a journal left over from the old database would be
        // rolled back into the new file at the next open. The rows read beside this state's
        // journal are therefore compared with those read from the file alone.
        if (bytes == restored) {
            State alone;
            alone.insert(database, restored);
            if (recovered(state).rows_hash != recovered(alone).rows_hash)
                return QStringLiteral("the new database reads other rows than it was written with");
        }
        bool kept = false;
        // Any name in the data folder will do, the database's own included, so the damaged file
        // may be moved aside but not lost.
        for (auto file = state.cbegin(); file != state.cend(); ++file)
            kept = kept || (file.key().startsWith(data_folder) && file.value() == damaged);
        if (!kept)
            return QStringLiteral("the damaged file is gone");
        return {};
    }

    // Names of the copies in the backup folder that pass the integrity check. Results are
    // remembered by content, so a copy that appears in thousands of states, or under another name,
    // is checked once.
    QStringList sound_copies(const State &state)
    {
        QStringList sound;
        for (auto file = state.cbegin(); file != state.cend(); ++file) {
            if (!file.key().startsWith(backup_folder) || !is_backup_name(file.key().mid(backup_folder.size())))
                continue;
            const QByteArray id = hex_sha1(file.value());
            auto known = _sound_copy.constFind(id);
            if (known == _sound_copy.cend()) {
                QTemporaryDir folder;
                const QString copy = folder.filePath(QStringLiteral("copy.db"));
                QFile out(copy);
                out.open(QIODevice::WriteOnly);
                out.write(file.value());
                // Closed so that all bytes are in the file before the check opens it.
                out.close();
                known = _sound_copy.insert(id, check_file_integrity(copy, true).state == Integrity::sound);
            }
            if (*known)
                sound << file.key();
        }
        return sound;
    }

    QString _scenario;
    State _initial;
    State _final;
    QStringList _acks;
    qsizetype _initial_copies = 0;
    QHash<QByteArray, Recovered> _recovered;
    QHash<QByteArray, bool> _sound_copy;
};

// Replays the log, building the states a power cut may leave after each call.
class Replay {
public:
    // Everything in the snapshot counts as already on disk: current and synced are equal and
    // nothing is pending. The first entry of _prefix_names is the set of names before any change.
    Replay(const QString &root, const QString &snapshot) : _root(QDir(root).absolutePath())
    {
        QDirIterator entries(snapshot, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (entries.hasNext()) {
            const QString path = entries.next();
            const QString name = QDir(snapshot).relativeFilePath(path);
            if (entries.fileInfo().isDir()) {
                _initial.insert(name, folder_entry);
            } else {
                QFile file(path);
                file.open(QIODevice::ReadOnly);
                const QByteArray bytes = file.readAll();
                _inodes.push_back({bytes, bytes, {}});
                _initial.insert(name, int(_inodes.size() - 1));
            }
        }
        _live = _initial;
        _prefix_names.push_back(_initial);
    }

    // Calls visit(state, acknowledged steps) for each state until it returns false.
    template <typename Visit> void run(const QList<Event> &events, Visit &&visit)
    {
        // The state before the first call is visited as well.
        bool going = visit_point(visit);
        for (const Event &event : events) {
            // step comes first in the condition, so the replay goes on after the visitor has
            // stopped, and final_state() and acks() still cover the whole log.
            if (step(event) && going)
                going = visit_point(visit);
        }
    }

    // Every file's final bytes under its final name.
    State final_state() const { return state_of(_prefix_names.back(), [this](int inode) { return _inodes[inode].current; }); }
    State initial_state() const { return state_of(_initial, [this](int inode) { return _inodes[inode].synced; }); }
    int acked() const { return _acked; }
    QStringList acks() const { return _acks; }

private:
    // Comparing with the slash included keeps a neighbour such as /tmp/rootx out of /tmp/root. The
    // root itself and paths outside it give an empty string.
    QString name_of(const QString &path) const
    {
        return path.startsWith(_root + u'/') ? path.mid(_root.size() + 1) : QString();
    }

    // The caller's function picks the bytes for each inode, so one set of names serves the synced,
    // current and torn states. Folders are left out.
    template <typename Content> State state_of(const Names &names, Content &&content) const
    {
        State state;
        for (auto entry = names.cbegin(); entry != names.cend(); ++entry) {
            if (entry.value() != folder_entry)
                state.insert(entry.key(), content(entry.value()));
        }
        return state;
    }

    // Applies one call; true when it changed what a power cut may leave.
    bool step(const Event &event)
    {
        switch (event.kind) {
        case 'K':
            // Other marks, such as "start", are not counted.
            if (event.path.startsWith(QLatin1String("ack "))) {
                ++_acked;
                _acks << event.path;
            }
            return false;
        case 'O': {
            const QString name = name_of(event.path);
            const bool folder = event.number & 4;
            if (folder) {
                // A folder's descriptor is kept with its name, which a later sync needs to find
                // the changes made in that folder.
                _fds.insert(event.fd, {folder_entry, name});
                return false;
            }
            if (event.number & 8) {
                // A file without a name yet.
                _inodes.push_back({});
                // No name change is recorded, so the file appears in no state until an 'F' event
                // names it.
                _fds.insert(event.fd, {int(_inodes.size() - 1), QString()});
                return false;
            }
            // -2 for an unknown name differs from folder_entry, but both are below zero and lead
            // to a new inode below.
            int inode = _live.value(name, -2);
            bool changed = false;
            if ((event.number & 1) || inode < 0) {
                _inodes.push_back({});
                inode = int(_inodes.size() - 1);
                meta({'N', name, {}, inode});
                changed = true;
            }
            _fds.insert(event.fd, {inode, name});
            if (event.number & 2) {
                // Emptying at open is a pending change like any write: until the file is synced, a
                // power cut may bring the old bytes back.
                data(inode, {true, 0, {}});
                changed = true;
            }
            return changed;
        }
        case 'W':
        case 'T': {
            // Descriptors whose open was not recorded are ignored, and so are folders.
            const auto open = _fds.constFind(event.fd);
            if (open == _fds.cend() || open->first == folder_entry)
                return false;
            data(open->first, event.kind == 'W' ? DataOp{false, qint64(event.offset), event.data}
                                                : DataOp{true, qint64(event.number), {}});
            return true;
        }
        case 'S': {
            const auto open = _fds.constFind(event.fd);
            if (open == _fds.cend())
                return false;
            if (open->first == folder_entry) {
                // Every name change in the folder so far now holds, and all that came before it.
                for (qsizetype i = _meta.size() - 1; i >= _bound; --i) {
                    const MetaOp &op = _meta[i];
                    // A rename or link touches two folders, and syncing either of them settles it.
                    // If the last match is at index 3, _bound becomes 4 and the changes before it
                    // are taken to hold too.
                    if (parent_of(op.path) == open->second || (!op.path2.isEmpty() && parent_of(op.path2) == open->second)) {
                        _bound = i + 1;
                        break;
                    }
                }
            } else {
                Inode &inode = _inodes[open->first];
                // Only the bytes are settled here. _bound stays as it is, so a new file's name can
                // still be lost until its folder is synced.
                inode.synced = inode.current;
                inode.pending.clear();
            }
            return true;
        }
        case 'C':
            // Closing settles nothing: pending writes stay with the inode. The entry goes because
            // the number may be used again by a later open.
            _fds.remove(event.fd);
            return false;
        case 'F': {
            const auto open = _fds.constFind(event.fd);
            if (open == _fds.cend() || open->first == folder_entry)
                return false;
            // Gives an existing inode a name. Writes not yet synced stay pending, so the name can
            // survive without them.
            meta({'N', name_of(event.path), {}, open->first});
            return true;
        }
        case 'R':
        case 'L':
            meta({event.kind, name_of(event.path), name_of(event.path2), 0});
            return true;
        default:   // 'U', 'D', 'M'
            meta({event.kind, name_of(event.path), {}, 0});
            return true;
        }
    }

    // Every name change has to pass through here, which keeps _prefix_names one longer than _meta.
    void meta(const MetaOp &op)
    {
        _meta.push_back(op);
        apply(_live, op);
        _prefix_names.push_back(_live);
    }

    // Every change of bytes has to pass through here, so that pending still leads from synced to
    // current.
    void data(int inode, const DataOp &op)
    {
        apply(_inodes[inode].current, op);
        _inodes[inode].pending.push_back(op);
    }

    // The states of this point: names as every prefix from the last synced folder change on,
    // with all unsynced bytes there or none; and, for the names at both ends of that range, each
    // file's unsynced writes there up to one of them, that one left out or cut at a sector.
    template <typename Visit> bool visit_point(Visit &visit) const
    {
        const qsizetype all = _meta.size();
        // Names after the first p changes. With _bound at 4 and five changes in all, p is 4 and 5,
        // and each is visited with the current and with the synced bytes.
        for (qsizetype p = _bound; p <= all; ++p) {
            const Names &names = _prefix_names[p];
            if (!visit(state_of(names, [this](int inode) { return _inodes[inode].current; }), _acked)
                || !visit(state_of(names, [this](int inode) { return _inodes[inode].synced; }), _acked))
                return false;
        }
        // When no name change is open the two ends are the same, and one pass is enough.
        QList<qsizetype> ends{_bound};
        if (all != _bound)
            ends << all;
        for (qsizetype p : ends) {
            const Names &names = _prefix_names[p];
            // A file with two names appears twice in the map, but its writes need to be taken
            // apart only once.
            QSet<int> seen;
            for (const int inode : names) {
                if (inode == folder_entry || seen.contains(inode) || _inodes[inode].pending.isEmpty())
                    continue;
                seen.insert(inode);
                const Inode &file = _inodes[inode];
                // At the start of turn j this holds the synced bytes with the first j pending
                // changes applied.
                QByteArray partial = file.synced;
                for (qsizetype j = 0; j < file.pending.size(); ++j) {
                    const DataOp &op = file.pending[j];
                    if (j > 0 && !visit(with(names, inode, partial), _acked))
                        return false;
                    if (!op.truncate) {
                        // The sector boundary at or before the middle of the write. For 1000 bytes
                        // at offset 100 the middle is 600 and the cut 512, so 412 bytes arrive.
                        // For 300 bytes at offset 0 the cut is 0, and no torn state is made.
                        const qint64 cut = ((op.offset + op.bytes.size() / 2) / sector) * sector;
                        if (cut > op.offset && cut < op.offset + op.bytes.size()) {
                            // A copy, because the next turn needs partial with the whole write and
                            // not the torn one.
                            QByteArray torn = partial;
                            apply(torn, DataOp{false, op.offset, op.bytes.left(cut - op.offset)});
                            if (!visit(with(names, inode, torn), _acked))
                                return false;
                        }
                    }
                    apply(partial, op);
                }
            }
        }
        return true;
    }

    // One file gets the given bytes and the others their current ones, so a broken promise can be
    // traced to that file's writes.
    State with(const Names &names, int changed, const QByteArray &bytes) const
    {
        return state_of(names, [&](int inode) { return inode == changed ? bytes : _inodes[inode].current; });
    }

    QString _root;
    Names _initial;
    Names _live;
    // Names refer to these by index, so entries are only added and never removed or moved.
    std::vector<Inode> _inodes;
    std::vector<MetaOp> _meta;
    // Entry p holds the names after the first p changes of _meta.
    std::vector<Names> _prefix_names;
    // How many name changes are sure to survive. It only grows, and names are tried from here up
    // to the latest change.
    qsizetype _bound = 0;
    // Open descriptors: the inode, or folder_entry, and the name at the time of opening.
    QHash<quint64, std::pair<int, QString>> _fds;
    int _acked = 0;
    QStringList _acks;
};

} // namespace

// A negative enough sets no limit; otherwise the replay stops handing out states once that many
// broken ones were counted.
Result check(const QString &scenario, const QString &log, const QString &root, const QString &snapshot, qint64 enough)
{
    const QList<Event> events = read_log(log);
    // A first pass finds the final state and every acknowledgement, which the promises need.
    Replay first(root, snapshot);
    // The states themselves are ignored; only what the replay has gathered by its end is wanted.
    first.run(events, [](const State &, int) { return true; });
    Promises promises(scenario, first.initial_state(), first.final_state(), first.acks());

    Result result;
    // Each different state is judged once. Repeats take their verdict from here but still count in
    // tried and broken.
    QHash<QByteArray, QString> checked;
    // A new replay, since the first one already stands at the end of the log.
    Replay replay(root, snapshot);
    qint64 point = 0;
    replay.run(events, [&](const State &state, int acked) {
        if (enough >= 0 && result.broken >= enough)
            return false;
        ++result.tried;
        ++point;
        const QByteArray key = state_key(state, acked);
        auto known = checked.constFind(key);
        if (known == checked.cend())
            known = checked.insert(key, promises.broken(state, acked));
        if (known->isEmpty())
            return true;
        ++result.broken;
        // Five examples are kept, while the count goes on.
        if (result.examples.size() < 5)
            result.examples << QStringLiteral("state %1 (after %2 acknowledged): %3; files: %4")
                                   .arg(point)
                                   .arg(acked - 1)
                                   .arg(*known, QStringList(state.keys()).join(QStringLiteral(", ")));
        return true;
    });
    return result;
}

} // namespace power_cut
