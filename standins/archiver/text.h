// Code-page conversions at the edges of the stand-ins: the list file and standin.ini are
// Windows-1250, names inside the archive are UTF-8, the bare listing is code page 852.
#pragma once
#include <windows.h>

#include <string>
#include <string_view>

namespace archiver {

constexpr unsigned kWindows1250 = 1250;
constexpr unsigned kConsole852 = 852;

std::wstring ToWide(std::string_view bytes, unsigned codePage);
// Characters the code page lacks become '?' (UTF-8 loses nothing).
std::string FromWide(std::wstring_view text, unsigned codePage);

// Case-insensitive containment by the system's Unicode case rules (Croatian letters too).
bool ContainsNoCase(std::wstring_view text, std::wstring_view part);
// The same for paths: `/` and `\` stand for each other on both sides.
bool PathContainsNoCase(std::wstring_view path, std::wstring_view part);

// The system's text for an error code, without the trailing line end.
std::wstring SystemMessage(DWORD error);

}  // namespace archiver
