// The burning control: the texts of its codes, its speeds, and its members called by name.
#include <cmath>
#include <cstdio>
#include <utility>

#include "kit/dispatch.h"
#include "kit/text.h"
#include "media/burner_dispatch.h"
#include "media/media.h"
#include "reporting/log.h"
#include "settings/record.h"

namespace media {

namespace {

using namespace kit::com;

// Entry = code; the control's states 0..8 and medium kinds 0..15.
constexpr const char* aBurnerStates[] = {
    "Spreman",   "Snimanje", "Brisanje", "CS_BACKGROUNDFORMAT", "Završavam",
    "Pripremam", "Prekid",   "CS_IMPORTINGSESSION", "Greška snimanja"};
// Indexed by the control's medium code, so entry 0 ("-") is what code 0 shows; MediaTypeText reads
// it through TextOf.
constexpr const char* aMediaTypes[] = {
    "-",         "CDROM",     "CDR",      "CDRW",       "DVDROM",  "DVDR",
    "DVDRAM",    "DVDRW",     "DVDRWRO",  "DVDRWSR",    "DVDPLUSRW", "DVDPLUSR",
    "DVDPLUSRDL", "DDCDROM",  "DDCDR",    "DDCDRW"};

// N is the array's length, taken from its type, so a new entry is covered without changing the
// bounds check. For example, state code 9 (one past the nine states) gives "?9" and -1 gives
// "?-1".
template <size_t N>
std::string TextOf(const char* const (&texts)[N], long code) {
  if (code >= 0 && static_cast<size_t>(code) < N) return texts[code];
  return "?" + std::to_string(code);
}

// A function-local static holds the shared owner. UseBurner replaces it, which drops this holder's
// reference to the previous burner. CurrentBurner hands out a non-owning pointer, which is null
// until a burner was put in.
std::shared_ptr<Burner>& Current() {
  static std::shared_ptr<Burner> burner;
  return burner;
}

}  // namespace

std::string BurnerStateText(long code) { return TextOf(aBurnerStates, code); }
std::string MediaTypeText(long code) { return TextOf(aMediaTypes, code); }

// The divisor is the unit of the medium. In CD units, 7056 KB/s gives 7056 / 176.46 = 39.99, which
// rounds to 40 and prints "40x". In DVD units, 5540 KB/s gives 5540 / 1385 = 4, which prints "4x".
std::string SpeedText(double kilobytesPerSecond, bool dvd) {
  // std::round takes halves away from zero.
  double times = std::round(kilobytesPerSecond / (dvd ? 1385.0 : 176.46));
  char text[32];
  // A small negative speed rounds to -0.0, which %.0f would print as "-0". The comparison is true
  // for -0.0 too, so it prints as "0x".
  std::snprintf(text, sizeof text, "%.0fx", times == 0 ? 0.0 : times);
  return text;
}

Burner* CurrentBurner() { return Current().get(); }
void UseBurner(std::shared_ptr<Burner> burner) { Current() = std::move(burner); }

DispatchBurner::DispatchBurner(ComPtr<IDispatch> control) : control_(std::move(control)) {}

// Every call to the control goes through here. It returns whether the control accepted the call.
// On a rejection with logFailure, it writes the member, the HRESULT as eight hex digits and any
// description to backup.log.
bool DispatchBurner::Ask(const wchar_t* member, std::initializer_list<Arg> args, Variant& result,
                         bool logFailure) {
  Outcome outcome = Call(control_.get(), member, args, result);
  if (!outcome.ok() && logFailure) {
    // A rejected call is the program's error: logged with what failed, never a box, since
    // the control is called from inside runs as well.
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(outcome.hr));
    std::string text = "Program Error: MCDBX." + kit::Narrow(member) + " " + code;
    if (!outcome.description.empty()) text += " " + outcome.description;
    reporting::LOGFILE(settings::ProgramFolder() + "\\backup.log", text);
    // Only the first rejected member is kept until TakeRejected empties it, so a later rejection
    // never hides the first.
    if (rejected_.empty()) rejected_ = kit::Narrow(member);
  }
  return outcome.ok();
}

