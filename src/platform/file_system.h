#pragma once
#include <cerrno>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bytes.h"
#include "platform/fs_error.h"
#include "platform/host_path.h"
#include "platform/snapshot_walk.h"
#include "platform/whole_file.h"

namespace torumek {

// Reads a text file line by line. A line ends at LF or CR LF; the item is the
// text without them; a last line without an end still counts.
class LineReader {
public:
    virtual ~LineReader() = default;
    // Next line into `line`; false at the end of the file or on a read error.
    virtual bool next(Bytes& line) = 0;
    // True once a read error (not the end of the file) has been met.
    virtual bool failed() const = 0;
    // That read error, with the system's reason where it has one.
    virtual FsError failure() const { return failed() ? FsError(FsStatus::Failed) : FsError(); }
    // Byte offset of the next line, for seek().
    virtual std::uint64_t tell() const = 0;
    // Continue reading at an offset that tell() returned.
    virtual bool seek(std::uint64_t offset) = 0;

    // The unread bytes the reader holds, reading more when it holds none;
    // empty at the end of the file or on a read error. A reader without a
    // buffer of its own gives nothing, and callers go on with next().
    virtual std::string_view peek() { return {}; }
    // Passes over the first `n` bytes of what peek() gave.
    virtual void consume(std::size_t n) { static_cast<void>(n); }
};

// Writes a text file line by line with CR LF ends. Lines go to a temporary
// file beside the target; commit() renames it over the target, so a failure
// half-way leaves the old file whole; the data reaches the disk before the
// rename and the rename before commit() returns. A replaced file's mode is
// kept. Destroyed without commit(), nothing changes.
class LineWriter {
public:
    virtual ~LineWriter() = default;
    virtual bool writeLine(const Bytes& line) = 0;
    // The line that the parts make one after the other, written without
    // joining them first where the writer can: a long line is not copied.
    virtual bool writeLineParts(std::initializer_list<std::string_view> parts) {
        Bytes line;
        for (std::string_view part : parts) line += part;
        return writeLine(line);
    }
    // Bytes as they stand, no line end added: a file in another encoding.
    virtual bool writeBytes(std::string_view bytes) = 0;
    // After a write that returned false: why it failed (commit() gives
    // the same, and changes nothing).
    virtual FsError failure() const { return FsStatus::Failed; }
    virtual Result<void> commit() = 0;
};

// What an open gave: the reader or writer, or the error it kept (Failed
// where an implementation gave neither).
template <class T>
Result<std::unique_ptr<T>> openedOrWhy(std::unique_ptr<T> opened, const FsError& status) {
    if (opened) return opened;
    return status.ok() ? FsError(FsStatus::Failed) : status;
}

// Files on DOS paths ("C:\WINDOWS\TORUMEK\DATE.DAT"), as CP932 bytes. Every
// component is matched without regard to case against what is on disk.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    // The current directory in DOS form, for example "C:\WINDOWS".
    virtual Bytes currentDirectory() const = 0;

    // When the current drive is a Wine prefix's drive_c: the drive whose root
    // is the prefix folder, where system.reg, user.reg and userdef.reg lie.
    virtual std::optional<char> winePrefixDrive() const { return std::nullopt; }
    // On such a drive: whether Wine runs on the prefix, so that its registry
    // files may not yet hold what it changed.
    virtual bool wineServerRunning() const { return false; }

    // Names of the ordinary files (no directories, no hidden or system
    // files) matching the DOS wildcard of the last component, in the host's
    // order, as the host spells them. A missing directory lists nothing
    // (status NotFound); a read error gives Failed and what was read so far,
    // never a short list that looks whole.
    virtual std::vector<Bytes> list(const Bytes& dosPattern, FsError* status = nullptr) = 0;

    // The same files as list(), each with its modification text, in one
    // pass: a file list of thousands of files needs no lookup per name.
    struct ListedFile {
        Bytes name;
        Bytes modified;  // as modificationText()
    };
    virtual std::vector<ListedFile> listWithTimes(const Bytes& dosPattern, FsError* status = nullptr) = 0;
    // The files of listWithTimes(), one at a time, in the same order, so
    // that a directory of any size costs no memory; stops when `visit`
    // returns false, and then returns false itself. A read error of the
    // directory also returns false, with `status` Failed.
    virtual bool forEachWithTime(const Bytes& dosPattern, const std::function<bool(const ListedFile&)>& visit,
                                 FsError* status = nullptr) {
        FsError local;
        FsError& listed = status ? *status : local;
        for (const ListedFile& file : listWithTimes(dosPattern, &listed))
            if (!visit(file)) return false;
        return listed == FsStatus::Ok || listed == FsStatus::NotFound;
    }

