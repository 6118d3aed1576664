// Whole files and folder chains, as every subsystem reads and makes them.
#pragma once
#include <string>

namespace kit {

// A Windows-1250 path for the W API; paths of MAX_PATH or more get the \\?\ form (Windows
// refuses them otherwise), in which doubled backslashes (a source folder given as a drive
// root) are made single.
std::wstring LongPath(const std::string& path);
std::wstring LongPath(std::wstring path);

// True when any entry (a file or a folder) has the name.
bool Taken(const std::string& path);
// True when a folder (an entry that is no file) has the name.
bool FolderAt(const std::string& path);

// The whole content of a file, opened so that another program may still write or delete
// it (a report or a log being written). False when it cannot be opened or read, so that an
// empty file and a failed read are told apart.
bool ReadWholeFile(const std::wstring& path, std::string& out);
bool ReadWholeFile(const std::string& path, std::string& out);
// The content, or "" when the file cannot be read.
std::string ReadWholeFile(const std::wstring& path);
std::string ReadWholeFile(const std::string& path);

// Replaces the file with exactly these bytes; false when it cannot be written whole.
bool WriteWholeFile(const std::string& path, const std::string& bytes);

// The folder and every missing folder above it (from its 4th character on: the drive root
// is never made). A folder that cannot be made is left to the caller's own write test.
void MakeFolderChain(const std::string& folder);
// The same for the folder a file is to be made in.
void MakeParentFolders(const std::string& file);

}  // namespace kit
