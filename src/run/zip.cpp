// ZipFile: one file deflated into a new zip (local header, data, central directory, end
// record). Written under a temporary name and moved over the target only when complete.
#include "run/zip.h"

#include <windows.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

#include "kit/owned.h"
#include "kit/text.h"
#include "run/data_util.h"

namespace run {

namespace {

void Put16(std::string& out, uint32_t v) {
  out.push_back(static_cast<char>(v & 0xff));
  out.push_back(static_cast<char>((v >> 8) & 0xff));
}
void Put32(std::string& out, uint32_t v) {
  Put16(out, v & 0xffff);
  Put16(out, v >> 16);
}

bool WriteAll(HANDLE h, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    DWORD chunk = static_cast<DWORD>(size > (1u << 30) ? (1u << 30) : size), written = 0;
    if (!WriteFile(h, p, chunk, &written, nullptr) || written == 0) return false;
    p += written;
    size -= written;
  }
  return true;
}

// The entry's name in UTF-8; names beyond ASCII get the UTF-8 flag (bit 11), which every
// current unzip reads, while the old DOS code page would depend on the reader's locale.
std::string ZipName(const std::string& file, bool& utf8) {
  size_t slash = file.find_last_of("\\/");
  std::string bare = slash == std::string::npos ? file : file.substr(slash + 1);
  utf8 = false;
  for (unsigned char c : bare) utf8 |= c >= 0x80;
  return utf8 ? kit::NarrowTo(kit::Wide(bare), CP_UTF8) : bare;
}

// MS-DOS date and time of the file's last write, local time (years before 1980 become 1980).
void DosTime(const FILETIME& written, uint16_t& date, uint16_t& time) {
  FILETIME local;
  SYSTEMTIME st{};
  FileTimeToLocalFileTime(&written, &local);
  FileTimeToSystemTime(&local, &st);
  if (st.wYear < 1980) st = SYSTEMTIME{1980, 1, 0, 1, 0, 0, 0, 0};
  date = static_cast<uint16_t>(((st.wYear - 1980) << 9) | (st.wMonth << 5) | st.wDay);
  time = static_cast<uint16_t>((st.wHour << 11) | (st.wMinute << 5) | (st.wSecond / 2));
}

struct Entry {
  std::string name;
  bool utf8 = false;
  uint16_t date = 0, time = 0;
  uint32_t crc = 0, packed = 0, size = 0;
};

std::string LocalHeader(const Entry& e) {
  std::string h;
  Put32(h, 0x04034b50);
  Put16(h, 20);                  // version needed: deflate
  Put16(h, e.utf8 ? 0x0800 : 0);  // flags
  Put16(h, 8);                   // deflate
  Put16(h, e.time);
  Put16(h, e.date);
  Put32(h, e.crc);
  Put32(h, e.packed);
  Put32(h, e.size);
  Put16(h, static_cast<uint32_t>(e.name.size()));
  Put16(h, 0);
  return h + e.name;
}

std::string CentralDirectory(const Entry& e) {
  std::string c;
  Put32(c, 0x02014b50);
  // Made by "Windows NTFS", version 2.0: readers then take the name's bytes as they are
  // (with the UTF-8 flag, UTF-8), where for "MS-DOS" Info-ZIP's unzip recodes them from
  // the DOS code page whatever the flag says. The attributes stay DOS attributes.
  Put16(c, (10 << 8) | 20);
  Put16(c, 20);
  Put16(c, e.utf8 ? 0x0800 : 0);
  Put16(c, 8);
  Put16(c, e.time);
  Put16(c, e.date);
  Put32(c, e.crc);
  Put32(c, e.packed);
  Put32(c, e.size);
  Put16(c, static_cast<uint32_t>(e.name.size()));
  Put16(c, 0);     // extra
  Put16(c, 0);     // comment
  Put16(c, 0);     // disk
  Put16(c, 0);     // internal attributes
  Put32(c, 0x20);  // external: archive
  Put32(c, 0);     // offset of the local header
  c += e.name;
  const uint32_t cdSize = static_cast<uint32_t>(c.size());
  const uint32_t cdOffset = static_cast<uint32_t>(30 + e.name.size()) + e.packed;
  Put32(c, 0x06054b50);
  Put16(c, 0);
  Put16(c, 0);
  Put16(c, 1);
  Put16(c, 1);
  Put32(c, cdSize);
  Put32(c, cdOffset);
  Put16(c, 0);
  return c;
}

// Deflates `in` into `out` after the room left for the local header; fills the entry.
bool Deflate(HANDLE in, HANDLE out, Entry& e) {
  z_stream z{};
  // Raw deflate (no zlib wrapper), as a zip entry holds it.
  if (deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
  std::vector<unsigned char> src(256 * 1024), dst(256 * 1024);
  uLong crc = crc32(0, nullptr, 0);
  uint64_t size = 0, packed = 0;
  bool ok = true;
  int flush = Z_NO_FLUSH;
  while (ok && flush != Z_FINISH) {
    DWORD got = 0;
    if (!ReadFile(in, src.data(), static_cast<DWORD>(src.size()), &got, nullptr)) {
      ok = false;
      break;
    }
    flush = got == 0 ? Z_FINISH : Z_NO_FLUSH;
    crc = crc32(crc, src.data(), got);
    size += got;
    z.next_in = src.data();
    z.avail_in = got;
    do {
      z.next_out = dst.data();
      z.avail_out = static_cast<uInt>(dst.size());
      if (deflate(&z, flush) == Z_STREAM_ERROR) {
        ok = false;
        break;
      }
      size_t have = dst.size() - z.avail_out;
      packed += have;
      if (have && !WriteAll(out, dst.data(), have)) ok = false;
    } while (ok && z.avail_out == 0);
  }
  deflateEnd(&z);
  // Zip64 is not written: a report of 4 GB is not a report.
  if (!ok || size > 0xffffffffu || packed > 0xffffffffu) return false;
  e.crc = static_cast<uint32_t>(crc);
  e.size = static_cast<uint32_t>(size);
  e.packed = static_cast<uint32_t>(packed);
  return true;
}

}  // namespace

bool ZipFile(const std::string& zipPath, const std::string& file, unsigned long* error) {
  unsigned long unused = 0;
  unsigned long& failure = error ? *error : unused;
  failure = 0;
  const std::string source = kit::Trim(file);
  kit::File in(CreateFileW(data::WidePath(source).c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!in) {
    failure = GetLastError();
    return false;
  }
  FILETIME written{};
  GetFileTime(in.get(), nullptr, nullptr, &written);

  Entry e;
  e.name = ZipName(source, e.utf8);
  if (e.name.empty() || e.name.size() > 0xffff) {
    failure = ERROR_INVALID_NAME;
    return false;
  }
  DosTime(written, e.date, e.time);

  // A folder under the zip's name is not the run's to replace.
  if (data::FolderAt(zipPath)) {
    failure = ERROR_ACCESS_DENIED;
    return false;
  }
  const std::string temp = zipPath + ".part";
  const std::wstring wideTemp = data::WidePath(temp);
  kit::File out(CreateFileW(wideTemp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!out) {
    failure = GetLastError();
    return false;
  }

  bool ok = WriteAll(out.get(), LocalHeader(e).data(), 30 + e.name.size()) &&
            Deflate(in.get(), out.get(), e);
  if (ok) {
    std::string tail = CentralDirectory(e);
    ok = WriteAll(out.get(), tail.data(), tail.size());
  }
  if (ok) {
    // The sizes and the CRC are known only now: the local header is written again.
    std::string header = LocalHeader(e);
    ok = SetFilePointerEx(out.get(), LARGE_INTEGER{}, nullptr, FILE_BEGIN) &&
         WriteAll(out.get(), header.data(), header.size());
  }
  // A report too big for a zip without its 64-bit records fails with no system error.
  if (!ok) failure = GetLastError() ? GetLastError() : ERROR_FILE_TOO_LARGE;
  // Both closed before the move: the temporary file cannot be renamed while open.
  out.Reset();
  in.Reset();
  if (ok) {
    ok = MoveFileExW(wideTemp.c_str(), data::WidePath(zipPath).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!ok) failure = GetLastError();
  }
  if (!ok) DeleteFileW(wideTemp.c_str());
  return ok;
}

}  // namespace run
