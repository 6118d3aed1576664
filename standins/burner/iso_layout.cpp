// ISO 9660 (ECMA-119) with a Joliet supplementary volume: system area, primary and
// supplementary descriptors, terminator, four path tables, both directory trees, file data.
// Names in the primary tree follow interchange level 2 (30 characters with the extension);
// the Joliet tree keeps each name as it is, in UCS-2.
#include "iso_layout.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <unordered_map>

namespace mcdbx {
namespace {

// Path tables start at block 19. Blocks 0 to 15 are the system area, 16 and 17 hold the primary
// and Joliet descriptors, and 18 holds the terminator, as LayOut writes them below.
constexpr uint32_t kFirstPathTable = 19;  // after 16 system blocks and three descriptors
// Primary-tree limits: a file's stem, dot and extension together take at most 30 characters, a
// folder name 31, and an extension 8.
constexpr size_t kPrimaryFileLength = 30;
constexpr size_t kPrimaryFolderLength = 31;
constexpr size_t kPrimaryExtension = 8;

using Bytes = std::vector<unsigned char>;

// Each character yields exactly one d-character. Lower-case letters are raised, the listed
// accented letters lose their marks, and anything else becomes '_'. For example, L'ž' gives 'Z',
// L'.' gives '_' and L'é' gives '_'.
char DChar(wchar_t c) {
  if (c >= L'a' && c <= L'z') return static_cast<char>(c - L'a' + 'A');
  if ((c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'_') return static_cast<char>(c);
  switch (c) {
    case L'č': case L'Č': case L'ć': case L'Ć': return 'C';
    case L'đ': case L'Đ': return 'D';
    case L'š': case L'Š': return 'S';
    case L'ž': case L'Ž': return 'Z';
    default: return '_';
  }
}

std::string DChars(const std::wstring& text, size_t limit) {
  std::string out;
  for (wchar_t c : text) {
    // The cut is made on output length, so DChars(L"abcdef", 3) gives "ABC".
    if (out.size() == limit) break;
    out += DChar(c);
  }
  return out;
}

// Put16 and Put32 write one byte order, chosen by `big`. Both16 and Both32 write the little-endian
// copy and then the big-endian copy, the both-byte-order form of ECMA-119; Both16(at, 0x0102)
// writes 02 01 01 02.
void Put16(unsigned char* at, uint16_t v, bool big) {
  at[big ? 1 : 0] = static_cast<unsigned char>(v);
  at[big ? 0 : 1] = static_cast<unsigned char>(v >> 8);
}
void Put32(unsigned char* at, uint32_t v, bool big) {
  for (int i = 0; i < 4; ++i) at[big ? 3 - i : i] = static_cast<unsigned char>(v >> (8 * i));
}
void Both16(unsigned char* at, uint16_t v) { Put16(at, v, false), Put16(at + 2, v, true); }
void Both32(unsigned char* at, uint32_t v) { Put32(at, v, false), Put32(at + 4, v, true); }

// Big-endian UTF-16 with the high byte first and no terminator; L"A" gives 00 41.
Bytes Ucs2(const std::wstring& text) {
  Bytes out;
  for (wchar_t c : text) {
    out.push_back(static_cast<unsigned char>(c >> 8));
    out.push_back(static_cast<unsigned char>(c));
  }
  return out;
}

// The 7-byte date of a directory record, in UTC.
void RecordDate(unsigned char* at, FILETIME when) {
  SYSTEMTIME t{};
  FileTimeToSystemTime(&when, &t);
  // Years before 1900 are recorded as 0, and years after 2155 are capped at 255.
  at[0] = static_cast<unsigned char>(t.wYear >= 1900 ? std::min(t.wYear - 1900, 255) : 0);
  at[1] = static_cast<unsigned char>(t.wMonth);
  at[2] = static_cast<unsigned char>(t.wDay);
  at[3] = static_cast<unsigned char>(t.wHour);
  at[4] = static_cast<unsigned char>(t.wMinute);
  at[5] = static_cast<unsigned char>(t.wSecond);
  // The GMT offset is 0 because the time is UTC.
  at[6] = 0;
}

// The 17-byte date of a volume descriptor, in UTC.
void VolumeDate(unsigned char* at, FILETIME when) {
  SYSTEMTIME t{};
  FileTimeToSystemTime(&when, &t);
  char text[32];
  // Sixteen digits, YYYYMMDDHHMMSS followed by hundredths "00"; snprintf's terminator stays in
  // `text`, since only 16 bytes are copied. Byte 16 is the GMT offset.
  snprintf(text, sizeof text, "%04u%02u%02u%02u%02u%02u00", t.wYear % 10000u, t.wMonth, t.wDay,
           t.wHour, t.wMinute, t.wSecond);
  memcpy(at, text, 16);
  at[16] = 0;
}

struct Folder;

// One name in a folder, as one of the two trees writes it.
struct Entry {
  Bytes id;                     // file identifier as recorded
  std::wstring key, keyExt;     // sort key: name and extension
  // Each entry that NameEntries makes sets exactly one of `folder` and `file`.
  Folder* folder = nullptr;     // a subfolder, or
  const DiscFile* file = nullptr;
};

struct Folder {
  std::wstring name;  // Joliet name; empty for the root
  Folder* parent = nullptr;
  // Subfolders are owned here. The `files` pointers point into the vector passed to LayOut, so
  // that vector must live while the tree is used.
  std::vector<std::unique_ptr<Folder>> folders;
  std::vector<const DiscFile*> files;
  // Index 0 is the primary tree and index 1 is the Joliet tree, in these arrays and in every
  // `tree` or `t` argument below.
  std::vector<Entry> entries[2];           // per tree, sorted
  uint16_t number[2] = {};                 // path table number per tree
  uint32_t block[2] = {}, size[2] = {};    // directory extent per tree
};

Folder* Child(Folder& parent, const std::wstring& name) {
  // Matching ignores case, so "Docs" and "DOCS" share one folder, which keeps the first spelling
  // seen.
  for (auto& f : parent.folders)
    if (SameName(f->name, name)) return f.get();
  parent.folders.push_back(std::make_unique<Folder>());
  Folder* f = parent.folders.back().get();
  f->name = name;
  f->parent = &parent;
  return f;
}

// A name not yet in `taken`: `stem` (with "." and `ext` for a file) whose end is replaced
// by a number while the name is taken.
std::string Unique(const std::string& stem, const std::string& ext, bool file, size_t limit,
                   std::set<std::string>& taken) {
  auto join = [&](std::string s) {
    if (file) s.append(".").append(ext);
    return s;
  };
  std::string name = join(stem);
  // The characters left for the stem once the dot and extension are counted. With limit 30 and ext
  // "TXT", room is 26.
  const size_t room = limit - (file ? ext.size() + 1 : 0);
  // Tries "_1", "_2", … in turn, cutting the stem so that stem plus tail fits in `room`. With stem
  // "REPORT", ext "TXT" and "REPORT.TXT" taken, the result is "REPORT_1.TXT".
  for (int n = 1; taken.count(name); ++n) {
    std::string tail(1, '_');
    tail.append(std::to_string(n));
    std::string numbered(stem, 0, std::min(stem.size(), room - tail.size()));
    numbered.append(tail);
    name = join(std::move(numbered));
  }
  // The chosen name is recorded so that later names in the same set avoid it.
  taken.insert(name);
  return name;
}

void SplitExtension(const std::wstring& name, std::wstring& stem, std::wstring& ext) {
  // The split is at the last dot: "a.b.c" gives "a.b" and "c", and a name with no dot gives an
  // empty extension.
  size_t dot = name.find_last_of(L'.');
  stem = dot == std::wstring::npos ? name : name.substr(0, dot);
  ext = dot == std::wstring::npos ? std::wstring() : name.substr(dot + 1);
}

// ECMA-119 order: by name, then by extension, the shorter padded with blanks.
bool Before(const Entry& a, const Entry& b) {
  auto compare = [](const std::wstring& x, const std::wstring& y) {
    size_t n = std::max(x.size(), y.size());
    for (size_t i = 0; i < n; ++i) {
      // The shorter key is padded with blanks and characters compare by code value. So "AB" sorts
      // before "AB_", because ' ' is 0x20 and '_' is 0x5F.
      wchar_t cx = i < x.size() ? x[i] : L' ', cy = i < y.size() ? y[i] : L' ';
      if (cx != cy) return cx < cy ? -1 : 1;
    }
    return 0;
  };
  int c = compare(a.key, b.key);
  // The extension decides only when the names tie; folders have an empty keyExt.
  return c != 0 ? c < 0 : compare(a.keyExt, b.keyExt) < 0;
}

void NameEntries(Folder& f) {
  // One set is shared by the folder's subfolders and files. It is filled first with the folders
  // and then with the files.
  std::set<std::string> taken;
  // Recurses depth-first. Both trees get one entry for each subfolder and file, and each list is
  // then sorted on its own keys, so the two orders can differ.
  for (auto& sub : f.folders) {
    std::string name =
        Unique(PrimaryFolderName(sub->name), "", false, kPrimaryFolderLength, taken);
    Entry p, j;
    p.id.assign(name.begin(), name.end());
    p.key.assign(name.begin(), name.end());
    p.folder = j.folder = sub.get();
    j.id = Ucs2(sub->name);
    j.key = sub->name;
    f.entries[0].push_back(std::move(p));
    f.entries[1].push_back(std::move(j));
    NameEntries(*sub);
  }
  for (const DiscFile* file : f.files) {
    std::string name = PrimaryFileName(file->name);
    // DChar never yields '.', so PrimaryFileName's result holds exactly one dot, the one before
    // the extension; the second find on the same name relies on this as well.
    size_t dot = name.find('.');
    name = Unique(name.substr(0, dot), name.substr(dot + 1), true, kPrimaryFileLength, taken);
    Entry p, j;
    // The ";1" version suffix goes only into the recorded identifier, not into the sort key.
    std::string recorded = name + ";1";
    p.id.assign(recorded.begin(), recorded.end());
    dot = name.find('.');
    p.key.assign(name.begin(), name.begin() + static_cast<long>(dot));
    p.keyExt.assign(name.begin() + static_cast<long>(dot) + 1, name.end());
    p.file = j.file = file;
    j.id = Ucs2(file->name + L";1");
    SplitExtension(file->name, j.key, j.keyExt);
    f.entries[0].push_back(std::move(p));
    f.entries[1].push_back(std::move(j));
  }
  for (auto& list : f.entries) std::sort(list.begin(), list.end(), Before);
}

// Folders of one tree as the path table lists them: by level, then by parent, then by name.
std::vector<Folder*> PathOrder(Folder& root, int tree) {
  // Breadth-first: `order` grows while it is walked, and each folder's subfolders are appended in
  // its sorted entry order. Numbers start at 1 for the root, which the path table's parent numbers
  // use.
  std::vector<Folder*> order{&root};
  for (size_t i = 0; i < order.size(); ++i)
    for (Entry& e : order[i]->entries[tree])
      if (e.folder) order.push_back(e.folder);
  for (size_t i = 0; i < order.size(); ++i) order[i]->number[tree] = static_cast<uint16_t>(i + 1);
  return order;
}

// The record has a 33-byte fixed part plus the identifier, plus one pad byte when the identifier
// length is even, so every record length is even. An identifier of 1 byte gives 34, 7 bytes give
// 40, and 8 bytes give 42.
size_t RecordLength(size_t idLength) { return 33 + idLength + (idLength % 2 == 0 ? 1 : 0); }

uint32_t Blocks(unsigned long long bytes) {
  // Rounds up: 0 bytes give 0 blocks and 2049 bytes give 2.
  return static_cast<uint32_t>((bytes + kBlockSize - 1) / kBlockSize);
}

// Simulates record placement: "." and ".." take 68 bytes, and a record that would cross a block
// boundary starts the next block. The directory-writing loop in LayOut must break records the same
// way, or records would fall outside the counted blocks.
uint32_t DirectorySize(const Folder& f, int tree) {
  size_t used = 2 * RecordLength(1), blocks = 1;
  for (const Entry& e : f.entries[tree]) {
    size_t length = RecordLength(e.id.size());
    if (used + length > kBlockSize) ++blocks, used = 0;
    used += length;
  }
  return static_cast<uint32_t>(blocks * kBlockSize);
}

class Writer {
 public:
  explicit Writer(Bytes& head) : head_(head) {}
  unsigned char* At(uint32_t block, size_t offset = 0) { return head_.data() + block * kBlockSize + offset; }

  // Fields sit at their ECMA-119 offsets: length, extent, data length, date, flags (2 marks a
  // directory), volume sequence number 1, identifier length and identifier. The extended-attribute
  // and interleave bytes stay zero from the zero-filled head.
  void Record(unsigned char* at, const Bytes& id, uint32_t block, uint32_t size, bool folder,
              FILETIME when) {
    at[0] = static_cast<unsigned char>(RecordLength(id.size()));
    Both32(at + 2, block);
    Both32(at + 10, size);
    RecordDate(at + 18, when);
    at[25] = folder ? 2 : 0;
    Both16(at + 28, 1);
    at[32] = static_cast<unsigned char>(id.size());
    memcpy(at + 33, id.data(), id.size());
  }

 private:
  Bytes& head_;
};

}  // namespace

std::string PrimaryFolderName(const std::wstring& name) {
  std::string out = DChars(name, kPrimaryFolderLength);
  return out.empty() ? "_" : out;
}

std::string PrimaryFileName(const std::wstring& name) {
  std::wstring stem, ext;
  SplitExtension(name, stem, ext);
  std::string e = DChars(ext, kPrimaryExtension);
  std::string s = DChars(stem, kPrimaryFileLength - 1 - e.size());
  return (s.empty() ? "_" : s) + "." + e;
}

Layout LayOut(const std::vector<DiscFile>& files, const std::wstring& volume, FILETIME now) {
  Folder root;
  for (const DiscFile& file : files) {
    Folder* at = &root;
    // Folders from different files merge through Child whenever their names match ignoring case.
    for (const std::wstring& part : file.folder) at = Child(*at, part);
    at->files.push_back(&file);
  }
  NameEntries(root);

  // PathOrder also assigns each folder's `number` for that tree, which the path tables need later.
  std::vector<Folder*> order[2] = {PathOrder(root, 0), PathOrder(root, 1)};
  // A folder's identifier in the path table is the one its parent's directory records.
  auto idOf = [&](const Folder* f, int tree) -> Bytes {
    if (!f->parent) return Bytes{0};
    for (const Entry& e : f->parent->entries[tree])
      if (e.folder == f) return e.id;
    return Bytes{0};
  };

  uint32_t tableSize[2] = {0, 0};
  for (int t = 0; t < 2; ++t)
    for (const Folder* f : order[t]) {
      size_t id = idOf(f, t).size();
      // A path table record takes 8 bytes plus the identifier, padded to an even length; the
      // root's one-byte identifier gives 10.
      tableSize[t] += static_cast<uint32_t>(8 + id + id % 2);
    }
  uint32_t tableBlock[2][2];  // [tree][little, big]
  // Four tables follow one another: primary little-endian, primary big-endian, Joliet
  // little-endian and Joliet big-endian, each taking at least one block. With only the root, they
  // sit at blocks 19, 20, 21 and 22, and directories start at 23.
  uint32_t next = kFirstPathTable;
  for (int t = 0; t < 2; ++t)
    for (int endian = 0; endian < 2; ++endian) {
      tableBlock[t][endian] = next;
      next += std::max<uint32_t>(1, Blocks(tableSize[t]));
    }
  // Every directory's block and size are fixed before anything is written, because a parent's
  // records carry its children's extents and each child's ".." carries its parent's.
  for (int t = 0; t < 2; ++t)
    for (Folder* f : order[t]) {
      f->size[t] = DirectorySize(*f, t);
      f->block[t] = next;
      next += f->size[t] / kBlockSize;
    }

  Layout layout;
  const uint32_t headBlocks = next;
  std::unordered_map<const DiscFile*, uint32_t> extents;
  // File data follows the head in primary-tree order. Both trees' records take the block from
  // `extents`, so they point to the same data.
  for (Folder* f : order[0])
    for (const Entry& e : f->entries[0])
      if (e.file) {
        // An empty file gets block 0 and takes no blocks.
        uint32_t block = e.file->size ? next : 0;
        next += Blocks(e.file->size);
        extents[e.file] = block;
        layout.files.push_back({e.file->source, e.file->size, block});
      }
  layout.blocks = next;
  // The head is zero-filled, so fields and padding that are not written stay zero.
  layout.head.assign(static_cast<size_t>(headBlocks) * kBlockSize, 0);
  Writer w(layout.head);

  // Directory extents of both trees.
  for (int t = 0; t < 2; ++t)
    for (Folder* f : order[t]) {
      // The root is its own parent, so the root's ".." record points back to the root.
      const Folder* up = f->parent ? f->parent : f;
      unsigned char* at = w.At(f->block[t]);
      size_t used = 0;
      w.Record(at, Bytes{0}, f->block[t], f->size[t], true, now);
      w.Record(at + RecordLength(1), Bytes{1}, up->block[t], up->size[t], true, now);
      used = 2 * RecordLength(1);
      uint32_t block = f->block[t];
      for (const Entry& e : f->entries[t]) {
        size_t length = RecordLength(e.id.size());
        // This uses the same break rule as DirectorySize.
        if (used + length > kBlockSize) ++block, used = 0;
        unsigned char* rec = w.At(block, used);
        if (e.folder)
          w.Record(rec, e.id, e.folder->block[t], e.folder->size[t], true, now);
        else
          w.Record(rec, e.id, extents[e.file], static_cast<uint32_t>(e.file->size), false,
                   e.file->written);
        used += length;
      }
    }

  // Path tables, little- and big-endian.
  for (int t = 0; t < 2; ++t)
    for (int endian = 0; endian < 2; ++endian) {
      unsigned char* at = w.At(tableBlock[t][endian]);
      for (const Folder* f : order[t]) {
        Bytes id = idOf(f, t);
        at[0] = static_cast<unsigned char>(id.size());
        Put32(at + 2, f->block[t], endian == 1);
        // The root's parent number is 1, which is its own number.
        Put16(at + 6, f->parent ? f->parent->number[t] : 1, endian == 1);
        memcpy(at + 8, id.data(), id.size());
        at += 8 + id.size() + id.size() % 2;
      }
    }

  // Primary and supplementary (Joliet) descriptors and the terminator.
  std::string primaryVolume = DChars(volume, 32);
  for (int t = 0; t < 2; ++t) {
    unsigned char* d = w.At(16 + t);
    d[0] = static_cast<unsigned char>(t == 0 ? 1 : 2);
    memcpy(d + 1, "CD001", 5);
    d[6] = 1;
    // Fills a text field. The primary descriptor gets blank-padded d-characters. The Joliet
    // descriptor gets UCS-2 blanks (00 20) and the value cut to length/2 characters, so a 32-byte
    // field holds 16 characters; in a 37-byte field the last byte stays 0.
    auto text = [&](size_t offset, size_t length, const std::wstring& value) {
      if (t == 0) {
        memset(d + offset, ' ', length);
        std::string a = DChars(value, length);
        memcpy(d + offset, a.data(), a.size());
      } else {
        for (size_t i = 0; i + 1 < length; i += 2) d[offset + i] = 0, d[offset + i + 1] = ' ';
        Bytes u = Ucs2(value.substr(0, length / 2));
        memcpy(d + offset, u.data(), u.size());
      }
    };
    text(8, 32, L"");
    if (t == 0) {
      memset(d + 40, ' ', 32);
      memcpy(d + 40, primaryVolume.data(), primaryVolume.size());
    } else {
      text(40, 32, volume);
      // The Joliet escape sequence at offset 88 marks UCS-2 level 3.
      memcpy(d + 88, "%/E", 3);  // UCS-2 level 3
    }
    // These fields are the volume space size, volume set size, volume sequence number, block size
    // and path table size, then the single-order locations of the L and M tables, and the root
    // record at 156.
    Both32(d + 80, layout.blocks);
    Both16(d + 120, 1);
    Both16(d + 124, 1);
    Both16(d + 128, kBlockSize);
    Both32(d + 132, tableSize[t]);
    Put32(d + 140, tableBlock[t][0], false);
    Put32(d + 148, tableBlock[t][1], true);
    w.Record(d + 156, Bytes{0}, root.block[t], root.size[t], true, now);
    text(190, 128, L"");
    text(318, 128, L"");
    text(446, 128, L"");
    text(574, 128, L"BACKUP");
    text(702, 37, L"");
    text(739, 37, L"");
    text(776, 37, L"");
    VolumeDate(d + 813, now);
    VolumeDate(d + 830, now);
    // The expiration and effective dates are all '0' digits; their GMT offset bytes stay zero from
    // the zeroed head.
    memset(d + 847, '0', 16);
    memset(d + 864, '0', 16);
    d[881] = 1;
  }
  // The terminator is type 255 at block 18, right after the two descriptors.
  unsigned char* end = w.At(18);
  end[0] = 255;
  memcpy(end + 1, "CD001", 5);
  end[6] = 1;
  return layout;
}

}  // namespace mcdbx
