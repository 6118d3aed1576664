#include "bench_start.h"

#include <windows.h>

#include <cstdio>

#include "bench.h"
#include "kit/owned.h"
#include "kit/text.h"

namespace bench {

namespace {

// Seconds from the start of `command` in `folder` to its end; its output goes to `out`
// when one is given, as a batch's ">>" would. -1 when it cannot be started.
double RunTimed(const std::string& command, const std::string& folder, const std::string& out = "") {
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  kit::File output;
  STARTUPINFOW si{};
  si.cb = sizeof si;
  if (!out.empty()) {
    output = kit::File(CreateFileW(kit::Wide(out).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &sa,
                                   CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = output.get();
    si.hStdError = output.get();
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  }
  std::wstring cmd = kit::Wide(command);
  PROCESS_INFORMATION pi{};
  LARGE_INTEGER f, a, b;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&a);
  if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                      kit::Wide(folder).c_str(), &si, &pi))
    return -1;
  kit::Process thread(pi.hThread), process(pi.hProcess);
  WaitForSingleObject(process.get(), INFINITE);
  QueryPerformanceCounter(&b);
  return static_cast<double>(b.QuadPart - a.QuadPart) / static_cast<double>(f.QuadPart);
}

bool WriteText(const std::string& path, const std::string& text) {
  kit::File h(CreateFileW(kit::Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD w = 0;
  return h && WriteFile(h.get(), text.data(), static_cast<DWORD>(text.size()), &w, nullptr) &&
         w == text.size();
}

// The program's settings for the stage: the tree, a target of its own, the exclusions of
// the data stages; no rotation, mail, notice, disc or power-off.
std::string Settings(const std::string& tree, const std::string& target) {
  std::string ini = "[Main]\r\n";
  for (const std::string& line :
       {"Dir1=" + tree, "Odrediste=" + target, std::string("Nazivbck=Backup_DDMMGG"),
        std::string("Brisistari=N"), std::string("BrisiGD=D"), std::string("BrisiGDkoliko=3"),
        std::string("Brisiext=fax,tif,gif,pdf,grp,txt,dcx,jpg"), std::string("Brisidir=temp"),
        std::string("Saljimail=N"), std::string("AutoBackup=N"), std::string("Kopiranje=N"),
        std::string("Gasenje=N"), std::string("ZapisOK=N"), std::string("MemStick=N"),
        std::string("SnimiCD=N"), std::string("Trelvanka="), std::string("PakirajSifra=N")})
    ini += line + "\r\n";
  return ini;
}

}  // namespace

bool StartRunStage(const std::string& base, const std::string& tree, size_t files, int reps) {
  const std::string program = base + "\\start";
  const std::string exe = program + "\\backup.exe";
  if (GetFileAttributesW(kit::Wide(exe).c_str()) == INVALID_FILE_ATTRIBUTES) {
    std::printf("# start-run skipped: no %s\n", exe.c_str());
    return false;
  }
  const std::string target = base + "\\target";
  CreateDirectoryW(kit::Wide(target).c_str(), nullptr);
  if (!WriteText(program + "\\Backup.ini", Settings(tree, target))) return false;
  // The yardstick's own archive: the packing adds to an archive that exists.
  const std::string archive = target + "\\alone.rar";

  std::vector<double> run, alone;
  for (int r = 0; r < reps; ++r) {
    double s = RunTimed("\"" + exe + "\" START", program);
    // The list file the run wrote, packed and listed as the two batches do it.
    DeleteFileW(kit::Wide(archive).c_str());
    double a = RunTimed("\"" + program + "\\winrar.exe\" a -dh -inul -ibck -ep3 -ilogalone.ooo \"" +
                            archive + "\" @listfile.ooo",
                        program);
    double l = RunTimed("\"" + program + "\\rar.exe\" vb \"" + archive + "\"", program,
                        program + "\\alonelist.ooo");
    if (s < 0 || a < 0 || l < 0) {
      std::printf("# start-run: a program could not be started\n");
      return false;
    }
    run.push_back(s);
    alone.push_back(a + l);
  }
  const double s = Min(run), y = Min(alone);
  std::printf("# archiver+lister min %.3f median %.3f runs %zu\n", y, Median(alone), alone.size());
  std::printf("# start-run min %.3f median %.3f runs %zu\n", s, Median(run), run.size());
  std::printf("stage start-run files %zu seconds %.3f ratio %.2f\n", files, s, s / y);
  std::printf("# target start-run / (archiver+lister) %.2f (at most 1.2)\n", s / y);
  std::fflush(stdout);
  return true;
}

}  // namespace bench
