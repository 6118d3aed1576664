// Paths as the stand-ins open them: full, beyond MAX_PATH, and the archive's default extension.
#pragma once
#include <string>
#include <string_view>

namespace archiver {

// The absolute, normalised form ("." and ".." resolved, '/' turned into '\'); empty on failure.
// A "\\?\" prefix is taken off first, so the result is always a plain drive or UNC path.
std::wstring FullPath(std::wstring_view path);
// The "\\?\" (or "\\?\UNC\") form of a full path, so paths longer than MAX_PATH open too.
std::wstring ExtendedPath(std::wstring_view fullPath);
// The folder of the running program, without a trailing backslash.
std::wstring ProgramFolder();
// An archive name without an extension gets ".rar", as the archiver's own tools do.
std::wstring WithDefaultExtension(std::wstring_view archive);

}  // namespace archiver
