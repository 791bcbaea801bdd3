// A preload library that records what a program does to the files under one folder, so that the
// states a power cut may leave can be built afterwards (see power_cut.h). It passes every call on
// unchanged and appends a record of each one that changes a file, a name or what is on the disk.
//
// KAVIMOR_RECORD_LOG    the log file (appended to)
// KAVIMOR_RECORD_ROOT   only files and folders under this absolute folder are recorded
// KAVIMOR_RECORD_SYNCS  "0": syncs are not recorded, as if the program made none
//
// Recording starts at the program's first kavimor_record_mark("start") and the program marks the
// moments that matter to the checker with further marks. It keeps to plain C calls, since it runs
// inside every call of the program.

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <linux/fs.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

// Descriptors numbered at or above this have no slot: opens leave them unmarked and is_tracked
// refuses them, so calls on them pass through unrecorded.
constexpr int max_fd = 65536;
// What each descriptor is: 0 not ours, 1 a file under the root, 2 a folder under the root.
unsigned char tracked[max_fd];
// Held across both the real call and its record wherever a file or a name changes, so the log's
// order is the order in which the changes took effect. Being recursive, it lets a thread that
// already holds it enter another wrapper without deadlock.
pthread_mutex_t lock = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;
// Stays -1 when the environment is not set up or the log cannot be opened; active() is then false
// for good and the wrappers only pass calls on.
int log_fd = -1;
// Set by the "start" mark and not cleared again. Descriptors opened before it stay unmarked, so
// writes through them are not logged even after the mark.
bool recording = false;
bool record_syncs = true;
char root[PATH_MAX];
size_t root_length = 0;
bool initialised = false;

