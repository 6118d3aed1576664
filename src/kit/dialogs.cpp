// The kit's ready-made boxes, the shell's folder and file dialogs and the shell's open.
#include "dialogs.h"

#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstdio>

#include "com.h"
#include "msgbox.h"
#include "owned.h"
#include "text.h"

namespace kit {

namespace {

// Every kit box is system-modal and kept above other windows.
constexpr unsigned kBoxFlags = MB_SYSTEMMODAL | MB_TOPMOST;

std::wstring WindowTextW(HWND hwnd) {
  // Works like WindowText in the controls, but keeps UTF-16; a null handle gives an empty text.
  int n = hwnd ? GetWindowTextLengthW(hwnd) : 0;
  std::wstring text(static_cast<size_t>(n) + 1, L'\0');
  n = hwnd ? GetWindowTextW(hwnd, text.data(), n + 1) : 0;
  text.resize(static_cast<size_t>(n > 0 ? n : 0));
  return text;
}

int Box(const std::string& text, const std::string& title, unsigned flags) {
  // Owned by whichever window is active when the box appears; returns the button pressed.
  return ShowBox(GetActiveWindow(), text, title, flags | kBoxFlags);
}

// Shared by FolderCallback, EditTyped and DialogOk through their data pointers.
struct FolderState {
  std::wstring start;
  std::wstring caption;
  bool statusText = false;
  bool validate = false;
  HWND edit = nullptr;    // the dialog's edit box (newer style)
  bool typed = false;     // the person typed into it since the tree's selection changed
  std::wstring selected;  // the tree's selected folder
  std::wstring typedChoice;  // the typed folder that OK took
};

bool IsFolder(const std::wstring& path) {
  DWORD a = GetFileAttributesW(path.c_str());
  // False for a missing path as well as for a file.
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// A typed name: whole when it names a drive or a share, else under the selected folder.
std::wstring TypedFolder(const FolderState& state) {
  // Leading and trailing spaces are dropped, so a name made only of spaces counts as nothing
  // typed.
  std::wstring text = WindowTextW(state.edit);
  while (!text.empty() && text.back() == L' ') text.pop_back();
  while (!text.empty() && text.front() == L' ') text.erase(0, 1);
  if (text.empty()) return {};
  // A drive-letter form or a UNC prefix is taken as written. Example: selected C:\Data with typed
  // New gives C:\Data\New, while D:\Work stays D:\Work.
  bool whole = (text.size() >= 2 && text[1] == L':') || text.rfind(L"\\\\", 0) == 0;
  if (whole || state.selected.empty()) return text;
  std::wstring base = state.selected;
  if (base.back() != L'\\') base.push_back(L'\\');
  return base + text;
}

// Typing into the edit box (not the dialog's own setting of its text) is what OK checks.
LRESULT CALLBACK EditTyped(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id,
                           DWORD_PTR data) {
  // These are the ways a person changes the text. The dialog setting the text itself sends none of
  // them, so typed stays false then.
  if (msg == WM_CHAR || msg == WM_PASTE || msg == WM_CUT || msg == WM_CLEAR ||
      (msg == WM_KEYDOWN && wp == VK_DELETE))
    reinterpret_cast<FolderState*>(data)->typed = true;
  // The subclass removes itself along with the window.
  if (msg == WM_NCDESTROY) RemoveWindowSubclass(hwnd, EditTyped, id);
  return DefSubclassProc(hwnd, msg, wp, lp);
}

// OK with a typed name: a folder that exists is the choice (whatever the tree shows); anything else is refused
// with a beep and the dialog stays open. The shell's own BIF_VALIDATE does the same where
// it is honoured (BFFM_VALIDATEFAILED below); not every shell looks at the typed text.
LRESULT CALLBACK DialogOk(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id,
                          DWORD_PTR data) {
  auto* state = reinterpret_cast<FolderState*>(data);
  // Only an OK pressed after typing is checked; otherwise the tree's selection stands.
  if (msg == WM_COMMAND && LOWORD(wp) == IDOK && state->edit && state->typed) {
    std::wstring folder = TypedFolder(*state);
    // An edit box emptied by typing falls through to the dialog's own OK.
    if (!folder.empty()) {
      if (!IsFolder(folder)) {
        MessageBeep(MB_ICONWARNING);
        SetFocus(state->edit);
        // Swallowing the command keeps the dialog open.
        return 0;
      }
      // BrowseForFolder returns this in place of the item the dialog gives back.
      state->typedChoice = folder;
    }
  }
  if (msg == WM_NCDESTROY) RemoveWindowSubclass(hwnd, DialogOk, id);
  return DefSubclassProc(hwnd, msg, wp, lp);
}

// Takes the first window of class Edit among the dialog's descendants, compared without regard to
// case.
HWND FindEdit(HWND dialog) {
  HWND edit = nullptr;
  EnumChildWindows(
      dialog,
      [](HWND c, LPARAM p) -> BOOL {
        wchar_t cls[16] = {};
        // The 16-character buffer truncates longer class names, which then cannot equal Edit.
        GetClassNameW(c, cls, 16);
        if (lstrcmpiW(cls, L"Edit") != 0) return TRUE;
        *reinterpret_cast<HWND*>(p) = c;
        // FALSE stops the enumeration at the first match.
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&edit));
  return edit;
}

int CALLBACK FolderCallback(HWND dialog, UINT msg, LPARAM lp, LPARAM data) {
  auto* state = reinterpret_cast<FolderState*>(data);
  if (msg == BFFM_INITIALIZED) {
    if (!state->caption.empty()) SetWindowTextW(dialog, state->caption.c_str());
    // The subclasses are set only when validation is asked for and an edit box is found. Otherwise
    // state->edit stays null and DialogOk never checks.
    if (state->validate && (state->edit = FindEdit(dialog))) {
      SetWindowSubclass(state->edit, EditTyped, 1, reinterpret_cast<DWORD_PTR>(state));
      SetWindowSubclass(dialog, DialogOk, 1, reinterpret_cast<DWORD_PTR>(state));
    }
    // TRUE tells the dialog that lParam is a path string, not an item list.
    if (!state->start.empty())
      SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(state->start.c_str()));
  } else if (msg == BFFM_SELCHANGED) {
    wchar_t path[MAX_PATH] = {};
    // Items outside the file system give no path, which leaves selected empty.
    bool ok = SHGetPathFromIDListW(reinterpret_cast<PCIDLIST_ABSOLUTE>(lp), path);
    state->selected = ok ? path : L"";
    // A new tree selection starts over, so earlier typing no longer counts for OK.
    state->typed = false;
    if (ok && state->statusText)
      SendMessageW(dialog, BFFM_SETSTATUSTEXTW, 0, reinterpret_cast<LPARAM>(path));
  } else if (msg == BFFM_VALIDATEFAILEDW || msg == BFFM_VALIDATEFAILEDA) {
    // The typed name is no folder: refused, and the dialog stays for another choice.
    MessageBeep(MB_ICONWARNING);
    return 1;
  }
  return 0;
}

// Set only by a successful SetHelpFile, and cleared at the start of every call.
std::string gHelpFile;

// A chosen name as the program keeps it: refused when Windows-1250 cannot hold it, since
// the converted name would name another folder or file.
std::string Accepted(const std::wstring& chosen) {
  // On refusal the box is shown here, so callers only see an empty name.
  if (Unmappable(chosen).empty()) return Narrow(chosen);
  MsgUnmappable(chosen);
  return {};
}

// A dialog's answer from the responder, as the shell would give it.
std::wstring Answered(const BoxRequest& request) {
  BoxAnswer answer = Respond(request);
  // A responder may give the path in UTF-16 or in the program's text; the UTF-16 form wins when it
  // is set.
  return answer.widePath.empty() ? Wide(answer.path) : answer.widePath;
}

}  // namespace

void MsgUnmappable(const std::wstring& text, bool showText) {
  // Lists each refused letter with its code point, joined by commas. It adds the whole text when
  // showText is set and shows a single stop box.
  std::wstring letters;
  const std::wstring chars = Unmappable(text);
  for (size_t i = 0; i < chars.size();) {
    // A high surrogate followed by another unit is taken as a pair; a lone surrogate is shown by
    // itself.
    size_t n = IS_HIGH_SURROGATE(chars[i]) && i + 1 < chars.size() ? 2 : 1;
    // Joins a pair into one code point: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    unsigned code = n == 2 ? 0x10000 + ((chars[i] - 0xD800) << 10) + (chars[i + 1] - 0xDC00)
                           : chars[i];
    char hex[16];
    // Shows at least four hex digits: 0x3A9 appears as U+03A9 and 0x1F600 as U+1F600.
    std::snprintf(hex, sizeof hex, " (U+%04X)", code);
    letters += (letters.empty() ? L"" : L", ") + chars.substr(i, n) + Wide(hex);
    i += n;
  }
  std::wstring message = Wide("Program radi s tekstom u kodnoj stranici Windows-1250, u kojoj "
                              "nema ovih znakova: ") + letters + L".";
  if (showText) message += L"\r\n\r\n" + text;
  message += Wide("\r\n\r\nTakav naziv program ne može spremiti a da ne postane drugi naziv, pa "
                  "ga ne prihvaća. Odaberite ili upišite naziv bez tih znakova.");
  // Shown as UTF-16 rather than narrowed, since the letters it names have no Windows-1250 form.
  ShowBoxWide(GetActiveWindow(), message, "Stop", MB_OK | MB_ICONSTOP | kBoxFlags);
}

void MsgBox(const std::string& text, const std::string& title) { Box(text, title, MB_OK); }
void MsgInfo(const std::string& text, const std::string& title) {
  Box(text, title, MB_OK | MB_ICONINFORMATION);
}
void MsgStop(const std::string& text, const std::string& title) {
  Box(text, title, MB_OK | MB_ICONSTOP);
}
void MsgExclamation(const std::string& text, const std::string& title) {
  Box(text, title, MB_OK | MB_ICONEXCLAMATION);
}
bool MsgYesNo(const std::string& text, const std::string& title) {
  // Any button other than Yes gives false, and the same holds for OK and Retry below.
  return Box(text, title, MB_YESNO | MB_ICONQUESTION) == IDYES;
}
bool MsgOkCancel(const std::string& text, const std::string& title) {
  return Box(text, title, MB_OKCANCEL) == IDOK;
}
bool MsgRetryCancel(const std::string& text, const std::string& title) {
  return Box(text, title, MB_RETRYCANCEL) == IDRETRY;
}

std::string BrowseForFolder(const FolderDialogDef& def) {
  // The edit box and its validation exist only in the newer style, and the status line only in the
  // older one. Each flag is dropped where it does not apply, and a responder sees exactly these
  // flags.
  const unsigned flags = BIF_RETURNONLYFSDIRS |
                        (def.newStyle ? BIF_NEWDIALOGSTYLE | BIF_EDITBOX : 0) |
                        (def.newStyle && def.validate ? BIF_VALIDATE : 0) |
                        (def.statusText && !def.newStyle ? BIF_STATUSTEXT : 0);
  // With a responder the dialog is not shown, and its answer goes through the same Windows-1250
  // check.
  if (HasResponder())
    return Accepted(Answered({"FOLDER", def.caption, def.instruction, flags, 0, def.startFolder}));
  // The newer dialog style needs OLE to be set up on this thread.
  com::EnsureOle();
  FolderState state;
  state.start = Wide(def.startFolder);
  state.caption = def.newStyle ? L"" : Wide(def.caption);
  state.statusText = def.statusText && !def.newStyle;
  state.validate = def.newStyle && def.validate;
  std::wstring instruction = Wide(def.instruction);
  BROWSEINFOW bi{};
  // Without an owner from the definition, the active window owns the dialog.
  bi.hwndOwner = def.owner ? static_cast<HWND>(def.owner) : GetActiveWindow();
  PIDLIST_ABSOLUTE root = nullptr;
  // A failed lookup leaves root null, so the desktop stays the root.
  if (def.rootDrives) SHGetSpecialFolderLocation(bi.hwndOwner, CSIDL_DRIVES, &root);
  bi.pidlRoot = root;
  bi.lpszTitle = instruction.c_str();
  bi.ulFlags = flags;
  bi.lpfn = FolderCallback;
  // The callbacks reach state through this pointer. state stays valid because SHBrowseForFolderW
  // only returns once the dialog has closed.
  bi.lParam = reinterpret_cast<LPARAM>(&state);
  PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&bi);
  std::wstring result;
  if (chosen) {
    wchar_t path[MAX_PATH] = {};
    // A typed folder accepted by DialogOk wins over the returned item. Otherwise the result is the
    // item's file-system path, or nothing when it has none.
    if (!state.typedChoice.empty()) result = state.typedChoice;
    else if (SHGetPathFromIDListW(chosen, path)) result = path;
    // The item list belongs to the caller and is freed with the COM allocator, as is root below.
    CoTaskMemFree(chosen);
  }
  if (root) CoTaskMemFree(root);
  return Accepted(result);
}

