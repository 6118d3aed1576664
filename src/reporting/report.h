// The HTML run report: a fixed head, text lines, rules, collapsible tree blocks and the end.
#pragma once
#include <string>

namespace reporting {

// The day's open report of the current run; 0 or less means none is open. Ending or
// closing the report it names sets it back to 0, and a closed report's number is never
// handed out again, so no number ever names a report that is no longer open.
extern int HTMARCH;

// Creates (or empties) the report and writes its head; the handle, or -1.
int HTML_INI(const std::string& file, const std::string& title);
// Opens an existing report for appending lines at its end; the handle, or -1.
int HTML_APPEND(const std::string& file);
void HTML_LINETEXT(int handle, const std::string& text);
void HTML_LINE(int handle);
// Writes "</BODY></HTML>" and closes the handle.
void HTML_END(int handle);
// Closes the handle without writing the end (a report reopened to add a note).
void HTML_CLOSE(int handle);
// True while the handle names an open report.
bool HTML_ISOPEN(int handle);
// Moves an open report to `file`: what was written so far is copied there, the handle
// writes on into it, and the old file is deleted. False (nothing changes: the handle writes
// on into the old file) when the old file cannot be read or `file` cannot be made whole;
// the caller, which knows the program's log, says so.
bool HTML_MOVE(int handle, const std::string& file);
// The error number of the first write through `handle` that failed (0: none), also after
// the report was closed; for a handle that is not positive, the error of the last report
// that could be neither created nor opened.
unsigned long HTML_FAILED(int handle);

// Tree blocks, written to HTMARCH.
void ZAGTREE(const std::string& caption);
void STAVKATREE(const std::string& text);
void KRAJTREE();

// The fixed head of every report, up to and including the tree script.
std::string ReportHead(const std::string& title);

}  // namespace reporting
