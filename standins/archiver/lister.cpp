/*
 * Lists an archive's file names to a handle. ListBare opens the archive, reads its records one by
 * one, drops names that contain the skip text, and writes each remaining name as code page 852
 * with '\' separators. Output gathers the lines and writes them in batches. Each reader status
 * other than a file ends the listing with its own exit code and log lines.
 */
#include "lister.h"

#include "exit_codes.h"
#include "paths.h"
#include "rar5_reader.h"
#include "text.h"

namespace archiver {

namespace {

// Text is written when the buffer reaches 65536 bytes and again on destruction, so each return
// path emits what was gathered; a null or invalid handle drops the text.
class Output {
 public:
  explicit Output(HANDLE h) : h_(h) {}
  ~Output() { Flush(); }
  void Line(const std::string& bytes) {
    buf_ += bytes;
    buf_ += "\r\n";
    if (buf_.size() >= 65536) Flush();
  }
  void Flush() {
    DWORD written = 0;
    if (!buf_.empty() && h_ && h_ != INVALID_HANDLE_VALUE)
      WriteFile(h_, buf_.data(), static_cast<DWORD>(buf_.size()), &written, nullptr);
    buf_.clear();
  }

 private:
  HANDLE h_;
  std::string buf_;
};

}  // namespace

int ListBare(const ListRequest& request, const StandinControls& controls, HANDLE out,
             ErrorLog& log) {
  std::wstring full = FullPath(request.archive);
  // When no full path can be made, the name as given is opened and reported.
  if (full.empty()) full = request.archive;
  ArchiveReader reader;
  DWORD error = 0;
  if (!reader.Open(ExtendedPath(full), &error)) {
    log.Write(L"Cannot open " + full);
    log.Write(SystemMessage(error));
    return kExitOpen;
  }
  Output lines(out);
  for (;;) {
    FileRecord file;
    switch (reader.Next(&file)) {
      case ArchiveReader::Status::kFile: {
        std::wstring name = ToWide(file.name, CP_UTF8);
        // The skip text is matched before '/' becomes '\', against the name in its stored form.
        if (!controls.skip.empty() && PathContainsNoCase(name, controls.skip)) break;
        for (wchar_t& c : name)
          if (c == L'/') c = L'\\';
        lines.Line(FromWide(name, kConsole852));
        break;
      }
      // Returning here lets the Output destructor write the remaining lines.
      case ArchiveReader::Status::kEnd:
        return kExitOk;
      case ArchiveReader::Status::kNotRar5:
        log.Write(full + L" is not a RAR archive");
        return kExitFatal;
      case ArchiveReader::Status::kOldFormat:
        log.Write(full + L" is a RAR 4 archive; only RAR 5 archives are read");
        return kExitFatal;
      case ArchiveReader::Status::kEncryptedHeaders:
        log.Write(full + L" has encrypted headers, which are not read");
        return kExitFatal;
      case ArchiveReader::Status::kBadCrc:
        // Flushing first puts the names read before the damage on the output ahead of the error
        // text.
        lines.Flush();
        log.Write(full + L": header CRC error, the archive is damaged");
        return kExitCrc;
      case ArchiveReader::Status::kDamaged:
        lines.Flush();
        log.Write(full + L": unexpected end of archive or a damaged header");
        return kExitCrc;
      case ArchiveReader::Status::kReadError:
        lines.Flush();
        log.Write(L"Read error in " + full);
        log.Write(SystemMessage(reader.error()));
        return kExitFatal;
    }
  }
}

}  // namespace archiver