    // After a listing that failed at one of its files (its status or its DOS
    // attributes could not be read): that file's name and why; nothing after
    // one that failed as a whole or did not fail.
    struct FileFault {
        Bytes name;
        std::string reason;
    };
    virtual std::optional<FileFault> lastListingFault() const { return std::nullopt; }

    // Opening for reading (and closing again) succeeds.
    virtual bool canOpen(const Bytes& dosPath) = 0;
    // A regular file's length; else NotFound, NotRegular, or the class and
    // errno of the look that failed, as readBytes() tells them.
    virtual Result<std::uint64_t> fileLength(const Bytes& dosPath) = 0;
    // Modification date and time as "YYYY/MM/DD HH:MM:SS", local time; the
    // errors as fileLength()'s.
    virtual Result<Bytes> modificationText(const Bytes& dosPath) = 0;

    // Replaces the target and keeps the source's modification time and
    // permission bits (never more readable than the source).
    virtual Result<void> copy(const Bytes& fromDosPath, const Bytes& toDosPath) = 0;
    // copy(), except that when `earlierDosPath` holds the source's bytes the
    // target becomes another name of that file (a hard link), so a copy that
    // changed nothing costs no space; the target then has the earlier file's
    // time and mode. A plain copy where the store cannot hold links.
    virtual Result<void> copySharing(const Bytes& fromDosPath, const Bytes& toDosPath, const Bytes& earlierDosPath) {
        static_cast<void>(earlierDosPath);
        return copy(fromDosPath, toDosPath);
    }
    virtual Result<void> remove(const Bytes& dosPath) = 0;
    // copy() and then remove() of the source; a host file system renames a
    // file of its own instead, which writes no byte again.
    virtual Result<void> move(const Bytes& fromDosPath, const Bytes& toDosPath) {
        const Result<void> copied = copy(fromDosPath, toDosPath);
        if (copied) static_cast<void>(remove(fromDosPath));
        return copied;
    }
    // While held, a commit of openWrite() or a move() flushes its data but
    // leaves its directory's flush to flushHeldDirectories(), so that several
    // renames into one directory share one flush. Until that returns Ok, a
    // file so written must not be reported as written.
    virtual void holdDirectoryFlushes(bool hold) { static_cast<void>(hold); }
    virtual Result<void> flushHeldDirectories() { return FsStatus::Ok; }
    // A file with other names (copySharing() made it one of them) gets data
    // of its own, with its bytes, time and mode, before another program may
    // write it in place; the other names keep what they hold. A file of one
    // name is left as it is; a file system without links has none to part.
    virtual Result<void> unshare(const Bytes& dosPath) {
        static_cast<void>(dosPath);
        return FsStatus::Ok;
    }
    // Both paths name one regular file (two names of one inode), so that
    // they hold the same bytes; false when either cannot be looked at.
    virtual bool sameFile(const Bytes& aDosPath, const Bytes& bDosPath) {
        static_cast<void>(aDosPath);
        static_cast<void>(bDosPath);
        return false;
    }

    // Both paths name regular files holding the same bytes, compared as
    // they are read, in memory that does not grow with them; false when
    // they differ, change while read, or either cannot be read.
    virtual bool sameBytes(const Bytes& aDosPath, const Bytes& bDosPath, std::uint64_t maxBytes) {
        const Result<std::string> a = readBytes(aDosPath, maxBytes);
        const Result<std::string> b = a ? readBytes(bDosPath, maxBytes) : a;
        return a && b && *a == *b;
    }
    // The path names a regular file holding exactly `bytes`; false when it
    // does not, or cannot be read.
    virtual bool holdsBytes(const Bytes& dosPath, std::string_view bytes) {
        const Result<std::string> held = readBytes(dosPath, bytes.size());
        return held && *held == bytes;
    }

