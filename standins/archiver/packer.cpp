#include "packer.h"

#include <windows.h>

#include <cwchar>

#include "exit_codes.h"
#include "list_file.h"
#include "paths.h"
#include "rar5_writer.h"
#include "text.h"

namespace archiver {

namespace {

// Names longer than this are refused: readers of the format stop at 2048-byte names.
constexpr size_t kMaxNameBytes = 2047;

void CutShort(const std::wstring& path, int bytes);

// Holds references to the request, controls and log, so it must not outlive them; Run is meant to
// be called once per object.
class Packer {
 public:
  Packer(const PackRequest& request, const StandinControls& controls, ErrorLog& log)
      : request_(request), controls_(controls), log_(log) {}

  int Run();

 private:
  // False when the archive cannot be written any more.
  bool AddPath(const std::wstring& listed);
  // The volume serial number and file index identify one file under whatever path it is reached.
  bool SameFileAsArchive(const BY_HANDLE_FILE_INFORMATION& info) const;
  void Warn(const std::wstring& what, DWORD error);

  const PackRequest& request_;
  const StandinControls& controls_;
  ErrorLog& log_;
  ArchiveWriter writer_;
  std::wstring archive_;
  BY_HANDLE_FILE_INFORMATION archiveInfo_{};
  bool warned_ = false;
  // The system code of the write failure that made AddPath return false, reported after the loops
  // end.
  DWORD writeError_ = 0;
};

// The system message follows only for a non-zero code; warned_ turns a successful end into
// kExitWarning.
void Packer::Warn(const std::wstring& what, DWORD error) {
  log_.Write(archive_ + L": " + what);
  if (error) log_.Write(SystemMessage(error));
  warned_ = true;
}

bool Packer::SameFileAsArchive(const BY_HANDLE_FILE_INFORMATION& info) const {
  return info.dwVolumeSerialNumber == archiveInfo_.dwVolumeSerialNumber &&
         info.nFileIndexHigh == archiveInfo_.nFileIndexHigh &&
         info.nFileIndexLow == archiveInfo_.nFileIndexLow;
}

bool Packer::AddPath(const std::wstring& listed) {
  // A skipped path returns true with no warning.
  if (!controls_.skip.empty() && PathContainsNoCase(listed, controls_.skip)) return true;
  std::wstring full = FullPath(listed);
  // An empty full path or stored name is reported as an invalid name.
  std::wstring name = full.empty() ? std::wstring() : StoredName(full, request_.pathMode);
  if (name.empty()) {
    Warn(L"Cannot open " + listed, ERROR_INVALID_NAME);
    return true;
  }
  // The archive never packs itself, as when it lies inside a folder being backed up; the
  // file identity below also catches it under another name.
  if (CompareStringOrdinal(full.data(), static_cast<int>(full.size()), archive_.data(),
                           static_cast<int>(archive_.size()), TRUE) == CSTR_EQUAL)
    return true;
  std::string utf8 = FromWide(name, CP_UTF8);
  // The limit is in bytes: a name of 700 three-byte characters, 2100 bytes, is refused.
  if (utf8.size() > kMaxNameBytes) {
    Warn(L"Name too long, not added: " + listed, 0);
    return true;
  }
  // -dh lets files that another program holds open for writing (or deleting) be read too.
  DWORD share = FILE_SHARE_READ | (request_.openShared ? FILE_SHARE_WRITE | FILE_SHARE_DELETE : 0);
  FileHandle in(CreateFileW(ExtendedPath(full).c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                            FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!in.valid()) {
    Warn(L"Cannot open " + full, GetLastError());
    return true;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(in.get(), &info)) {
    Warn(L"Cannot read the attributes of " + full, GetLastError());
    return true;
  }
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    Warn(L"Cannot open " + full + L": it is a folder", 0);
    return true;
  }
  // The archive found under another name is skipped silently.
  if (SameFileAsArchive(info)) return true;

  FileRecord file;
  file.name = utf8;
  // High half 1 and low half 0 give 4294967296 bytes.
  file.size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  file.attributes = info.dwFileAttributes;
  file.mtime = (static_cast<uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
               info.ftLastWriteTime.dwLowDateTime;
  DWORD error = 0;
  switch (writer_.AddFile(file, in.get(), &error)) {
    case ArchiveWriter::Result::kAdded:
      return true;
    case ArchiveWriter::Result::kReadError:
      Warn(L"Read error in " + full + L", not added", error);
      return true;
    case ArchiveWriter::Result::kWriteError:
      // Returning false stops every later AddPath call; Run reports this code.
      writeError_ = error;
      return false;
  }
  // Reached only for a Result value not handled above.
  return true;
}

int Packer::Run() {
  archive_ = FullPath(request_.archive);
  if (archive_.empty()) archive_ = request_.archive;

  std::optional<ArchiveKey> key;
  if (request_.password) {
    ArchiveKey k;
    NTSTATUS status = 0;
    // The format derives its key from the password's UTF-8 bytes.
    std::string utf8 = FromWide(*request_.password, CP_UTF8);
    bool derived = RandomBytes(k.salt, sizeof k.salt) &&
                   DeriveRar5Key(utf8, k.salt, k.lg2Count, &k.key, &status);
    SecureZeroMemory(utf8.data(), utf8.size());
    if (!derived) {
      wchar_t code[16];
      // The status is shown as eight hex digits.
      swprintf(code, 16, L"0x%08lX", static_cast<unsigned long>(status));
      log_.Write(archive_ + L": the system cannot derive the encryption key (status " + code +
                 L")");
      return kExitFatal;
    }
    key = k;
    SecureZeroMemory(&k, sizeof k);
  }

  // Lists are opened before the archive, so a missing list leaves no empty archive behind.
  std::vector<ListFile> lists(request_.listFiles.size());
  for (size_t i = 0; i < lists.size(); ++i) {
    DWORD error = 0;
    if (!lists[i].Open(request_.listFiles[i], &error)) {
      log_.Write(archive_ + L": Cannot open the list file " + request_.listFiles[i]);
      log_.Write(SystemMessage(error));
      return kExitOpen;
    }
  }

  DWORD error = 0;
  if (!writer_.Create(ExtendedPath(archive_), key, &error)) {
    log_.Write(L"Cannot create " + archive_);
    log_.Write(SystemMessage(error));
    return kExitCreate;
  }
  // The new archive's identity lets AddPath skip the archive when it is reached under any other
  // name.
  GetFileInformationByHandle(writer_.handle(), &archiveInfo_);

  bool writing = true;
  // Command-line files go first, then each list in order; once writing is false, nothing more is
  // added.
  for (const std::wstring& f : request_.files)
    if (writing) writing = AddPath(f);
  for (size_t i = 0; i < lists.size() && writing; ++i) {
    std::wstring path;
    while (writing && lists[i].Next(&path)) writing = AddPath(path);
    // A list read error only warns; the next list is still read.
    if (lists[i].error()) {
      Warn(L"Read error in the list file " + request_.listFiles[i], lists[i].error());
    }
  }

  // When nothing was added, the empty archive is removed; if every file failed with a warning, the
  // code is kExitWarning, not kExitNoFiles.
  if (writing && writer_.filesAdded() == 0) {
    writer_.Discard();
    if (warned_) return kExitWarning;
    log_.Write(archive_ + L": No files to add");
    return kExitNoFiles;
  }
  // A failed Finish also discards the archive; the message uses Finish's error if adding
  // succeeded, otherwise the one AddPath saved.
  if (!writing || !writer_.Finish(&error)) {
    log_.Write(L"Write error in the archive " + archive_ + L", the archive is removed");
    log_.Write(SystemMessage(writing ? error : writeError_));
    writer_.Discard();
    return kExitWrite;
  }
  // The cut is applied only to an archive that was finished.
  if (controls_.cut > 0) CutShort(ExtendedPath(archive_), controls_.cut);
  return warned_ ? kExitWarning : kExitOk;
}

// The archive as a writer killed in its last file leaves it: the end of the data and the
// end-of-archive block missing.
void CutShort(const std::wstring& path, int bytes) {
  // The archive is opened with no sharing while it is cut.
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  LARGE_INTEGER size{}, end{};
  GetFileSizeEx(h, &size);
  // A size of 1000 with a cut of 300 leaves 700; a cut larger than the file leaves it empty.
  end.QuadPart = size.QuadPart > bytes ? size.QuadPart - bytes : 0;
  if (SetFilePointerEx(h, end, nullptr, FILE_BEGIN)) SetEndOfFile(h);
  CloseHandle(h);
}

}  // namespace

int Pack(const PackRequest& request, const StandinControls& controls, ErrorLog& log) {
  Packer packer(request, controls, log);
  return packer.Run();
}

}  // namespace archiver