std::string GetOpenFile(const FileDialogDef& def) {
  // The responder's FILE request carries the title and start folder but not the filters.
  if (HasResponder()) return Accepted(Answered({"FILE", def.title, "", 0, 0, def.startFolder}));
  // Filters as the dialog takes them: name and pattern pairs, each ended by a zero.
  std::wstring filters;
  for (const auto& f : def.filters) {
    filters += Wide(f.name);
    filters.push_back(L'\0');
    filters += Wide(f.pattern);
    filters.push_back(L'\0');
  }
  // Closes the list with a second zero: one filter Text with *.txt becomes Text, zero, *.txt,
  // zero, zero.
  filters.push_back(L'\0');
  // Room for 32768 characters, well beyond MAX_PATH, so long paths fit.
  std::wstring file(32768, L'\0');
  std::wstring title = Wide(def.title), folder = Wide(def.startFolder);
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = def.owner ? static_cast<HWND>(def.owner) : GetActiveWindow();
  // No filter list at all is passed when none are defined.
  ofn.lpstrFilter = def.filters.empty() ? nullptr : filters.c_str();
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = static_cast<DWORD>(file.size());
  ofn.lpstrTitle = title.empty() ? nullptr : title.c_str();
  ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  // mustExist makes the dialog itself refuse a name that does not exist. keepCurrentFolder stops
  // browsing from changing the process's current folder.
  ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY |
              (def.mustExist ? OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST : 0) |
              (def.keepCurrentFolder ? OFN_NOCHANGEDIR : 0);
  // Cancel and a dialog failure both give an empty name.
  if (!GetOpenFileNameW(&ofn)) return {};
  // The name ends at the first zero in the buffer.
  return Accepted(file.c_str());
}

