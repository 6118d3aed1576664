// The bare listing: every file's name in the archive, one a line, CR LF, in code page 852,
// with '\' between folders, as a console listing on a Croatian Windows shows it.
#pragma once
#include <windows.h>

#include "command_line.h"
#include "error_log.h"
#include "standin_controls.h"

namespace archiver {

// The listing goes to `out`; the exit code of the work.
int ListBare(const ListRequest& request, const StandinControls& controls, HANDLE out,
             ErrorLog& log);

}  // namespace archiver