    virtual std::unique_ptr<LineReader> openRead(const Bytes& dosPath, FsError* status = nullptr) = 0;
    virtual std::unique_ptr<LineWriter> openWrite(const Bytes& dosPath, FsError* status = nullptr) = 0;
    // openWrite() for a file that is rewritten whole and often holds what it
    // held: while the lines written are the file's, nothing is written, and
    // a commit() that changed nothing leaves the file as it is, unflushed.
    virtual std::unique_ptr<LineWriter> openRewrite(const Bytes& dosPath, FsError* status = nullptr) {
        return openWrite(dosPath, status);
    }
    // The three above as a value: the reader or writer, or why none was
    // opened. New code opens through these.
    Result<std::unique_ptr<LineReader>> reader(const Bytes& dosPath) {
        FsError status = FsStatus::Ok;
        return openedOrWhy(openRead(dosPath, &status), status);
    }
    Result<std::unique_ptr<LineWriter>> writer(const Bytes& dosPath) {
        FsError status = FsStatus::Ok;
        return openedOrWhy(openWrite(dosPath, &status), status);
    }
    Result<std::unique_ptr<LineWriter>> rewriter(const Bytes& dosPath) {
        FsError status = FsStatus::Ok;
        return openedOrWhy(openRewrite(dosPath, &status), status);
    }

    // The whole file; else NotFound for a missing one, TooBig for one over
    // maxBytes, and any other class with its errno for one that cannot be
    // read: a read error is never a missing file.
    virtual Result<std::string> readBytes(const Bytes& dosPath, std::uint64_t maxBytes) = 0;
    // The same into `out`, which is emptied first, read straight into its
    // memory; the error as readBytes() gives it.
    virtual Result<void> readWhole(const Bytes& dosPath, std::uint64_t maxBytes, WholeFile& out) {
        out.clear();
        const Result<std::string> bytes = readBytes(dosPath, maxBytes);
        if (!bytes) return bytes.error();
        if (!out.append(*bytes)) return FsError(FsStatus::Failed, ENOMEM, "reading", HostPath());
        return FsStatus::Ok;
    }
    // A copy as copy() makes it, for the run's own use, with the bytes it
    // holds read into `bytes` (emptied when the copy fails). It need not
    // reach the disk: it is no file the store keeps until move() makes it
    // one, which flushes it first.
    virtual Result<void> workCopy(const Bytes& fromDosPath, const Bytes& toDosPath, std::uint64_t maxBytes,
                                  WholeFile& bytes) {
        Result<void> status = copy(fromDosPath, toDosPath);
        if (status) status = readWhole(toDosPath, maxBytes, bytes);
        if (!status) bytes.clear();
        return status;
    }

    // The regular files directly in the folder at DOS path `dosFolder` whose
    // names end in `extension` (".ini"; ASCII letters without regard to
    // case), by their names as the folder holds them: each one's bytes, or
    // why it could not be read (NotRegular, TooBig past maxBytes, or the
    // failed call's class, errno and operation). Links are not followed. A
    // folder that cannot be listed holds none.
    virtual std::map<std::string, Result<std::string>> readFilesIn(const Bytes& dosFolder, std::string_view extension,
                                                                   std::uint64_t maxBytes);

    // Visits every entry of a snapshot's scope (host folders) once, in
    // snapshot order, in this one call: what a trace compares. Why it
    // stopped when a folder could not be read; a failure with an empty path
    // when `visit` returned false. A file system without host folders has
    // none to walk.
    virtual Result<void, SnapshotFailure> takeSnapshot(const SnapshotScope& scope,
                                                       const std::function<bool(const SnapshotEntry&)>& visit);

    // The host path a DOS path resolves to (an existing file keeps its
    // on-disk case), for handing to host programs. nullopt for a bad path.
    virtual std::optional<HostPath> hostPath(const Bytes& dosPath) = 0;

    // A regular file that remove() would refuse as read-only; false for any other, or one not there.
    virtual bool isReadOnly(const Bytes& dosPath) {
        static_cast<void>(dosPath);
        return false;
    }
};

// Convenience over LineWriter: the whole file as these lines.
Result<void> writeLines(FileSystem& fs, const Bytes& dosPath, const std::vector<Bytes>& lines);

}  // namespace torumek