// RTLD_NEXT finds the next definition of the name after this library, which is the C library's; a
// plain call by name would come back into the wrapper. The caller must give the exact function
// type, as nothing checks the cast.
template <typename F> F real(const char *name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

using write_fn = ssize_t (*)(int, const void *, size_t);
using pread_fn = ssize_t (*)(int, void *, size_t, off_t);

// Appends bytes to the log through the real write. A short write moves on by what was taken, an
// interrupted one is tried again, and any other error or a zero ends it quietly, so the recorded
// program does not notice.
void put_raw(const void *data, size_t size)
{
    static write_fn real_write = real<write_fn>("write");
    const char *bytes = static_cast<const char *>(data);
    while (size > 0) {
        const ssize_t n = real_write(log_fd, bytes, size);
        if (n <= 0) {
            if (n < 0 && errno == EINTR)
                continue;
            return;
        }
        bytes += n;
        size -= size_t(n);
    }
}

// A record: its kind, then fields, each a 64-bit number or a length and bytes. It is built whole
// in memory and written at once, so two threads never interleave.
struct Record {
    // Holds a whole record of names or numbers: two paths, each shorter than PATH_MAX (4096 on
    // Linux), take a little over 8 KB of the 64 KB.
    char buffer[1 << 16];
    size_t size = 0;
    char *big = nullptr;   // a write larger than the buffer
    size_t big_size = 0;
};

// Runs on first use from active() or a mark. Both the log and the root must be set, or nothing is
// ever recorded.
void init()
{
    if (initialised)
        return;
    // Set before the work, so a failed setup is not tried again on every later call.
    initialised = true;
    const char *log = getenv("KAVIMOR_RECORD_LOG");
    const char *folder = getenv("KAVIMOR_RECORD_ROOT");
    const char *syncs = getenv("KAVIMOR_RECORD_SYNCS");
    if (!log || !folder)
        return;
    using open_fn = int (*)(const char *, int, ...);
    // Uses the real open, so the log's descriptor is not looked at by do_open and gets no mark.
    // Close-on-exec keeps it out of programs started with exec.
    log_fd = real<open_fn>("open")(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    strncpy(root, folder, sizeof root - 1);
    root_length = strlen(root);
    // resolve() expects the root without a slash at its end: "/tmp/r/" becomes "/tmp/r", so that
    // "/tmp/r/x" has its slash right after the root's length.
    while (root_length > 1 && root[root_length - 1] == '/')
        root[--root_length] = 0;
    record_syncs = !(syncs && strcmp(syncs, "0") == 0);
}

// Needs the lock held, as it may run init() and reads the state that the start mark changes.
bool active()
{
    init();
    return recording && log_fd >= 0;
}

// `path` made absolute against `dirfd` (AT_FDCWD or an open folder) without resolving links,
// and "." and ".." folded; false when it is not under the root.
bool resolve(int dirfd, const char *path, char *out)
{
    // Twice PATH_MAX, since a base folder and a relative path, each up to PATH_MAX, are joined
    // here.
    char joined[PATH_MAX * 2];
    if (!path)
        return false;
    if (path[0] == '/') {
        strncpy(joined, path, sizeof joined - 1);
        joined[sizeof joined - 1] = 0;
    } else {
        char base[PATH_MAX];
        if (dirfd == AT_FDCWD) {
            if (!getcwd(base, sizeof base))
                return false;
        } else {
            // The kernel's link for an open folder gives its path, which is what a relative name
            // in the *at calls starts from.
            char link[64];
            snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd);
            const ssize_t n = readlink(link, base, sizeof base - 1);
            if (n <= 0)
                return false;
            // readlink does not end the text with a null, hence the one byte kept free above.
            base[n] = 0;
        }
        snprintf(joined, sizeof joined, "%s/%s", base, path);
    }
    // Fold the parts.
    size_t length = 0;
    out[0] = 0;
    char *save = nullptr;
    // strtok_r skips empty parts, so "a//b" gives "/a/b".
    for (char *part = strtok_r(joined, "/", &save); part; part = strtok_r(nullptr, "/", &save)) {
        if (strcmp(part, ".") == 0)
            continue;
        // Drops the last part with its slash: from "/a/b" the length goes 4, 3, then 2, leaving
        // "/a". At the top there is nothing to drop and ".." changes nothing.
        if (strcmp(part, "..") == 0) {
            while (length > 0 && out[length - 1] != '/')
                --length;
            if (length > 0)
                --length;
            out[length] = 0;
            continue;
        }
        const size_t n = strlen(part);
        // Leaves room for the slash, the part and the closing null; a longer path counts as not
        // ours.
        if (length + n + 2 >= PATH_MAX)
            return false;
        out[length++] = '/';
        memcpy(out + length, part, n);
        length += n;
        out[length] = 0;
    }
    if (length == 0) {
        out[0] = '/';
        out[1] = 0;
        length = 1;
    }
    // The character after the root must end the path or be a slash: with root "/tmp/r", "/tmp/r"
    // and "/tmp/r/x" match but "/tmp/rx" does not.
    return strncmp(out, root, root_length) == 0 && (out[root_length] == 0 || out[root_length] == '/');
}

// Appends to the buffer only if the whole field fits. Larger data must go through `big`, as
// record_written does.
void add(Record &r, const void *data, size_t size)
{
    if (r.size + size > sizeof r.buffer)
        return;
    memcpy(r.buffer + r.size, data, size);
    r.size += size;
}

// Eight bytes in the machine's own byte order, so the log is to be read on the same kind of
// machine.
void add_number(Record &r, uint64_t value) { add(r, &value, sizeof value); }

// The length goes first and no closing null is stored: a mark "start" makes a record of 1 + 8 + 5
// = 14 bytes.
void add_text(Record &r, const char *text)
{
    const size_t n = strlen(text);
    add_number(r, n);
    add(r, text, n);
}

void begin(Record &r, char kind)
{
    r.size = 0;
    add(r, &kind, 1);
}

// Writes the buffer and then any large data, which belongs right behind it. The caller's lock
// keeps another thread's record from coming between the two.
void finish(Record &r)
{
    put_raw(r.buffer, r.size);
    if (r.big) {
        put_raw(r.big, r.big_size);
        free(r.big);
        // The record is reused, so a pointer left here would be written and freed again with the
        // next one.
        r.big = nullptr;
    }
}

// One per thread and reused, which keeps 64 KB off the stack of whatever code makes the call.
thread_local Record record;

void record_path(char kind, const char *path)
{
    begin(record, kind);
    add_text(record, path);
    finish(record);
}

void record_two(char kind, const char *from, const char *to)
{
    begin(record, kind);
    add_text(record, from);
    add_text(record, to);
    finish(record);
}

// Bytes now at [offset, offset + size) of the descriptor, read back after a write.
void record_written(int fd, uint64_t offset, const void *data, size_t size)
{
    begin(record, 'W');
    add_number(record, uint64_t(fd));
    add_number(record, offset);
    add_number(record, size);
    // The kind and three numbers take 25 bytes, so up to 65,511 bytes of data fit in the buffer;
    // more goes to a separate copy that finish() writes and frees.
    if (record.size + size <= sizeof record.buffer) {
        add(record, data, size);
    } else {
        record.big = static_cast<char *>(malloc(size));
        if (!record.big)
            return;
        memcpy(record.big, data, size);
        record.big_size = size;
    }
    finish(record);
}

// For calls where the written bytes are not at hand in one piece. pread leaves the file position
// alone, so the program's next write lands where it would have without the recorder.
void record_read_back(int fd, uint64_t offset, size_t size)
{
    static pread_fn real_pread = real<pread_fn>("pread64");
    char *bytes = static_cast<char *>(malloc(size ? size : 1));
    if (!bytes)
        return;
    size_t got = 0;
    while (got < size) {
        const ssize_t n = real_pread(fd, bytes + got, size - got, off_t(offset + got));
        if (n <= 0)
            break;
        got += size_t(n);
    }
    // The size recorded is what was read back, so the length field and the bytes behind it agree.
    record_written(fd, offset, bytes, got);
    free(bytes);
}

void record_number(char kind, int fd, uint64_t value)
{
    begin(record, kind);
    add_number(record, uint64_t(fd));
    add_number(record, value);
    finish(record);
}

// True for folders as well as files, so that a sync of a folder is logged too.
bool is_tracked(int fd) { return fd >= 0 && fd < max_fd && tracked[fd] != 0; }

// After an open: what it created or emptied, and whether the descriptor is ours.
void opened(int fd, const char *path, bool existed, int flags)
{
    // O_TMPFILE includes the O_DIRECTORY bit, so all its bits must match; testing for any of them
    // would take an ordinary folder open for a nameless file.
    if ((flags & O_TMPFILE) == O_TMPFILE) {
        // A file without a name in the folder `path`, until a link gives it one.
        if (fd >= max_fd)
            return;
        tracked[fd] = 1;
        begin(record, 'O');
        add_number(record, uint64_t(fd));
        add_text(record, path);
        add_number(record, 8);
        finish(record);
        return;
    }
    if (fd < 0 || fd >= max_fd)
        return;
    struct stat info;
    const bool folder = fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
    tracked[fd] = folder ? 2 : 1;
    begin(record, 'O');
    add_number(record, uint64_t(fd));
    add_text(record, path);
    // The last field adds up what the open did: 1 made the file, 2 emptied it, 4 is a folder, and
    // 8, used above, a file without a name. O_CREAT with O_TRUNC gives 1 for a new file and 2 for
    // one that was there; the emptying has no other record.
    add_number(record, (existed ? 0 : 1) | ((flags & O_TRUNC) && existed && !folder ? 2 : 0) | (folder ? 4 : 0));
    finish(record);
}

// The way of all the open variants: `name` picks the real function and `at` its signature. As the
// name varies, the function is looked up on each call instead of being kept in a static.
int do_open(int dirfd, const char *path, int flags, mode_t mode, bool at, const char *name)
{
    using open_fn = int (*)(const char *, int, ...);
    using openat_fn = int (*)(int, const char *, int, ...);
    pthread_mutex_lock(&lock);
    char absolute[PATH_MAX];
    const bool ours = active() && resolve(dirfd, path, absolute);
    bool existed = true;
    if (ours) {
        struct stat info;
        // Must be asked before the real open, since afterwards a file just made looks like an old
        // one. lstat counts a symbolic link itself as an existing name.
        existed = lstat(absolute, &info) == 0;
    }
    const int fd = at ? real<openat_fn>(name)(dirfd, path, flags, mode) : real<open_fn>(name)(path, flags, mode);
    const int saved = errno;
    // The number may have belonged to a tracked file before; a stale mark would log writes to a
    // file outside the root.
    if (fd >= 0 && fd < max_fd)
        tracked[fd] = 0;
    if (ours && fd >= 0)
        opened(fd, absolute, existed, flags);
    pthread_mutex_unlock(&lock);
    // The lookups and the logging may change errno, and the program must see the value the real
    // open left.
    errno = saved;
    return fd;
}

mode_t mode_of(int flags, va_list args)
{
    if (flags & (O_CREAT | O_TMPFILE))
        return mode_t(va_arg(args, int));
    return 0;
}

// To be read before a write, which moves the position on.
uint64_t position(int fd) { return uint64_t(lseek(fd, 0, SEEK_CUR)); }

uint64_t end_of(int fd)
{
    struct stat info;
    return fstat(fd, &info) == 0 ? uint64_t(info.st_size) : 0;
}

} // namespace

