#include "platform/ProfileFile.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/ProfileDisk.h"

namespace platform {
namespace {

using profiledisk::reasonText;
using profiledisk::replaceFile;
using profiledisk::replaceRefusal;
using profiledisk::resolvePath;

// The largest file read: far beyond any configuration (a few hundred KiB), so a file that claims
// more (a sparse file of terabytes) is taken for one that cannot be read, not allocated.
constexpr qint64 kMaxFileSize = qint64(256) << 20;

// How many copies a flush writes for a file that another program changes while they are written
// (each one on the file as read again) before it gives up.
constexpr int kCopyTries = 4;

// Why a flush wrote nothing, where no errno says it: the caller's check refused what the file
// holds (ProfileBatch::require), the file changed again while each copy was written, or a file
// under a check was read again without a section it held (another program removed it: on
// purpose, or by a rewrite in place that has written only its first part).
constexpr int kNotAccepted = INT_MIN;
constexpr int kKeptChanging = INT_MIN + 1;
constexpr int kSectionRemoved = INT_MIN + 2;

QString reasonOf(int error) {
  if (error == kNotAccepted) return QStringLiteral("The file no longer holds what may be written over");
  if (error == kKeptChanging) return QStringLiteral("Another program kept changing the file");
  if (error == kSectionRemoved) return QStringLiteral("Another program removed a section from the file");
  return reasonText(error);
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

QByteArrayView trimmed(QByteArrayView v) {
  qsizetype b = 0, e = v.size();
  while (b < e && isBlank(v[b])) ++b;
  while (e > b && isBlank(v[e - 1])) --e;
  return v.sliced(b, e - b);
}

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// The form under which a section or key name is kept: without the blanks around it, its ASCII
// letters in lower case.
QByteArray lowerName(QByteArrayView name) {
  const QByteArrayView t = trimmed(name);
  QByteArray lower(t.size(), Qt::Uninitialized);
  std::transform(t.begin(), t.end(), lower.data(), lowerAscii);
  return lower;
}

// A name in the form it is kept in, to look it up with: a short name (almost every one) is
// held here, so a lookup allocates nothing.
class NameKey {
 public:
  explicit NameKey(QByteArrayView name) {
    const QByteArrayView t = trimmed(name);
    if (t.size() > qsizetype(sizeof buffer_)) {
      key_ = lowerName(t);
      return;
    }
    std::transform(t.begin(), t.end(), buffer_, lowerAscii);
    key_ = QByteArray::fromRawData(buffer_, t.size());
  }
  NameKey(const NameKey&) = delete;
  NameKey& operator=(const NameKey&) = delete;
  const QByteArray& operator*() const { return key_; }

 private:
  char buffer_[64];
  QByteArray key_;  // refers to buffer_ when the name fits
};

// One line of a section: a key line ("name=value") or anything else kept as it stands
// (comments, blank lines, lines without "=").
struct Entry {
  QByteArray text;
  QByteArray keyLower;  // empty when the line is not a key line
};

struct Section {
  QByteArray header;      // the "[name]" line as it stands
  QByteArray nameLower;
  QList<Entry> entries;
  QHash<QByteArray, int> index;  // first occurrence of each key
  bool added = false;  // made by a change not yet written: the file did not hold it when read

  void reindex() {
    index.clear();
    index.reserve(entries.size());
    for (int i = 0; i < entries.size(); ++i)
      if (!entries[i].keyLower.isEmpty() && !index.contains(entries[i].keyLower))
        index.insert(entries[i].keyLower, i);
  }
};

// What tells one state of a file from another without reading it. The modification time
// alone is not enough: a writer may put it back (as "touch -r" or "cp -p" do), and a rewrite in
// place at the same size then looks untouched; the change time cannot be put back.
struct FileStamp {
  bool exists = false;
  bool unknown = false;  // the path could not be looked at (other than "no such file")
  int error = 0;         // why, when it could not
  qint64 size = 0;
  qint64 mtimeNs = 0;
  qint64 ctimeNs = 0;
  quint64 inode = 0;
  quint64 device = 0;
  bool operator==(const FileStamp&) const = default;
};

FileStamp stampOf(const QByteArray& nativePath) {
  FileStamp s;
  struct stat st;
  if (::stat(nativePath.constData(), &st) != 0) {
    s.unknown = errno != ENOENT && errno != ENOTDIR;
    if (s.unknown) s.error = errno;
    return s;
  }
  if (S_ISREG(st.st_mode)) {
    s.exists = true;
    s.size = st.st_size;
    s.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.ctimeNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    s.inode = st.st_ino;
    s.device = st.st_dev;
  }
  return s;
}

// A change to a file as the program asked for it, kept until the file is written, so that it can
// be made again on what another program left in the file meanwhile (see Store::catchUp).
struct Change {
  enum Kind { Write, RemoveKey, RemoveSection };
  Kind kind;
  QByteArray section;  // as the caller spelled it
  // Write: the key's line, "name=value", the name as the caller spelled it; RemoveKey: the key.
  QByteArray line;
};

struct Document {
  // The file as it was read: the lines parsed from it refer to these bytes instead of holding
  // copies (a line that is written gets bytes of its own).
  QByteArray bytes;
  QList<QByteArray> preamble;  // lines before the first section
  QList<Section> sections;
  QHash<QByteArray, int> sectionIndex;  // first occurrence of each section
  FileStamp stamp;
  bool dirty = false;
  QList<Change> changes;  // made since the file was read and not yet written, in their order
  // The file is there but could not be read: what is held is not its content, so nothing may
  // be written over it.
  bool unreadable = false;
  int error = 0;  // why it could not be read

  void reindex() {
    sectionIndex.clear();
    for (int i = 0; i < sections.size(); ++i)
      if (!sectionIndex.contains(sections[i].nameLower)) sectionIndex.insert(sections[i].nameLower, i);
  }

  Section* find(QByteArrayView section) {
    auto it = sectionIndex.constFind(*NameKey(section));
    return it == sectionIndex.constEnd() ? nullptr : &sections[*it];
  }
  const Section* find(QByteArrayView section) const { return const_cast<Document*>(this)->find(section); }
};

// The byte-order marks another editor may leave before a header: UTF-8's, and UTF-16's in
// either byte order. Only the mark is passed over; the file stays bytes.
constexpr QByteArrayView kByteOrderMarks[] = {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"};

// `t` without the blanks and byte-order marks at its start.
QByteArrayView withoutMarks(QByteArrayView t) {
  for (;;) {
    t = trimmed(t);
    const auto mark = std::find_if(std::begin(kByteOrderMarks), std::end(kByteOrderMarks),
                                   [t](QByteArrayView m) { return t.startsWith(m); });
    if (mark == std::end(kByteOrderMarks)) return t;
    t = t.sliced(mark->size());
  }
}

// "[name]" gives name as it is spelled between the brackets; anything else gives a null view.
// A header may stand behind blanks and byte-order marks, as another editor leaves them: it
// still opens its section. (A stray CR before it ends a line of its own.)
QByteArrayView headerName(QByteArrayView line) {
  const QByteArrayView t = withoutMarks(line);
  if (t.size() < 2 || t[0] != '[') return {};
  const qsizetype close = t.indexOf(']');
  if (close < 0) return {};
  return t.sliced(1, close - 1);
}

// The name a header line opens, for lookup; a null array when the line is no header.
QByteArray sectionName(QByteArrayView line) {
  const QByteArrayView header = headerName(line);
  if (header.isNull()) return {};
  QByteArray name = lowerName(header);
  if (name.isNull()) name = QByteArray("");  // "[]" is a section too, with an empty name
  return name;
}

QByteArray keyOfLine(QByteArrayView line) {
  const qsizetype eq = line.indexOf('=');
  if (eq <= 0) return {};
  const QByteArrayView t = trimmed(line);
  if (t.startsWith(';')) return {};
  return lowerName(line.first(eq));
}

// A line ends at CR LF, LF CR, a lone LF or a lone CR, the line ends the profile functions
// read; a pair counts as one end.
Document parse(const QByteArray& data) {
  Document doc;
  doc.bytes = data;
  Section* current = nullptr;
  const char* const begin = data.constData();
  const qsizetype size = data.size();
  // The next LF and the next CR, each looked for again only once the lines pass it.
  auto next = [&](char c, qsizetype from) {
    const void* at = std::memchr(begin + from, c, size_t(size - from));
    return at ? static_cast<const char*>(at) - begin : size;
  };
  qsizetype lf = -1, cr = -1;
  qsizetype start = 0;
  while (start < size) {
    if (lf < start) lf = next('\n', start);
    if (cr < start) cr = next('\r', start);
    const qsizetype end = std::min(lf, cr);
    const QByteArray line = QByteArray::fromRawData(begin + start, end - start);
    start = end + 1;
    if (start < size && begin[start] != begin[end] && (begin[start] == '\n' || begin[start] == '\r')) ++start;

    QByteArray name = sectionName(line);
    if (!name.isNull()) {
      doc.sections.append(Section{line, name, {}, {}});
      current = &doc.sections.last();
      continue;
    }
    if (!current) {
      doc.preamble.append(line);
      continue;
    }
    current->entries.append(Entry{line, keyOfLine(line)});
  }
  for (Section& s : doc.sections) s.reindex();
  doc.reindex();
  return doc;
}

QByteArray serialize(const Document& doc) {
  qsizetype size = 0;
  for (const QByteArray& l : doc.preamble) size += l.size() + 2;
  for (const Section& s : doc.sections) {
    size += s.header.size() + 2;
    for (const Entry& e : s.entries) size += e.text.size() + 2;
  }
  QByteArray out;
  out.reserve(size);
  auto put = [&out](const QByteArray& line) {
    out += line;
    out += "\r\n";
  };
  for (const QByteArray& l : doc.preamble) put(l);
  for (const Section& s : doc.sections) {
    put(s.header);
    for (const Entry& e : s.entries) put(e.text);
  }
  return out;
}

// The whole file in one allocation of the size it has when it is opened (a file that grows
// meanwhile is read on to its end). False, with errno telling why, when it cannot be read.
bool readAll(const QByteArray& nativePath, QByteArray* data) {
  const int fd = ::open(nativePath.constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  auto fail = [fd] {
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return false;
  };
  struct stat st;
  if (::fstat(fd, &st) != 0) return fail();
  if (st.st_size > kMaxFileSize) {
    errno = EFBIG;
    return fail();
  }
  data->resize(qsizetype(st.st_size));
  qsizetype filled = 0;
  for (;;) {
    if (filled == data->size()) {
      // At the size it had when it was opened; anything more came after and is read on.
      char probe[65536];
      const ssize_t n = ::read(fd, probe, sizeof probe);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return fail();
      if (n == 0) break;
      if (data->size() + n > kMaxFileSize) {
        errno = EFBIG;
        return fail();
      }
      data->append(probe, n);
      filled = data->size();
      continue;
    }
    const ssize_t n = ::read(fd, data->data() + filled, size_t(data->size() - filled));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail();
    if (n == 0) {
      data->truncate(filled);  // it shrank meanwhile
      break;
    }
    filled += n;
  }
  ::close(fd);
  return true;
}

// Makes `change` in `doc`, as ProfileFile describes each kind; false when there was nothing to
// change (a removal of what is not there).
bool apply(Document& doc, const Change& change) {
  if (change.kind == Change::RemoveSection) {
    const QByteArray sname = lowerName(change.section);
    const qsizetype before = doc.sections.size();
    doc.sections.removeIf([&](const Section& s) { return s.nameLower == sname; });
    if (doc.sections.size() == before) return false;
    doc.reindex();
    return true;
  }
  if (change.kind == Change::RemoveKey) {
    const QByteArray sname = lowerName(change.section);
    const QByteArray kname = lowerName(change.line);
    bool any = false;
    for (Section& s : doc.sections) {
      if (s.nameLower != sname) continue;
      const qsizetype before = s.entries.size();
      s.entries.removeIf([&](const Entry& e) { return e.keyLower == kname; });
      if (s.entries.size() != before) {
        s.reindex();
        any = true;
      }
    }
    return any;
  }
  const QByteArrayView line = change.line;
  const qsizetype eq = line.indexOf('=');
  const QByteArrayView key = line.first(eq);
  Section* s = doc.find(change.section);
  if (!s) {
    doc.sections.append(
        Section{"[" + trimmed(change.section).toByteArray() + "]", lowerName(change.section), {}, {}, true});
    doc.reindex();
    s = &doc.sections.last();
  }
  auto it = s->index.constFind(*NameKey(key));
  if (it != s->index.constEnd()) {
    // The key keeps its stored spelling.
    Entry& e = s->entries[*it];
    const QByteArrayView stored = trimmed(QByteArrayView(e.text).first(e.text.indexOf('=')));
    if (stored == key) {
      e.text = change.line;
    } else {
      e.text = stored.toByteArray();
      e.text += line.sliced(eq);
    }
  } else {
    // After the section's last non-blank line, so blank lines between sections stay between.
    qsizetype at = s->entries.size();
    while (at > 0 && trimmed(s->entries[at - 1].text).isEmpty()) --at;
    s->entries.insert(at, Entry{change.line, lowerName(key)});
    if (at == s->entries.size() - 1) s->index.insert(s->entries[at].keyLower, static_cast<int>(at));
    else s->reindex();  // lines after it moved
  }
  return true;
}

// The value of a key as ProfileFile::read describes it; "" when the section or key is missing.
QByteArray valueOf(const Document& doc, QByteArrayView section, QByteArrayView key) {
  const Section* s = doc.find(section);
  if (!s) return {};
  const auto it = s->index.constFind(*NameKey(key));
  if (it == s->index.constEnd()) return {};
  const QByteArray& line = s->entries[*it].text;
  QByteArrayView v = QByteArrayView(line).sliced(line.indexOf('=') + 1);
  const qsizetype nul = v.indexOf('\0');
  if (nul >= 0) v = v.first(nul);
  v = trimmed(v);
  if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]) v = v.sliced(1, v.size() - 2);
  if (v.size() > ProfileFile::kMaxValue) v = v.first(ProfileFile::kMaxValue);
  return v.toByteArray();
}

// The file at `path` as it stands now (`now` is its stamp): parsed, or marked unreadable.
Document load(const QByteArray& path, const FileStamp& now) {
  Document doc;
  if (now.exists) {
    QByteArray data;
    if (readAll(path, &data)) {
      doc = parse(data);
    } else {
      doc.unreadable = true;
      doc.error = errno;
    }
  }
  if (now.unknown) {
    doc.unreadable = true;
    doc.error = now.error;
  }
  doc.stamp = now;
  return doc;
}

// Documents are kept by the path as the program names the file; reading goes through the
// system, which follows links itself, and the file's stamp is taken through the same path, so
// a path that became a link, or a link pointed elsewhere, shows as a changed file. Only a
// write to disk needs the file the path ends in: it is looked up then, once per copy written.
class Store {
 public:
  static Store& get() {
    static Store s;
    return s;
  }

  // The document of `path`, read again when the file changed since it was parsed.
  Document& document(const QByteArray& path) {
    Document* held = find(path);
    if (held && held->dirty) return *held;  // our own changes wait for the batch
    const FileStamp now = stampOf(path);
    if (held && held->stamp == now && !held->unreadable) return *held;
    if (docs_.size() > 64) dropClean();
    last_ = nullptr;
    return docs_[path] = load(path, now);
  }

  // A write that may not be made: reported now, and by the batch it belongs to.
  bool refuse(int error) {
    if (batchDepth_ > 0) refusedInBatch_ = true;
    lastError_ = error;
    return false;
  }

  // Makes a change in the document of `path` and keeps it until the file is written: at once,
  // or at the end of the batch. A removal that finds nothing writes nothing; inside a batch it
  // is kept all the same, to be made again should the file have changed by the batch's end.
  bool make(const QByteArray& path, Change::Kind kind, QByteArrayView section, QByteArray line) {
    Document& doc = document(path);
    if (doc.unreadable) return refuse(doc.error);
    // A table is written key after key into one section: its name is kept once for all of them.
    const bool sameSection = !doc.changes.isEmpty() && QByteArrayView(doc.changes.last().section) == section;
    Change change{kind, sameSection ? doc.changes.last().section : section.toByteArray(), std::move(line)};
    const bool madeChange = apply(doc, change);
    if (!madeChange && batchDepth_ == 0) return true;
    doc.changes.append(std::move(change));
    if (!madeChange) return true;
    doc.dirty = true;
    if (batchDepth_ == 0) return flush(path);
    if (heldChangeHook_) heldChangeHook_();
    return true;
  }

  bool flush(const QByteArray& path) {
    Document* doc = find(path);
    if (!doc) return true;
    if (!doc->dirty) {
      doc->changes.clear();  // removals that found nothing
      return true;
    }
    const int error = writeOver(path, *doc);
    if (error != 0) {
      lastError_ = error;
      if (error == kNotAccepted) checkRefused_ = true;
      forget(path);  // what is on disk is the truth again
      return false;
    }
    doc->dirty = false;
    doc->changes.clear();
    for (Section& s : doc->sections) s.added = false;  // the file holds them now
    ++flushes_;
    return true;
  }

  // Writes `doc` over the file `path` ends in: the copy is written and synced first, and the
  // file's stamp is compared right before the copy is renamed over it; when it moved, the file
  // is read again, the changes are made again on it and a new copy is written, up to kCopyTries
  // copies. The file the path ends in is looked up for each copy, and the copy is made from
  // that file: a link pointed elsewhere while a copy was written is followed again, and no copy
  // goes in place of a file it was not made from. The new file's stamp is taken right after the
  // rename, before the replaced file is let go and the folder synced. Returns 0, or why nothing
  // was written.
  int writeOver(const QByteArray& path, Document& doc) {
    profiledisk::Copy copy;
    QByteArray target;
    for (int tries = 1;; ++tries) {
      target = resolvePath(path);
      if (target.isNull()) return ELOOP;
      bool cut = false;
      if (const int error = catchUp(target, doc, &cut)) return error;
      if (const int refusal = refusalOf(path, doc, cut)) return refusal;
      if (const int error = copy.write(target, serialize(doc))) return error;
      if (beforeRenameHook_) beforeRenameHook_();
      if (stampOf(path) == doc.stamp) break;
      if (tries == kCopyTries) return kKeptChanging;
    }
    if (const int error = copy.putInPlace()) return error;
    doc.stamp = stampOf(target);
    copy.finish();
    return 0;
  }

  // Why the check the batch was given for `path` refuses `doc` (0 when it takes it, or there is
  // none): it does not take what the file holds, or the file was read again without a section
  // it held before (`cut`): another program removed it, on purpose or by rewriting the file in
  // place and having written only its first part (its next writes would go to the file a rename
  // replaced).
  int refusalOf(const QByteArray& path, const Document& doc, bool cut) const {
    const auto check = checks_.constFind(path);
    if (check == checks_.constEnd()) return 0;
    if (!(*check)([&doc](QByteArrayView section, QByteArrayView key) { return valueOf(doc, section, key); }))
      return kNotAccepted;
    return cut ? kSectionRemoved : 0;
  }

  // Another program may have written the file `target` since `doc` was read from it (while a
  // batch held its changes): then the file is read again and the changes are made again on what
  // it now holds, in their order, as writes made one at a time would have met it, so a key both
  // wrote gets this program's value; `cut` tells whether it lacks a section it held when read
  // before (one the changes removed is no longer held, one they made was not read). Returns 0,
  // or why the file cannot be taken up: it cannot be read, stands as no plain file, or is gone
  // (a new file would hold these changes alone, a table without the rest of the configuration).
  // Nothing may then be written over it.
  int catchUp(const QByteArray& target, Document& doc, bool* cut) {
    const FileStamp now = stampOf(target);
    if (now == doc.stamp) return 0;
    if (!now.exists && !now.unknown) {
      mode_t mode = 0;
      const int refusal = replaceRefusal(target, &mode);
      return refusal != 0 ? refusal : ENOENT;
    }
    Document fresh = load(target, now);
    if (fresh.unreadable) return fresh.error != 0 ? fresh.error : EIO;
    *cut = std::any_of(doc.sections.cbegin(), doc.sections.cend(),
                       [&fresh](const Section& s) { return !s.added && !fresh.sectionIndex.contains(s.nameLower); });
    for (const Change& c : doc.changes) apply(fresh, c);
    fresh.changes = std::move(doc.changes);
    fresh.dirty = true;
    doc = std::move(fresh);
    return 0;
  }

  bool flushAll() {
    bool ok = true;
    const QList<QByteArray> paths = docs_.keys();
    for (const QByteArray& p : paths) ok = flush(p) && ok;
    return ok;
  }

  // Forgets the changes not yet written: the next access reads each file again.
  void dropDirty() {
    last_ = nullptr;
    for (auto it = docs_.begin(); it != docs_.end();) {
      if (it->dirty) {
        it = docs_.erase(it);
      } else {
        it->changes.clear();  // removals that found nothing
        ++it;
      }
    }
  }

  // The file was written whole: what is held of it is no longer its content.
  void forget(const QByteArray& path) {
    last_ = nullptr;
    docs_.remove(path);
  }

  void dropClean() {
    last_ = nullptr;
    for (auto it = docs_.begin(); it != docs_.end();) {
      if (it->dirty) ++it;
      else it = docs_.erase(it);
    }
  }

  int batchDepth_ = 0;
  bool refusedInBatch_ = false;
  int lastError_ = 0;  // why the last write was refused or failed
  QHash<QByteArray, ProfileFile::Check> checks_;  // the outermost batch's, by path
  bool checkRefused_ = false;                     // one of them refused a flush
  quint64 flushes_ = 0;
  std::function<void()> heldChangeHook_;
  std::function<void()> beforeRenameHook_;

 private:
  // The document kept for `path`, if any. The one found last is remembered (the hot paths ask
  // for one file thousands of times in a row) until the next change to the set of documents.
  Document* find(const QByteArray& path) {
    if (last_ && path == lastPath_) return last_;
    auto it = docs_.find(path);
    if (it == docs_.end()) return nullptr;
    lastPath_ = path;
    return last_ = &*it;
  }

  QHash<QByteArray, Document> docs_;
  Document* last_ = nullptr;
  QByteArray lastPath_;
};

// The absolute form of a path as the system reads it: a relative path is taken from the working
// folder. Doubled slashes and "." name nothing and are dropped, so one file has one spelling
// here; ".." stays, since behind a folder link it is the parent of the link's target, not of
// the link. Only absolute names are kept: the hot paths ask for the same path thousands of
// times in a row.
QByteArray nativePathOf(const QString& path) {
  static QHash<QString, QByteArray> absolute;
  static QString lastPath;  // the one asked for last, and its name
  static QByteArray lastName;
  if (path == lastPath && !lastName.isEmpty()) return lastName;
  auto it = absolute.constFind(path);
  if (it != absolute.constEnd()) {
    lastPath = path;
    return lastName = *it;
  }
  const bool isAbsolute = QDir::isAbsolutePath(path);
  const QList<QByteArray> parts =
      QFile::encodeName(isAbsolute ? path : QDir::currentPath() + u'/' + path).split('/');
  QByteArray name;
  for (qsizetype i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    if (parts[i].isEmpty() || (parts[i] == "." && !last)) continue;
    name += '/' + parts[i];
  }
  if (name.isEmpty() || path.endsWith(u'/')) name += '/';
  if (!isAbsolute) return name;
  if (absolute.size() > 64) absolute.clear();
  lastPath = path;
  return lastName = *absolute.insert(path, name);
}

bool validSectionName(QByteArrayView n) {
  const QByteArrayView t = trimmed(n);
  return !t.isEmpty() && !t.contains(']') && !t.contains('\r') && !t.contains('\n') && !t.contains('\0');
}

bool validKeyName(QByteArrayView n) {
  const QByteArrayView t = trimmed(n);
  return !t.isEmpty() && !t.contains('=') && !t.contains('\r') && !t.contains('\n') &&
         !t.contains('\0') && t[0] != '[' && t[0] != ';';
}

// The line of a key: its name, "=" and the value as it is stored (up to its first NUL, CR and
// LF as blanks, so no value can add a line).
QByteArray keyLine(QByteArrayView name, QByteArrayView value) {
  const qsizetype nul = value.indexOf('\0');
  if (nul >= 0) value = value.first(nul);
  QByteArray line(name.size() + 1 + value.size(), Qt::Uninitialized);
  char* out = std::copy(name.begin(), name.end(), line.data());
  *out++ = '=';
  std::transform(value.begin(), value.end(), out, [](char c) { return c == '\r' || c == '\n' ? ' ' : c; });
  return line;
}

}  // namespace

QByteArray ProfileFile::read(const QString& path, QByteArrayView section, QByteArrayView key) {
  if (path.isEmpty()) return {};
  return valueOf(Store::get().document(nativePathOf(path)), section, key);
}

QList<QByteArray> ProfileFile::sections(const QString& path) {
  QList<QByteArray> names;
  if (path.isEmpty()) return names;
  const Document& doc = Store::get().document(nativePathOf(path));
  for (qsizetype i = 0; i < doc.sections.size(); ++i)
    if (doc.sectionIndex.value(doc.sections[i].nameLower) == i)
      names << trimmed(headerName(doc.sections[i].header)).toByteArray();
  return names;
}

bool ProfileFile::write(const QString& path, QByteArrayView section, QByteArrayView key,
                        QByteArrayView value) {
  if (path.isEmpty() || !validSectionName(section) || !validKeyName(key)) return false;
  return Store::get().make(nativePathOf(path), Change::Write, section, keyLine(trimmed(key), value));
}

bool ProfileFile::removeKey(const QString& path, QByteArrayView section, QByteArrayView key) {
  if (path.isEmpty()) return true;
  return Store::get().make(nativePathOf(path), Change::RemoveKey, section, key.toByteArray());
}

bool ProfileFile::removeSection(const QString& path, QByteArrayView section) {
  if (path.isEmpty()) return true;
  return Store::get().make(nativePathOf(path), Change::RemoveSection, section, {});
}

bool ProfileFile::replace(const QString& path, const QByteArray& data, QString* reason) {
  auto fail = [reason](int error) {
    if (reason) *reason = reasonText(error);
    return false;
  };
  if (path.isEmpty()) return fail(ENOENT);
  const QByteArray native = nativePathOf(path);
  Store::get().forget(native);
  const QByteArray target = resolvePath(native);
  const int error = target.isNull() ? ELOOP : replaceFile(target, data);
  return error == 0 || fail(error);
}

bool ProfileFile::writable(const QString& path, QString* reason) {
  int error = ENOENT;
  if (!path.isEmpty()) {
    const QByteArray target = resolvePath(nativePathOf(path));
    mode_t mode = 0;
    error = target.isNull() ? ELOOP : replaceRefusal(target, &mode);
    if (error == 0) {
      // What is there must be read before it is written over.
      const int fd = ::open(target.constData(), O_RDONLY | O_CLOEXEC);
      if (fd >= 0) ::close(fd);
      else if (errno != ENOENT) error = errno;
    }
  }
  if (error != 0 && reason) *reason = reasonText(error);
  return error == 0;
}

void ProfileFile::dropCache() { Store::get().dropClean(); }

void ProfileFile::setHeldChangeHook(std::function<void()> hook) { Store::get().heldChangeHook_ = std::move(hook); }

void ProfileFile::setBeforeRenameHook(std::function<void()> hook) {
  Store::get().beforeRenameHook_ = std::move(hook);
}

quint64 ProfileFile::flushCount() { return Store::get().flushes_; }

ProfileBatch::ProfileBatch() : outermost_(Store::get().batchDepth_ == 0) { ++Store::get().batchDepth_; }

ProfileBatch::~ProfileBatch() { commit(); }

void ProfileBatch::require(const QString& path, ProfileFile::Check accepts) {
  if (!path.isEmpty()) Store::get().checks_.insert(nativePathOf(path), std::move(accepts));
}

bool ProfileBatch::discard() {
  if (done_ || !outermost_) return false;
  done_ = true;
  Store& store = Store::get();
  --store.batchDepth_;
  store.dropDirty();
  store.refusedInBatch_ = false;
  store.checks_.clear();
  return true;
}

bool ProfileBatch::commit(QString* reason) {
  if (done_) return true;
  done_ = true;
  Store& store = Store::get();
  --store.batchDepth_;
  if (!outermost_) return true;
  const bool refused = store.refusedInBatch_;
  store.refusedInBatch_ = false;
  store.checkRefused_ = false;
  const bool ok = store.flushAll() && !refused;
  refusedByCheck_ = store.checkRefused_;
  store.checks_.clear();
  if (!ok && reason) *reason = reasonOf(store.lastError_);
  return ok;
}

}  // namespace platform