std::string DispatchBurner::TakeRejected() { return std::exchange(rejected_, std::string()); }

// A rejected call answers 0. Otherwise the result is converted with 0 passed as AsNumber's
// default.
long DispatchBurner::Number(const wchar_t* member, std::initializer_list<Arg> args) {
  Variant v;
  return Ask(member, args, v, true) ? AsNumber(v, 0) : 0;
}
double DispatchBurner::Real(const wchar_t* member) {
  Variant v;
  return Ask(member, {}, v, true) ? AsDouble(v, 0) : 0;
}
bool DispatchBurner::Truth(const wchar_t* member) {
  Variant v;
  // False both when the control rejected the call and when it answered false.
  return Ask(member, {}, v, true) && AsBool(v, false);
}
void DispatchBurner::Do(const wchar_t* member, std::initializer_list<Arg> args) {
  Variant v;
  Ask(member, args, v, true);
}

// Called with logging off, so a rejection is neither logged nor kept for TakeRejected. It is
// reported only by the false return, and count is left untouched then.
bool DispatchBurner::DEVICECOUNT(long& count) {
  Variant v;
  if (!Ask(L"DEVICECOUNT", {}, v, false)) return false;
  count = AsNumber(v, 0);
  return true;
}
// Like DEVICECOUNT: a rejection leaves name untouched and shows only in the false return.
bool DispatchBurner::DEVICENAME(long device, std::string& name) {
  Variant v;
  if (!Ask(L"DEVICENAME", {device}, v, false)) return false;
  name = AsText(v);
  return true;
}
void DispatchBurner::SELECTDEVICE(long device) { Do(L"SELECTDEVICE", {device}); }
std::string DispatchBurner::MCDBVERSION() {
  Variant v;
  // An empty text stands for a rejected call, which Ask has already logged.
  return Ask(L"MCDBVERSION", {}, v, true) ? AsText(v) : std::string();
}
bool DispatchBurner::DEVICEISBURNER() { return Truth(L"DEVICEISBURNER"); }
double DispatchBurner::DEVICEMAXWRITESPEED() { return Real(L"DEVICEMAXWRITESPEED"); }
double DispatchBurner::DEVICEMAXREADSPEED() { return Real(L"DEVICEMAXREADSPEED"); }
double DispatchBurner::WRITESPEED() { return Real(L"WRITESPEED"); }
bool DispatchBurner::TESTUNITREADY() { return Truth(L"TESTUNITREADY"); }
long DispatchBurner::DISCIS() { return Number(L"DISCIS", {}); }
long DispatchBurner::STATE() { return Number(L"STATE", {}); }
long DispatchBurner::ERRORNUMBER() { return Number(L"ERRORNUMBER", {}); }
void DispatchBurner::CLEARALL() { Do(L"CLEARALL", {}); }
void DispatchBurner::INSERTFILE(const std::string& folder, const std::string& path) {
  Do(L"INSERTFILE", {kit::Wide(folder), kit::Wide(path)});
}
void DispatchBurner::SETDEVICESPEED(long read, long write) { Do(L"SETDEVICESPEED", {read, write}); }
void DispatchBurner::PREPARE() { Do(L"PREPARE", {}); }
void DispatchBurner::BUILDISOIMAGE(const std::string& path) {
  Do(L"BUILDISOIMAGE", {kit::Wide(path)});
}
void DispatchBurner::BURN() { Do(L"BURN", {}); }
double DispatchBurner::IMAGESIZE() { return Real(L"IMAGESIZE"); }
double DispatchBurner::BLOCKSWRITTEN() { return Real(L"BLOCKSWRITTEN"); }
void DispatchBurner::ABORTOPERATION() { Do(L"ABORTOPERATION", {}); }
bool DispatchBurner::EJECTMEDIUM() { return Truth(L"EJECTMEDIUM"); }
bool DispatchBurner::LOADMEDIUM() { return Truth(L"LOADMEDIUM"); }

}  // namespace media
