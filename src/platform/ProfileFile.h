#pragma once
// Byte-oriented access to INI-style profile files (configuration files and the system file).
//
// Lookup: section and key names match without regard to letter case and to blanks around
// them; the first occurrence wins. A read returns the text after the first "=", with blanks
// and tabs around it removed, one pair of quotes (" or ') enclosing the whole value removed,
// cut at the first NUL; a missing file, section or key reads as "". A value is read whole up to
// kMaxValue bytes: a hunt or outgoing group of a few hundred members is longer than the 1,999
// bytes the classic profile functions return, and cutting it would change its last member.
//
// Lines: a line ends at CR LF, LF CR, a lone LF or a lone CR (so a stray CR before a header
// ends a line of its own). A section header may stand behind blanks and byte-order marks
// (UTF-8's, or UTF-16's in either byte order): only the mark is passed over, the file stays bytes.
//
// Writes: an existing key is rewritten in place and keeps its stored spelling, a new key is
// added at the end of its section, a new section at the end of the file, a missing file is
// created (its folder is not). Lines end in CR LF. A value is stored up to its first NUL, and
// CR or LF inside it become blanks, so no value can add a line or a section. A name that could
// not be read back as written ("=" or "]" or a line break in it, or empty) is refused.
//
// Every access sees what any other writer left in the file: one parsed document per path is
// kept, and before each use the file's size, modification time, change time (both in seconds
// and nanoseconds), inode and device (taken through the path, links followed by the system)
// are compared with those of the file it was parsed from; when any differs, the file is read
// again. A writer can put the modification time back, but not the change time, which the
// system sets at every write. A file is read in one allocation of its size, which its parsed
// lines refer to, up to 256 MiB; a larger one counts as unreadable.
//
// Inside a ProfileBatch the flush waits for the end of the batch, so a table saved key by key
// is one write of the file; until then the batch's changes are held in the document, which is
// used as it stands, without a look at the file. Every flush of changes (a batch's end, or a
// write outside a batch) compares the stamp once more first: when the file changed since it
// was read, it is read again and the held writes, key removals and section removals are made
// again on it in their order, as writes made one at a time would have met it, so another
// program's change stays and a key both wrote keeps this program's value. When the file cannot
// be read again (it cannot be read, is too large, is no plain file, or is gone: a new file
// would hold the batch's keys alone), nothing is written and the flush fails with the reason.
// A batch may be given a check of what a file must still hold (ProfileBatch::require); the
// flush judges what it is about to write by it and, when it refuses, writes nothing. A file
// under a check that the flush reads again without a section it held when read before (other
// than one the batch removed) is refused as well: another program removed that section, on
// purpose or by rewriting the file in place and having written its first part only (its next
// writes would go to the file the rename replaced).
//
// The new file is written and synced into a copy beside the file first; the last compare of the
// stamp comes right before the copy is renamed over the file, and when the file changed while
// the copy was written, it is read again, the changes are made again and a new copy is written
// (a few times at most; then the flush fails, the file as that program left it). Each copy is
// made from, and put in place of, the file the path ends in when the copy is begun. The new
// file's stamp is taken right after the rename; the replaced file is held open until then, so
// its blocks are freed after the stamp, not inside the rename.
//
// Not seen: both times come from the system's file clock, and where it ticks only every few
// milliseconds (Linux before 6.13, or a file system without finer times), a rewrite at the
// same size within the same tick as the file's change read last keeps every stamp. A change
// made between the last compare and the rename (while the rename's system call runs) is written
// over; one made between the rename and the stat that takes the new file's stamp (while that
// stat runs) is taken for this program's own write. Each of the two moments is about the
// rename's time (bench_profile measures them; README gives the figures). A program that keeps
// writing through a file it opened before the rename writes into the replaced file, and those
// writes are lost: in a file under a check, a rewrite in place whose part written so far holds
// every section the file held, or that was under way already when the batch first read the
// file, is not told apart from a finished one; in a file under no check, no rewrite is.
//
// Each write is flushed atomically (temporary file in the same folder, fsync, rename), so a
// file is either the old one or the new one, byte for byte; the temporary file has a name only
// for the moment of the rename where the file system allows (the file's name and
// ".dialmere-save-"), and one left behind by a killed writer is removed by the next write of
// that file. A path is followed as the system follows it (its folders resolved by the system,
// ".." behind a folder link included, then the links of its last name one at a time) to the
// file it ends in, which is written (created when missing), so the links stay; this is done for
// every copy written, so a path that became a link, or a link pointed elsewhere, while the
// program runs is written through as it now stands. A loop of links is refused. A file without
// write permission is not written, nor is a file that exists but cannot be read: every write to
// it fails and it stays as it is.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <functional>

