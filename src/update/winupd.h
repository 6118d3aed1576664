// The update window winupd, shared by the update's own files.
#pragma once
#include <string>

namespace update::detail {

constexpr const char* kWindow = "winupd";

// lab1, the status line, made visible at once.
void Status(const std::string& text);
void Detail(const std::string& text);  // lab2
// "Da" and "Ne" (offer) or "Ok" alone.
void ShowOffer(bool offer);
void HideButtons();

void SchedulerOff();
void SchedulerOn();

// A file of the program's folder, and the update's line in backup.log.
std::string InFolder(const std::string& name);
void Log(const std::string& text);

// Size in bytes, 0 when the file does not exist.
long long FileSize(const std::string& path);
void Delete(const std::string& path);

}  // namespace update::detail
