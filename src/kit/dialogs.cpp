// The kit's ready-made boxes, the shell's folder and file dialogs and the shell's open.
#include "dialogs.h"

#include <windows.h>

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

constexpr unsigned kBoxFlags = MB_SYSTEMMODAL | MB_TOPMOST;

int Box(const std::string& text, const std::string& title, unsigned flags) {
  return ShowBox(GetActiveWindow(), text, title, flags | kBoxFlags);
}

struct FolderState {
  std::wstring start;
  std::wstring caption;
  bool statusText = false;
};

int CALLBACK FolderCallback(HWND dialog, UINT msg, LPARAM lp, LPARAM data) {
  auto* state = reinterpret_cast<FolderState*>(data);
  if (msg == BFFM_INITIALIZED) {
    if (!state->caption.empty()) SetWindowTextW(dialog, state->caption.c_str());
    if (!state->start.empty())
      SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(state->start.c_str()));
  } else if (msg == BFFM_SELCHANGED && state->statusText) {
    wchar_t path[MAX_PATH] = {};
    if (SHGetPathFromIDListW(reinterpret_cast<PCIDLIST_ABSOLUTE>(lp), path))
      SendMessageW(dialog, BFFM_SETSTATUSTEXTW, 0, reinterpret_cast<LPARAM>(path));
  }
  return 0;
}

std::string gHelpFile;

}  // namespace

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
  return Box(text, title, MB_YESNO | MB_ICONQUESTION) == IDYES;
}
bool MsgOkCancel(const std::string& text, const std::string& title) {
  return Box(text, title, MB_OKCANCEL) == IDOK;
}
bool MsgRetryCancel(const std::string& text, const std::string& title) {
  return Box(text, title, MB_RETRYCANCEL) == IDRETRY;
}

std::string BrowseForFolder(const FolderDialogDef& def) {
  if (HasResponder()) {
    BoxRequest request{"FOLDER", def.caption, def.instruction, 0, 0, def.startFolder};
    return Respond(request).path;
  }
  com::EnsureOle();
  FolderState state{Wide(def.startFolder), def.newStyle ? L"" : Wide(def.caption),
                    def.statusText && !def.newStyle};
  std::wstring instruction = Wide(def.instruction);
  BROWSEINFOW bi{};
  bi.hwndOwner = def.owner ? static_cast<HWND>(def.owner) : GetActiveWindow();
  PIDLIST_ABSOLUTE root = nullptr;
  if (def.rootDrives) SHGetSpecialFolderLocation(bi.hwndOwner, CSIDL_DRIVES, &root);
  bi.pidlRoot = root;
  bi.lpszTitle = instruction.c_str();
  bi.ulFlags = BIF_RETURNONLYFSDIRS | (def.newStyle ? BIF_NEWDIALOGSTYLE | BIF_EDITBOX : 0) |
               (state.statusText ? BIF_STATUSTEXT : 0);
  bi.lpfn = FolderCallback;
  bi.lParam = reinterpret_cast<LPARAM>(&state);
  PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&bi);
  std::string result;
  if (chosen) {
    wchar_t path[MAX_PATH] = {};
    if (SHGetPathFromIDListW(chosen, path)) result = Narrow(path);
    CoTaskMemFree(chosen);
  }
  if (root) CoTaskMemFree(root);
  return result;
}

std::string GetOpenFile(const FileDialogDef& def) {
  if (HasResponder()) {
    BoxRequest request{"FILE", def.title, "", 0, 0, def.startFolder};
    return Respond(request).path;
  }
  // Filters as the dialog takes them: name and pattern pairs, each ended by a zero.
  std::wstring filters;
  for (const auto& f : def.filters) {
    filters += Wide(f.name);
    filters.push_back(L'\0');
    filters += Wide(f.pattern);
    filters.push_back(L'\0');
  }
  filters.push_back(L'\0');
  std::wstring file(32768, L'\0');
  std::wstring title = Wide(def.title), folder = Wide(def.startFolder);
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = def.owner ? static_cast<HWND>(def.owner) : GetActiveWindow();
  ofn.lpstrFilter = def.filters.empty() ? nullptr : filters.c_str();
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = static_cast<DWORD>(file.size());
  ofn.lpstrTitle = title.empty() ? nullptr : title.c_str();
  ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY |
              (def.mustExist ? OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST : 0) |
              (def.keepCurrentFolder ? OFN_NOCHANGEDIR : 0);
  if (!GetOpenFileNameW(&ofn)) return {};
  return Narrow(file.c_str());
}

long long ShellOpen(const std::string& verb, const std::string& file,
                    const std::string& parameters, const std::string& folder, int show) {
  if (HasResponder()) {
    BoxRequest request{"SHELL", verb + " " + file, parameters, 0, 0, folder};
    int answer = Respond(request).button;
    return answer == IDOK ? 33 : answer;
  }
  std::wstring wverb = Wide(verb), wfile = Wide(file), wparams = Wide(parameters),
               wfolder = Wide(folder);
  HINSTANCE result = ShellExecuteW(nullptr, wverb.empty() ? nullptr : wverb.c_str(),
                                   wfile.c_str(), wparams.empty() ? nullptr : wparams.c_str(),
                                   wfolder.empty() ? nullptr : wfolder.c_str(), show);
  return static_cast<long long>(reinterpret_cast<INT_PTR>(result));
}

bool SetHelpFile(const std::string& path) {
  gHelpFile.clear();
  std::wstring wide = Wide(path);
  if (GetFileAttributesW(wide.c_str()) == INVALID_FILE_ATTRIBUTES) {
    MsgExclamation("Help file " + path + " is not found!", "Warning");
    return false;
  }
  File h(CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h) {
    char number[16];
    std::snprintf(number, sizeof number, "%2lu", GetLastError());
    MsgExclamation(std::string("Error opening of help file. Error: ") + number, "Alert");
    return false;
  }
  gHelpFile = path;
  return true;
}

std::string HelpFile() { return gHelpFile; }

}  // namespace kit