namespace platform {

class ProfileFile {
 public:
  static constexpr int kMaxValue = 65535;

  // One key of a file as read() reads it, given the section and key names.
  using Lookup = std::function<QByteArray(QByteArrayView section, QByteArrayView key)>;
  // Whether a file, as `value` reads it, may be written over (see ProfileBatch::require).
  using Check = std::function<bool(const Lookup& value)>;

  static QByteArray read(const QString& path, QByteArrayView section, QByteArrayView key);

  // The names of the file's sections in the order they stand, spelled as in the file, each
  // name once (at its first place); a missing file has none.
  static QList<QByteArray> sections(const QString& path);

  // Returns false when the write was refused or could not be made (inside a batch, a failed
  // flush is reported by the batch instead).
  static bool write(const QString& path, QByteArrayView section, QByteArrayView key,
                    QByteArrayView value);

  // Deletes every occurrence of the key, or of the whole section. A missing file, section or
  // key is no error, and no file is created for it.
  static bool removeKey(const QString& path, QByteArrayView section, QByteArrayView key);
  static bool removeSection(const QString& path, QByteArrayView section);

  // Writes `data` as the whole file, the way every write is flushed (through a link to the
  // file it ends in, atomically, a read-only file refused). What a batch still holds for the
  // file is dropped. On failure `reason` says why.
  static bool replace(const QString& path, const QByteArray& data, QString* reason = nullptr);

  // Whether a write of the file at `path` can be made now: false when its path is a loop of
  // links, or the file is there but cannot be read or may not be written (read-only, not a
  // plain file, a folder that cannot be looked at); `reason` then says why, in the system's
  // words, and names what stands there when it is no plain file (a folder, a named pipe, a
  // socket, a character or block device). A missing file can be written (a write makes it).
  static bool writable(const QString& path, QString* reason = nullptr);

  // Drops every parsed document kept in memory (the next access reads the files again).
  static void dropCache();

  // For tests: `hook` runs after each change a batch holds for its end (a write, or a removal
  // that changed something), so a test can play another program that writes the file between
  // two writes of one save. An empty function removes it.
  static void setHeldChangeHook(std::function<void()> hook);
  // For tests: `hook` runs at every flush once the copy is written and synced, right before
  // the last compare of the file's stamp that precedes the rename, so a test can play another
  // program that writes the file while the copy is written. An empty function removes it.
  static void setBeforeRenameHook(std::function<void()> hook);

  // Files written since the program started by the writes above (for tests and benchmarks).
  static quint64 flushCount();
};

// Defers the flushes of every profile write made while it lives to its end (or to commit()).
// Batches nest; only the outermost one flushes.
class ProfileBatch {
 public:
  ProfileBatch();
  ~ProfileBatch();
  ProfileBatch(const ProfileBatch&) = delete;
  ProfileBatch& operator=(const ProfileBatch&) = delete;

  // The file at `path` is written by the outermost batch only while `accepts` takes what the
  // flush is about to write there: the file as the flush read it last, with the batch's changes
  // made on it. When it refuses, nothing is written, commit() fails and refusedByCheck() is true.
  // Nor is the file written when the flush read it again and found a section missing that it
  // held when read before, other than one the batch removed: commit() fails with "Another
  // program removed a section from the file". Other files, and writes outside a batch, are not
  // judged.
  void require(const QString& path, ProfileFile::Check accepts);

  // Flushes now and reports whether every changed file was written (on failure `reason` says
  // why, in the system's words, or that another program kept changing the file). An inner
  // batch's commit reports true; its outermost batch reports the flush.
  bool commit(QString* reason = nullptr);
  // Whether the outermost batch's commit failed because a check given to require() refused.
  bool refusedByCheck() const { return refusedByCheck_; }

  // Drops every change made since the outermost batch began instead of writing it (a save the
  // user declined after part of it was made), so the files stay as they are on disk. Only the
  // outermost batch can discard: an inner one returns false and leaves the changes pending.
  bool discard();

 private:
  bool done_ = false;
  bool outermost_ = false;
  bool refusedByCheck_ = false;
};

}  // namespace platform
