// The packing command: every listed file into a new archive, trouble into the log.
#pragma once
#include "command_line.h"
#include "error_log.h"
#include "standin_controls.h"

namespace archiver {

// The exit code of the work (the controls' exit= is applied by the caller).
int Pack(const PackRequest& request, const StandinControls& controls, ErrorLog& log);

}  // namespace archiver