extern "C" {

// Called by the recorded program itself. The default visibility keeps the name exported even in a
// build that hides symbols.
__attribute__((visibility("default"))) void kavimor_record_mark(const char *text)
{
    pthread_mutex_lock(&lock);
    init();
    // Set before active() is asked, so the "start" mark is itself logged, as the first record.
    if (strcmp(text, "start") == 0)
        recording = true;
    if (active())
        record_path('K', text);
    pthread_mutex_unlock(&lock);
}

int open(const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = mode_of(flags, args);
    va_end(args);
    return do_open(AT_FDCWD, path, flags, mode, false, "open");
}

int open64(const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = mode_of(flags, args);
    va_end(args);
    return do_open(AT_FDCWD, path, flags, mode, false, "open64");
}

int openat(int dirfd, const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = mode_of(flags, args);
    va_end(args);
    return do_open(dirfd, path, flags, mode, true, "openat");
}

int openat64(int dirfd, const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = mode_of(flags, args);
    va_end(args);
    return do_open(dirfd, path, flags, mode, true, "openat64");
}

int creat(const char *path, mode_t mode) { return open(path, O_CREAT | O_WRONLY | O_TRUNC, mode); }

int creat64(const char *path, mode_t mode) { return open64(path, O_CREAT | O_WRONLY | O_TRUNC, mode); }

// Later records name a file only by its descriptor number, so the log has to show where one use of
// a number ends and the next begins.
int close(int fd)
{
    static auto real_close = real<int (*)(int)>("close");
    pthread_mutex_lock(&lock);
    if (is_tracked(fd)) {
        // Cleared before the real close, because the number can be given out again as soon as that
        // returns.
        tracked[fd] = 0;
        if (active()) {
            begin(record, 'C');
            add_number(record, uint64_t(fd));
            finish(record);
        }
    }
    const int result = real_close(fd);
    const int saved = errno;
    pthread_mutex_unlock(&lock);
    errno = saved;
    return result;
}

ssize_t write(int fd, const void *data, size_t size)
{
    static write_fn real_write = real<write_fn>("write");
    // Output to other places, such as the terminal, skips the lock and the extra calls below.
    if (!is_tracked(fd))
        return real_write(fd, data, size);
    pthread_mutex_lock(&lock);
    const bool append = fcntl(fd, F_GETFL) & O_APPEND;
    // An appending write goes to the end whatever the position is: with 100 bytes in the file and
    // the position at 0, it starts at 100. Both values must be taken before the write changes
    // them.
    const uint64_t at = append ? end_of(fd) : position(fd);
    const ssize_t n = real_write(fd, data, size);
    const int saved = errno;
    // Only the bytes taken are logged: if 1,000 of 4,096 were written, the record holds 1,000. A
    // failed write leaves no record.
    if (n > 0 && active())
        record_written(fd, at, data, size_t(n));
    pthread_mutex_unlock(&lock);
    errno = saved;
    return n;
}

ssize_t pwrite64(int fd, const void *data, size_t size, off_t offset)
{
    static auto real_pwrite = real<ssize_t (*)(int, const void *, size_t, off_t)>("pwrite64");
    if (!is_tracked(fd))
        return real_pwrite(fd, data, size, offset);
    pthread_mutex_lock(&lock);
    const ssize_t n = real_pwrite(fd, data, size, offset);
    const int saved = errno;
    if (n > 0 && active())
        record_written(fd, uint64_t(offset), data, size_t(n));
    pthread_mutex_unlock(&lock);
    errno = saved;
    return n;
}

ssize_t pwrite(int fd, const void *data, size_t size, off_t offset) { return pwrite64(fd, data, size, offset); }

// The data lies in several pieces and a short write may end inside one, so it is read back from
// the file as a single run.
ssize_t writev(int fd, const struct iovec *parts, int count)
{
    static auto real_writev = real<ssize_t (*)(int, const struct iovec *, int)>("writev");
    if (!is_tracked(fd))
        return real_writev(fd, parts, count);
    pthread_mutex_lock(&lock);
    const bool append = fcntl(fd, F_GETFL) & O_APPEND;
    const uint64_t at = append ? end_of(fd) : position(fd);
    const ssize_t n = real_writev(fd, parts, count);
    const int saved = errno;
    if (n > 0 && active())
        record_read_back(fd, at, size_t(n));
    pthread_mutex_unlock(&lock);
    errno = saved;
    return n;
}

// The record holds the new size, whether the file shrinks or grows.
int ftruncate64(int fd, off_t size)
{
    static auto real_ftruncate = real<int (*)(int, off_t)>("ftruncate64");
    pthread_mutex_lock(&lock);
    const int result = real_ftruncate(fd, size);
    const int saved = errno;
    if (result == 0 && is_tracked(fd) && active())
        record_number('T', fd, uint64_t(size));
    pthread_mutex_unlock(&lock);
    errno = saved;
    return result;
}

int ftruncate(int fd, off_t size) { return ftruncate64(fd, size); }

int fallocate64(int fd, int mode, off_t offset, off_t size)
{
    static auto real_fallocate = real<int (*)(int, int, off_t, off_t)>("fallocate64");
    pthread_mutex_lock(&lock);
    // The size before the call is needed to tell growth: room for 8,192 bytes at the end of a
    // 4,096-byte file is logged as size 12,288. With FALLOC_FL_KEEP_SIZE the size stays and
    // nothing is logged.
    const uint64_t before = is_tracked(fd) ? end_of(fd) : 0;
    const int result = real_fallocate(fd, mode, offset, size);
    const int saved = errno;
    // Room made at the end reads as zeros: it grows the file as a truncate would.
    if (result == 0 && is_tracked(fd) && active() && end_of(fd) > before)
        record_number('T', fd, end_of(fd));
    pthread_mutex_unlock(&lock);
    errno = saved;
    return result;
}

int fallocate(int fd, int mode, off_t offset, off_t size) { return fallocate64(fd, mode, offset, size); }

// Shared end of fsync and fdatasync. The real sync has already run, outside the lock, so a slow
// one does not hold up other threads. A failed sync is not logged, as it promises nothing about
// the disk.
static int synced(int fd, int result)
{
    const int saved = errno;
    pthread_mutex_lock(&lock);
    if (result == 0 && is_tracked(fd) && active() && record_syncs) {
        begin(record, 'S');
        add_number(record, uint64_t(fd));
        finish(record);
    }
    pthread_mutex_unlock(&lock);
    errno = saved;
    return result;
}

int fsync(int fd)
{
    static auto real_fsync = real<int (*)(int)>("fsync");
    return synced(fd, real_fsync(fd));
}

int fdatasync(int fd)
{
    static auto real_fdatasync = real<int (*)(int)>("fdatasync");
    return synced(fd, real_fdatasync(fd));
}

// Logs a change of names after the real call, which runs while the arguments are evaluated, so
// errno on entry is that call's. A null `to` means a change with one name. The caller holds the
// lock.
static int named(char kind, int from_dir, const char *from, int to_dir, const char *to, int result)
{
    const int saved = errno;
    if (result == 0 && active()) {
        char a[PATH_MAX], b[PATH_MAX];
        // Works even though the old name may be gone by now, because resolve() folds the text of
        // the path and does not look the file up.
        const bool ours_a = resolve(from_dir, from, a);
        const bool ours_b = to ? resolve(to_dir, to, b) : false;
        if (ours_a && (to == nullptr || ours_b)) {
            if (to)
                record_two(kind, a, b);
            else
                record_path(kind, a);
        }
    }
    errno = saved;
    return result;
}

// The rename variants share the kind 'R' and differ only in the folders their relative names start
// from.
int renameat2(int from_dir, const char *from, int to_dir, const char *to, unsigned int flags)
{
    static auto real_renameat2 = real<int (*)(int, const char *, int, const char *, unsigned int)>("renameat2");
    pthread_mutex_lock(&lock);
    const int result = named('R', from_dir, from, to_dir, to, real_renameat2(from_dir, from, to_dir, to, flags));
    pthread_mutex_unlock(&lock);
    return result;
}

int renameat(int from_dir, const char *from, int to_dir, const char *to)
{
    static auto real_renameat = real<int (*)(int, const char *, int, const char *)>("renameat");
    pthread_mutex_lock(&lock);
    const int result = named('R', from_dir, from, to_dir, to, real_renameat(from_dir, from, to_dir, to));
    pthread_mutex_unlock(&lock);
    return result;
}

int rename(const char *from, const char *to)
{
    static auto real_rename = real<int (*)(const char *, const char *)>("rename");
    pthread_mutex_lock(&lock);
    const int result = named('R', AT_FDCWD, from, AT_FDCWD, to, real_rename(from, to));
    pthread_mutex_unlock(&lock);
    return result;
}

// The C library declares the names nonnull; the recorder stands in for every caller, and a null
// one must reach the real call as it is, so it checks them anyway.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnonnull-compare"
int linkat(int from_dir, const char *from, int to_dir, const char *to, int flags)
{
    static auto real_linkat = real<int (*)(int, const char *, int, const char *, int)>("linkat");
    pthread_mutex_lock(&lock);
    // A name for an open file (one made without a name): by the descriptor itself, or by its
    // /proc/self/fd link.
    int fd = -1;
    // With an empty path and this flag, the folder argument is the open file's own descriptor.
    if ((flags & AT_EMPTY_PATH) && from && from[0] == 0)
        fd = from_dir;
    else if (from && strncmp(from, "/proc/self/fd/", 14) == 0)
        fd = atoi(from + 14);
    int result;
    // Such a link is logged by descriptor because its source path says nothing useful:
    // "/proc/self/fd/7" lies outside the root, so named() would drop it. The number 7, read after
    // the 14-character prefix, leads back to the 'O' record of the nameless file.
    if (fd >= 0 && is_tracked(fd)) {
        result = real_linkat(from_dir, from, to_dir, to, flags);
        const int saved = errno;
        char b[PATH_MAX];
        if (result == 0 && active() && resolve(to_dir, to, b)) {
            begin(record, 'F');
            add_number(record, uint64_t(fd));
            add_text(record, b);
            finish(record);
        }
        errno = saved;
    } else {
        // An ordinary link between two names, or one from a descriptor that is not tracked.
        result = named('L', from_dir, from, to_dir, to, real_linkat(from_dir, from, to_dir, to, flags));
    }
    pthread_mutex_unlock(&lock);
    return result;
}
#pragma GCC diagnostic pop

int link(const char *from, const char *to)
{
    static auto real_link = real<int (*)(const char *, const char *)>("link");
    pthread_mutex_lock(&lock);
    const int result = named('L', AT_FDCWD, from, AT_FDCWD, to, real_link(from, to));
    pthread_mutex_unlock(&lock);
    return result;
}

// With AT_REMOVEDIR the call removes a folder, so it is logged as rmdir's 'D' and otherwise as
// unlink's 'U'.
int unlinkat(int dir, const char *path, int flags)
{
    static auto real_unlinkat = real<int (*)(int, const char *, int)>("unlinkat");
    pthread_mutex_lock(&lock);
    const int result =
        named((flags & AT_REMOVEDIR) ? 'D' : 'U', dir, path, AT_FDCWD, nullptr, real_unlinkat(dir, path, flags));
    pthread_mutex_unlock(&lock);
    return result;
}

int unlink(const char *path)
{
    static auto real_unlink = real<int (*)(const char *)>("unlink");
    pthread_mutex_lock(&lock);
    const int result = named('U', AT_FDCWD, path, AT_FDCWD, nullptr, real_unlink(path));
    pthread_mutex_unlock(&lock);
    return result;
}

// Goes through this library's own rmdir and unlink, where the removal is logged. If lstat fails,
// unlink runs and sets the error.
int remove(const char *path)
{
    struct stat info;
    // lstat and not stat, so a symbolic link to a folder is unlinked and not taken for the folder.
    if (lstat(path, &info) == 0 && S_ISDIR(info.st_mode))
        return rmdir(path);
    return unlink(path);
}

int rmdir(const char *path)
{
    static auto real_rmdir = real<int (*)(const char *)>("rmdir");
    pthread_mutex_lock(&lock);
    const int result = named('D', AT_FDCWD, path, AT_FDCWD, nullptr, real_rmdir(path));
    pthread_mutex_unlock(&lock);
    return result;
}

int mkdirat(int dir, const char *path, mode_t mode)
{
    static auto real_mkdirat = real<int (*)(int, const char *, mode_t)>("mkdirat");
    pthread_mutex_lock(&lock);
    const int result = named('M', dir, path, AT_FDCWD, nullptr, real_mkdirat(dir, path, mode));
    pthread_mutex_unlock(&lock);
    return result;
}

int mkdir(const char *path, mode_t mode)
{
    static auto real_mkdir = real<int (*)(const char *, mode_t)>("mkdir");
    pthread_mutex_lock(&lock);
    const int result = named('M', AT_FDCWD, path, AT_FDCWD, nullptr, real_mkdir(path, mode));
    pthread_mutex_unlock(&lock);
    return result;
}

// The kernel's copies inside one call: what they wrote is read back from the target.
ssize_t copy_file_range(int in, off64_t *in_offset, int out, off64_t *out_offset, size_t size, unsigned int flags)
{
    static auto real_copy = real<ssize_t (*)(int, off64_t *, int, off64_t *, size_t, unsigned int)>("copy_file_range");
    pthread_mutex_lock(&lock);
    // Taken before the call, which moves the given offset or the file position on: copying 4,096
    // bytes to 8,192 leaves the offset at 12,288, but the record must say 8,192.
    const uint64_t at = out_offset ? uint64_t(*out_offset) : position(out);
    const ssize_t n = real_copy(in, in_offset, out, out_offset, size, flags);
    const int saved = errno;
    // Only the target matters, as the source is just read.
    if (n > 0 && is_tracked(out) && active())
        record_read_back(out, at, size_t(n));
    pthread_mutex_unlock(&lock);
    errno = saved;
    return n;
}

ssize_t sendfile64(int out, int in, off64_t *offset, size_t size)
{
    static auto real_sendfile = real<ssize_t (*)(int, int, off64_t *, size_t)>("sendfile64");
    pthread_mutex_lock(&lock);
    // `offset` belongs to the source; the target is written at its own file position.
    const uint64_t at = position(out);
    const ssize_t n = real_sendfile(out, in, offset, size);
    const int saved = errno;
    if (n > 0 && is_tracked(out) && active())
        record_read_back(out, at, size_t(n));
    pthread_mutex_unlock(&lock);
    errno = saved;
    return n;
}

ssize_t sendfile(int out, int in, off_t *offset, size_t size) { return sendfile64(out, in, offset, size); }

// A clone shares blocks the recording cannot see: it is refused, so the program copies bytes.
int ioctl(int fd, unsigned long request, ...)
{
    static auto real_ioctl = real<int (*)(int, unsigned long, void *)>("ioctl");
    va_list args;
    va_start(args, request);
    void *argument = va_arg(args, void *);
    va_end(args);
    // EOPNOTSUPP is what a file system without clones answers, an error that copying code can meet
    // anyway. Other requests, and clones into files that are not tracked, go through.
    if (is_tracked(fd) && (request == FICLONE || request == FICLONERANGE)) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return real_ioctl(fd, request, argument);
}

} // extern "C"
