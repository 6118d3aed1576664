/*
 * Implements the benchmark helpers declared in bench.h: timing by the performance counter, the
 * bare walk used as the yardstick, a listing built from a list file, the listing check alone, and
 * the process memory counters. ListingFromListFile expects a list file of quoted paths, one per CR
 * LF line, the form BareWalk writes, and produces the listing that CheckOnly reads. The Writer
 * holds text in memory and writes it once it passes 256 KiB, and again when it is destroyed.
 */
#include "bench.h"

#include <psapi.h>

#include <algorithm>

#include "kit/kit.h"
#include "run/check_listing.h"

namespace bench {

void PumpingProgress::Pump() {
  ULONGLONG now = GetTickCount64();
  // Pumps at most once every 15 ms; last_ starting at 0 lets the first call through.
  if (now - last_ < 15) return;
  last_ = now;
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

std::vector<double> Time(int reps, const std::function<void()>& stage,
                         const std::function<void()>& prepare) {
  LARGE_INTEGER f;
  QueryPerformanceFrequency(&f);
  std::vector<double> seconds;
  for (int i = 0; i < reps; ++i) {
    // prepare runs before the first counter read, so its time never counts.
    prepare();
    LARGE_INTEGER a, b;
    QueryPerformanceCounter(&a);
    stage();
    QueryPerformanceCounter(&b);
    // Ticks divided by ticks per second: 3,000,000 ticks at a frequency of 10,000,000 is 0.3 s.
    seconds.push_back(static_cast<double>(b.QuadPart - a.QuadPart) / static_cast<double>(f.QuadPart));
  }
  return seconds;
}

// Needs at least one sample; Time gives one per repetition.
double Min(std::vector<double> s) { return *std::min_element(s.begin(), s.end()); }
double Median(std::vector<double> s) {
  std::sort(s.begin(), s.end());
  // For an even count this is the upper middle: four samples give index 2, the third smallest.
  return s[s.size() / 2];
}

namespace {

class Writer {
 public:
  explicit Writer(const std::string& path)
      : h_(CreateFileW(kit::Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~Writer() {
    Flush();
    if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
  }
  void Add(const std::string& text) {
    buf_ += text;
    if (buf_.size() > 256 * 1024) Flush();
  }
  // The quoted line of folder + "\" + name, built in place.
  void Line(const std::string& folder, const std::string& name) {
    buf_.append(1, '"').append(folder).append(1, '\\').append(name).append("\"\r\n");
    if (buf_.size() > 256 * 1024) Flush();
  }

 private:
  void Flush() {
    DWORD w;
    if (!buf_.empty()) WriteFile(h_, buf_.data(), static_cast<DWORD>(buf_.size()), &w, nullptr);
    buf_.clear();
  }
  HANDLE h_;
  std::string buf_;
};

// Writes a folder's files first and closes its find handle, then descends into its subfolders in
// the order they were found, so only one find handle is open at a time. A folder that cannot be
// opened adds nothing.
void Walk(const std::string& folder, Writer& out, size_t& files) {
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileExW(kit::Wide(folder + "\\*.*").c_str(), FindExInfoBasic, &fd,
                              FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (h == INVALID_HANDLE_VALUE) return;
  std::vector<std::string> folders;
  do {
    if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      if (wcscmp(fd.cFileName, L".") && wcscmp(fd.cFileName, L".."))
        folders.push_back(kit::Narrow(fd.cFileName));
    } else {
      out.Line(folder, kit::Narrow(fd.cFileName));
      ++files;
    }
  } while (FindNextFileW(h, &fd));
  FindClose(h);
  for (const std::string& name : folders) Walk(folder + "\\" + name, out, files);
}

}  // namespace

size_t BareWalk(const std::string& folder, const std::string& listFile) {
  Writer out(listFile);
  size_t files = 0;
  Walk(folder, out, files);
  return files;
}

void ListingFromListFile(const std::string& listFile, const std::string& outlist) {
  std::string text;
  {
    HANDLE h = CreateFileW(kit::Wide(listFile).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    char buf[65536];
    DWORD got;
    while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got) text.append(buf, got);
    CloseHandle(h);
  }
  Writer out(outlist);
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find("\r\n", pos);
    if (end == std::string::npos) break;
    // pos is at the opening quote and end at the CR: pos + 1 skips the opening quote, and the
    // length end - pos - 2 drops the closing one.
    std::string path = text.substr(pos + 1, end - pos - 2);  // without the quotes
    pos = end + 2;
    // C:\t\a.doc becomes C_\t\a.doc: the drive letter, then '_', then everything after the colon.
    std::wstring w = kit::Wide(path.substr(0, 1) + "_" + path.substr(2));
    // Code page 852 has one byte per character, so two bytes per UTF-16 unit is more than enough.
    // The string is then cut to the bytes actually written.
    std::string oem(w.size() * 2, '\0');
    int n = WideCharToMultiByte(852, 0, w.data(), static_cast<int>(w.size()), oem.data(),
                                static_cast<int>(oem.size()), nullptr, nullptr);
    oem.resize(n);
    out.Add(oem + "\r\n");
  }
}

size_t CheckOnly(const std::string& outlist, const std::vector<settings::FileEntry>& list) {
  run::data::Listing listing;
  long long length = 0, cut = 0;
  run::data::ReadListing(outlist, listing, length, cut);
  run::data::ListingIndex index(listing);
  std::string key;
  size_t found = 0;
  for (const settings::FileEntry& e : list) {
    // Only included entries are looked up, and each one found adds 1 from the bool.
    if (!e.include.yes()) continue;
    found += index.Contains(run::data::KeyOf(e.path, key));
  }
  return found;
}

SIZE_T WorkingSet() {
  PROCESS_MEMORY_COUNTERS c{};
  GetProcessMemoryInfo(GetCurrentProcess(), &c, sizeof c);
  return c.WorkingSetSize;
}

SIZE_T PeakWorkingSet() {
  PROCESS_MEMORY_COUNTERS c{};
  GetProcessMemoryInfo(GetCurrentProcess(), &c, sizeof c);
  return c.PeakWorkingSetSize;
}

SIZE_T Private() {
  PROCESS_MEMORY_COUNTERS c{};
  GetProcessMemoryInfo(GetCurrentProcess(), &c, sizeof c);
  // PagefileUsage is the process's private commit, its private bytes.
  return c.PagefileUsage;
}

SIZE_T PeakPrivate() {
  PROCESS_MEMORY_COUNTERS c{};
  GetProcessMemoryInfo(GetCurrentProcess(), &c, sizeof c);
  return c.PeakPagefileUsage;
}

}  // namespace bench