long long ShellOpen(const std::string& verb, const std::string& file,
                    const std::string& parameters, const std::string& folder, int show) {
  if (HasResponder()) {
    BoxRequest request{"SHELL", verb + " " + file, parameters, 0, 0, folder};
    int answer = Respond(request).button;
    // 33 is the smallest value above ShellExecute's error range of 0 to 32.
    return answer == IDOK ? 33 : answer;
  }
  std::wstring wverb = Wide(verb), wfile = Wide(file), wparams = Wide(parameters),
               wfolder = Wide(folder);
  // An empty verb, parameters or folder is passed as null, so the shell uses the default verb and
  // its own defaults.
  HINSTANCE result = ShellExecuteW(nullptr, wverb.empty() ? nullptr : wverb.c_str(),
                                   wfile.c_str(), wparams.empty() ? nullptr : wparams.c_str(),
                                   wfolder.empty() ? nullptr : wfolder.c_str(), show);
  // The HINSTANCE carries only a status number, widened here to long long for the caller.
  return static_cast<long long>(reinterpret_cast<INT_PTR>(result));
}

bool SetHelpFile(const std::string& path, unsigned boxMs) {
  auto warn = [boxMs](const std::string& text, const std::string& title) {
    if (boxMs > 0)
      TimedBox(GetActiveWindow(), text, title, MB_OK | MB_ICONEXCLAMATION | kBoxFlags, boxMs);
    else
      MsgExclamation(text, title);
  };
  // Cleared first, so every failure leaves no help file set.
  gHelpFile.clear();
  std::wstring wide = Wide(path);
  // Existence is checked before opening, so a missing file gets its own warning rather than an
  // open error.
  if (GetFileAttributesW(wide.c_str()) == INVALID_FILE_ATTRIBUTES) {
    warn("Help file " + path + " is not found!", "Warning");
    return false;
  }
  // Opened only to prove the file can be read. Sharing read and write lets a file that another
  // program holds open still pass.
  File h(CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h) {
    char number[16];
    // %2lu pads to at least two characters, so error 5 becomes " 5".
    std::snprintf(number, sizeof number, "%2lu", GetLastError());
    warn(std::string("Error opening of help file. Error: ") + number, "Alert");
    return false;
  }
  gHelpFile = path;
  return true;
}

std::string HelpFile() { return gHelpFile; }

}  // namespace kit
